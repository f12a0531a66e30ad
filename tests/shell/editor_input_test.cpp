// Input that reaches the product's editor through its IPlugView and a window: a host's wheel applies
// where the pointer is, with the modifier keys held. The window is a stand-in installed as the
// window system, so the test tells it where the pointer is and which keys are held.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "fake_host.h"
#include "platform/window.h"
#include "runtime/temp_dir.h"
#include "shell/editor.h"
#include "shell/editor_view.h"
#include "shell/module_info.h"
#include "support/scoped_environment.h"

namespace jsfx::vst3 {
namespace {

using jsfx::test::ScopedEnvironment;
using jsfx::test::TempDir;

// What the stand-in window system reports: the modifier keys its events told, and what a query of
// the pointer answers (nothing when the system cannot tell).
struct Desk {
    unsigned modifiers = 0;
    std::optional<platform::PointerState> pointer;
};
Desk desk;

class StandInWindow final : public platform::Window {
public:
    StandInWindow(int width, int height, EventHandler handler)
        : width_(width), height_(height), handler_(std::move(handler)) {}

    void send(platform::WindowEvent event) { handler_(event); }

    int eventFd() const override { return -1; }
    void processEvents() override {}
    void processQueuedEvents() override {}
    void* nativeHandle() const override { return nullptr; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void resize(int width, int height) override { width_ = width, height_ = height; }
    void present(const std::uint32_t*, int, int, int) override {}
    void setCursor(platform::WindowCursor) override {}
    void takeFocus() override {}
    unsigned modifiers() const override { return desk.modifiers; }
    std::optional<platform::PointerState> queryPointer() override {
        if (desk.pointer) desk.modifiers = desk.pointer->modifiers;
        return desk.pointer;
    }
    platform::ScreenPoint toScreen(int x, int y) const override { return {x, y}; }
    std::unique_ptr<platform::PopupLayer> openPopupLayer() override { return nullptr; }

private:
    int width_, height_;
    EventHandler handler_;
};

StandInWindow* lastWindow = nullptr;

std::unique_ptr<platform::Window> makeChild(void*, int width, int height, platform::Window::EventHandler handler) {
    auto window = std::make_unique<StandInWindow>(width, height, std::move(handler));
    lastWindow = window.get();
    return window;
}
std::unique_ptr<platform::Window> makeTopLevel(const std::string&, int, int, platform::Window::EventHandler) {
    return nullptr;
}
constexpr platform::WindowSystem kStandIn{&makeChild, &makeTopLevel};

// The product's editor attached to a stand-in window, its frames run by the test.
struct OpenEditor {
    OpenEditor() : instance(moduleInfo()) {
        desk = {};
        platform::installWindowSystem(&kStandIn);
        view = api::Ptr<api::IPlugView>::adopt(instance.controller->createView("editor"));
        editor = static_cast<Editor*>(view.get());
        int parent = 0;
        EXPECT_EQ(view->attached(&parent, platform::childWindowType()), api::kResultTrue);
        window = lastWindow;
        frames(3);
    }
    ~OpenEditor() {
        view->removed();
        platform::installWindowSystem(nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) editor->view()->onTimer();
    }
    // A panel point (512 x 768 units, scaled and centred in the window) in window pixels.
    platform::PointerState at(double px, double py, unsigned modifiers = 0) const {
        api::ViewRect r{};
        view->getSize(&r);
        const double sc = std::min(r.width() / 512.0, r.height() / 768.0);
        return {(r.width() - 512 * sc) / 2 + px * sc, (r.height() - 768 * sc) / 2 + py * sc, modifiers};
    }
    void moveTo(const platform::PointerState& p) {
        platform::WindowEvent e{platform::WindowEvent::Type::motion};
        e.x = p.x;
        e.y = p.y;
        e.modifiers = p.modifiers;
        desk.modifiers = p.modifiers;
        window->send(e);
    }
    void leave() { window->send(platform::WindowEvent{platform::WindowEvent::Type::leave}); }

    TempDir dir;
    ScopedEnvironment prefs{"JSFX_PREFERENCES_DIR", dir.path()};
    ScopedEnvironment gmem{"JSFX_GMEM_DIR", dir.path()};
    ScopedEnvironment presets{"OSTREL_PRESETS_DIR", dir.path()};
    test::Instance instance;
    api::Ptr<api::IPlugView> view;
    Editor* editor = nullptr;
    StandInWindow* window = nullptr;
};

// OCTAVE's knob is the circle (254.5, 481, 34); a notch moves it by 5, by 0.75 with Shift or Ctrl.
constexpr double kOctaveX = 254.5, kOctaveY = 481;

TEST(EditorHostWheel, AppliesWhereThePointerIsWithTheModifiersHeld) {
    using platform::kModControl;
    using platform::kModShift;
    struct Case {
        const char* what;
        bool windowSawPointer;          // a motion over OCTAVE reached the window before the wheel
        bool systemTells;               // the window system answers where the pointer is
        double panelX, panelY;          // where the pointer is, in panel units
        unsigned modifiers;
        float notches;
        double change;                  // of OCTAVE (slider 4)
    };
    const Case cases[] = {
        {"last position the window saw", true, false, kOctaveX, kOctaveY, 0, 1, 5},
        {"with Shift: fine steps", true, false, kOctaveX, kOctaveY, kModShift, 1, 0.75},
        {"a notch down", true, false, kOctaveX, kOctaveY, 0, -1, -5},
        {"the pointer left: asked of the system", false, true, kOctaveX, kOctaveY, 0, 1, 5},
        {"asked, with Ctrl held now", false, true, kOctaveX, kOctaveY, kModControl, -1, -0.75},
        {"the system's answer wins over an old position", true, true, kOctaveX, kOctaveY, kModShift, 1, 0.75},
        {"over no control", true, true, 60, 600, 0, 1, 0},
    };
    for (const Case& c : cases) {
        OpenEditor e;
        const platform::PointerState where = e.at(c.panelX, c.panelY, c.modifiers);
        if (c.windowSawPointer) {
            // With the system answering too, the window saw the pointer somewhere else before.
            e.moveTo(c.systemTells ? e.at(60, 600) : where);
        } else {
            e.moveTo(e.at(c.panelX, c.panelY));  // no modifier keys then
            e.leave();
        }
        if (c.systemTells) desk.pointer = where;
        e.frames(2);
        const double before = e.instance.slider(4);
        EXPECT_EQ(e.view->onWheel(c.notches), api::kResultTrue);
        e.frames(1);
        EXPECT_NEAR(e.instance.slider(4) - before, c.change, 1e-9) << c.what;
    }
}

TEST(EditorDrop, FilesDroppedOnTheWindowRunAFrameAtOnceAndTextChangesNothing) {
    OpenEditor e;
    const int frames = e.editor->view()->core().framesRun();
    e.instance.handler->take();
    platform::WindowEvent drop{platform::WindowEvent::Type::drop};
    drop.x = 10;
    drop.y = 20;
    // A drop that brought no file paths reaches the view as nothing to take.
    e.window->send(drop);
    EXPECT_EQ(e.editor->view()->core().framesRun(), frames);
    EXPECT_TRUE(e.instance.shared().drawSurface().dropFiles.empty());
    e.frames(3);
    EXPECT_EQ(e.instance.handler->take(), "") << "no edit and no undo point";

    drop.paths = {"/tmp/take one.wav", "/tmp/гитара.wav"};
    const int before = e.editor->view()->core().framesRun();
    e.window->send(drop);
    EXPECT_EQ(e.editor->view()->core().framesRun(), before + 1) << "the frame runs at once, not on the timer";
    EXPECT_EQ(e.instance.shared().drawSurface().dropFiles, drop.paths);
    EXPECT_EQ(e.editor->view()->core().pointerX(), 10);
    EXPECT_EQ(e.editor->view()->core().pointerY(), 20);
}

}  // namespace
}  // namespace jsfx::vst3
