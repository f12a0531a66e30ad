#pragma once
// The editor's view: a child window in the host's parent, the frame timer and the window's events on
// the host's run loop (or, where the window system delivers events to the thread's message loop and
// hosts offer no run loop, as on Windows, a timer of the UI thread), and the view behaviour (gfx/view/view_core.h) between the window, the
// controller and the program.
//
// Threads: UI thread only. Created by Editor::attached, destroyed by Editor::removed.
#include <memory>
#include <vector>

#include "gfx/view/view_core.h"
#include "platform/ui_timer.h"
#include "platform/window.h"
#include "shell/api.h"
#include "vst3/run_loop.h"

namespace jsfx::vst3 {

class Controller;
class Editor;
class Shared;
class RunLoopLink;

class View final : public view::ViewHost {
public:
    // Nothing when the window cannot be made.
    static std::unique_ptr<View> create(Editor& editor, Controller& controller, void* parent, int width,
                                        int height, api::IRunLoop* runLoop);
    ~View();

    void setSize(int width, int height);
    // Keys the host hands to IPlugView::onKeyDown/onKeyUp; true when the program took it.
    bool hostKey(const view::KeyInput& input, unsigned modifiers);
    void hostWheel(float notches);

    // The run loop's (or the UI timer's) calls. A tick that arrives while one runs (a modal dialog or
    // menu of the drawing section dispatches the thread's messages) is dropped.
    void onTimer();
    void onEvents();

    view::ViewCore& core() noexcept { return *core_; }
    platform::Window& window() noexcept { return *window_; }

    // ViewHost
    Program* program() override;
    double frameScale() override;
    int modifiers() override;
    void applyRequestedSnapshot() override;
    void refreshCurrentSnapshot() override;
    void captureEditState() override;
    void syncSlidersToHost(bool report) override;
    double currentUiScale() override;
    double hostScale() override;
    void setUiScale(double scale) override;
    void setBaseWidth(double width) override;
    void setBaseHeight(double height) override;
    void openWebPage() override;
    std::vector<std::string> chooseFiles(bool folder) override;
    void invalidate() override;
    void setCursor(view::CursorShape shape) override;
    void takeFocus() override;
    int popupMenu(const view::Menu& menu, double x, double y) override;

private:
    View(Editor& editor, Controller& controller);
    void onWindowEvent(const platform::WindowEvent& event);
    void draw();

    Editor& editor_;
    Controller& controller_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<view::ViewCore> core_;
    std::unique_ptr<platform::Window> window_;
    api::Ptr<api::IRunLoop> runLoop_;
    api::Ptr<RunLoopLink> link_;
    platform::UiTimer uiTimer_;
    bool ticking_ = false;
    std::vector<std::uint32_t> scaled_;  // the framebuffer resized to the window, when sizes differ
    unsigned hostModifiers_ = 0;
    bool dirty_ = true;
    bool surfaceAttached_ = false;
};

}  // namespace jsfx::vst3
