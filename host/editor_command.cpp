// korvante editor: a window that plays the host for the plug-in's editor, as a DAW does: its own run
// loop (on Linux offered to the plug-in as IRunLoop; on Windows the thread's message loop), a plug
// frame that resizes the window, a component handler, and optionally audio flowing through the
// processor. Closing the window (or SIGINT/SIGTERM) ends it cleanly.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "host/commands.h"
#include "host/editor_run_loop.h"
#include "host/editor_session.h"
#include "host/live_input.h"
#include "host/plugin.h"
#include "host/state_file.h"
#include "host/ui_census.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace korvante::host {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

int fail(const std::string& message) {
    std::fprintf(stderr, "korvante editor: %s\n", message.c_str());
    return 1;
}

struct EditorOptions {
    int width = 0, height = 0;  // 0: the editor's own size
    double scale = 0;           // 0: no content scale given
    bool printEdits = false;
    std::string input, state;
    int cycles = 0;  // open and close the editor this many times before the session
};

bool parseOptions(Arguments args, EditorOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--print-edits") {
            o.printEdits = true;
        } else if (a == "--size" && hasValue) {
            char x = 0;
            std::istringstream in(args[++i]);
            if (!(in >> o.width >> x >> o.height) || x != 'x' || o.width < 1 || o.height < 1) {
                error = "--size takes WIDTHxHEIGHT";
                return false;
            }
        } else if (a == "--scale" && hasValue) {
            o.scale = std::atof(args[++i].c_str());
            if (!(o.scale > 0)) {
                error = "--scale takes a positive factor";
                return false;
            }
        } else if (a == "--input" && hasValue) {
            o.input = args[++i];
        } else if (a == "--state" && hasValue) {
            o.state = args[++i];
        } else if (a == "--cycles" && hasValue) {
            o.cycles = std::atoi(args[++i].c_str());
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

// One opening of the editor in the host window: created, attached, and taken down on destruction.
class OpenEditor {
public:
    OpenEditor(vst3abi::IEditController& controller, platform::Window& window, vst3abi::IPlugFrame& frame,
               const EditorOptions& options)
        : window_(window) {
        view_ = vst3abi::Ptr<vst3abi::IPlugView>::adopt(controller.createView("editor"));
        if (!view_) return;
        // The display's own scale (a Windows monitor's DPI) unless one was given.
        const double scale = options.scale > 0 ? options.scale : window.displayScale();
        if (options.scale > 0 || scale != 1) rescale(scale);
        view_->setFrame(&frame);
        vst3abi::ViewRect rect{};
        view_->getSize(&rect);
        if (options.width > 0) {
            rect = {0, 0, options.width, options.height};
            view_->checkSizeConstraint(&rect);
            view_->onSize(&rect);
        }
        window.resize(rect.width(), rect.height());
        if (view_->attached(window.nativeHandle(), platform::childWindowType()) != vst3abi::kResultTrue) {
            view_->setFrame(nullptr);
            view_.reset();
        }
    }
    ~OpenEditor() {
        if (!view_) return;
        view_->removed();
        view_->setFrame(nullptr);
    }
    explicit operator bool() const { return static_cast<bool>(view_); }

    // The content scale, as hosts hand a monitor's scale to the plug-in; the editor resizes itself.
    void rescale(double scale) {
        if (auto scaling = vst3abi::Ptr<vst3abi::IPlugViewContentScaleSupport>::query(view_.get()))
            scaling->setContentScaleFactor(static_cast<float>(scale));
    }

    // The host window was resized by the user: the editor follows within its constraints.
    void hostResized(int width, int height) {
        if (!view_) return;
        vst3abi::ViewRect rect{0, 0, width, height};
        view_->checkSizeConstraint(&rect);
        vst3abi::ViewRect current{};
        view_->getSize(&current);
        if (rect.width() == current.width() && rect.height() == current.height()) return;
        view_->onSize(&rect);
        if (rect.width() != width || rect.height() != height) window_.resize(rect.width(), rect.height());
    }

private:
    platform::Window& window_;
    vst3abi::Ptr<vst3abi::IPlugView> view_;
};

}  // namespace

int editorCommand(const Arguments& arguments) {
    Arguments args = arguments;
    const std::string modulePath = takeModuleOption(args);
    EditorOptions options;
    std::string error;
    if (!parseOptions(args, options, error)) return fail(error);

    auto module = Module::load(modulePath, error);
    if (!module) return fail(error);
    auto plugin = Plugin::create(*module, error);
    if (!plugin) return fail(error);
    // A state file that does not exist yet is created on closing.
    if (!options.state.empty() && std::filesystem::exists(platform::pathFromUtf8(options.state)) &&
        !restoreStateFile(*plugin, options.state, error))
        return fail(error);
    vst3abi::IEditController& controller = *plugin->controller();
    auto handler = vst3abi::Ptr<EditPrinter>::adopt(new EditPrinter(controller, options.printEdits));
    controller.setComponentHandler(handler.get());

    LiveInput live;
    if (!options.input.empty()) {
        auto audio = readAudio(platform::pathFromUtf8(options.input), error);
        if (!audio) return fail(error);
        if (!live.start(*plugin, std::move(*audio), error)) return fail(error);
    }

    bool closed = false;
    OpenEditor* current = nullptr;
    platform::installWindowSystem(&platform::nativeWindowSystem());
    auto window = platform::Window::createTopLevel("KORVANTE", 640, 480, [&](const platform::WindowEvent& e) {
        if (e.type == platform::WindowEvent::Type::close) closed = true;
        if (e.type == platform::WindowEvent::Type::configure && current) current->hostResized(e.width, e.height);
        if (e.type == platform::WindowEvent::Type::scaleChanged && current && !(options.scale > 0))
            current->rescale(e.scale);
    });
    if (!window) return fail("cannot open a window (is DISPLAY set?)");
    auto runLoop = vst3abi::Ptr<EditorRunLoop>::adopt(new EditorRunLoop);
    runLoop->watchHost(window->eventFd(), [&] { window->processEvents(); });
    auto frame = vst3abi::Ptr<EditorFrame>::adopt(new EditorFrame(runLoop, *window));

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    const UiCensus before = takeUiCensus();
    // The controller's own timer ticks before any editor opens, too.
    const int ticksBefore = options.cycles > 0 ? timerTicks(200) : 0;
    for (int i = 0; i < options.cycles && !stopRequested; ++i) {
        OpenEditor cycle(controller, *window, *frame.get(), options);
        if (!cycle) return fail("the plug-in has no editor");
        for (int round = 0; round < 3; ++round) runLoop->runOnce();
    }
    if (options.cycles > 0) {
        const int ticksAfter = timerTicks(200);
        std::printf("cycles %d, run loop handlers left %zu%s\n", options.cycles, runLoop->handlerCount(),
                    describeCensus(before, takeUiCensus(), ticksBefore, ticksAfter).c_str());
        std::fflush(stdout);
    }
    {
        OpenEditor editor(controller, *window, *frame.get(), options);
        if (!editor) return fail("the plug-in has no editor");
        current = &editor;
        while (!closed && !stopRequested) runLoop->runOnce();
        current = nullptr;
    }
    live.stop();
    if (!options.state.empty() && !saveStateFile(*plugin, options.state, error)) return fail(error);
    return 0;
}

}  // namespace korvante::host
