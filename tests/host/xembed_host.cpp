// An XEmbed embedder that opens a module's editor as the VST 3 SDK's example editor host does on
// Linux: the editor's window must be the parent's child and carry _XEMBED_INFO (a window without it
// is refused, and the host ends); the host then tells it that it is embedded and active, expects a
// click in the editor to ask for the focus with XEMBED_REQUEST_FOCUS rather than take it, gives it
// the focus, and forwards keys to it with XSendEvent (the host keeps the keyboard).
//
//   korvante_xembed_host MODULE      prints each finding and every edit the editor makes; exit 0 when
//                                    the window speaks XEmbed and asked for the focus, 1 otherwise
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <string>

#include "host/editor_run_loop.h"
#include "host/editor_session.h"
#include "host/plugin.h"
#include "platform/clock.h"
#include "platform/posix/xembed.h"
#include "vst3/view.h"

namespace korvante::host {
namespace {

// The plug frame: answers for the run loop; resizes the embedding window.
class EmbedFrame final : public vst3abi::Object<EmbedFrame, vst3abi::IPlugFrame> {
public:
    EmbedFrame(vst3abi::Ptr<EditorRunLoop> runLoop, Display* display, ::Window window)
        : runLoop_(std::move(runLoop)), display_(display), window_(window) {}
    vst3abi::tresult VST3_API queryInterface(const vst3abi::TUID interfaceId, void** obj) override {
        if (obj && interfaceId && vst3abi::IRunLoop::iid == interfaceId) {
            runLoop_->addRef();
            *obj = static_cast<vst3abi::IRunLoop*>(runLoop_.get());
            return vst3abi::kResultOk;
        }
        return Object::queryInterface(interfaceId, obj);
    }
    vst3abi::tresult VST3_API resizeView(vst3abi::IPlugView* view, vst3abi::ViewRect* r) override {
        if (!view || !r) return vst3abi::kInvalidArgument;
        XResizeWindow(display_, window_, static_cast<unsigned>(r->width()), static_cast<unsigned>(r->height()));
        view->onSize(r);
        return vst3abi::kResultTrue;
    }

private:
    vst3abi::Ptr<EditorRunLoop> runLoop_;
    Display* display_;
    ::Window window_;
};

struct Embedder {
    Display* display = nullptr;
    ::Window window = 0;
    Atom xembed = None, info = None;
    bool focusRequested = false;

    void send(::Window to, long message, long detail = 0, long data1 = 0, long data2 = 0) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = to;
        e.xclient.message_type = xembed;
        e.xclient.format = 32;
        e.xclient.data.l[0] = CurrentTime;
        e.xclient.data.l[1] = message;
        e.xclient.data.l[2] = detail;
        e.xclient.data.l[3] = data1;
        e.xclient.data.l[4] = data2;
        XSendEvent(display, to, False, NoEventMask, &e);
        XFlush(display);
    }

    // The embedder's own events: a focus request from the client is what it waits for.
    void readEvents() {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == ClientMessage && e.xclient.message_type == xembed &&
                e.xclient.data.l[1] == platform::xembed::requestFocus)
                focusRequested = true;
        }
    }

    // The child that says it speaks XEmbed: its window and _XEMBED_INFO (version, flags).
    bool findClient(::Window& client, long& version, long& flags) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], info, 0, 2, False, info, &type, &format, &items, &after,
                                   &data) == Success &&
                type == info && format == 32 && items >= 2) {
                const long* values = reinterpret_cast<const long*>(data);
                client = children[i];
                version = values[0];
                flags = values[1];
                found = true;
            }
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return found;
    }

    // What an embedder forwards from its focus proxy: the event as the client would get it.
    void forwardKey(::Window client, KeySym sym) {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = display;
            e.xkey.window = client;
            e.xkey.root = DefaultRootWindow(display);
            e.xkey.time = CurrentTime;
            e.xkey.keycode = XKeysymToKeycode(display, sym);
            e.xkey.same_screen = True;
            XSendEvent(display, client, False, NoEventMask, &e);
        }
        XFlush(display);
    }

    void click(::Window client, int x, int y) {
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent e{};
            e.xbutton.type = type;
            e.xbutton.display = display;
            e.xbutton.window = client;
            e.xbutton.root = DefaultRootWindow(display);
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = Button1;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            e.xbutton.same_screen = True;
            XSendEvent(display, client, False, NoEventMask, &e);
        }
        XFlush(display);
    }
};

int say(const char* line, int code = 0) {
    std::printf("%s\n", line);
    std::fflush(stdout);
    return code;
}

// Runs the loop for `seconds`, or until `done` holds.
template <class Done>
void runFor(EditorRunLoop& loop, Embedder& embedder, double seconds, Done done) {
    const double end = platform::preciseSeconds() + seconds;
    while (platform::preciseSeconds() < end && !done()) {
        loop.runOnce();
        embedder.readEvents();
    }
}

int run(const std::string& modulePath) {
    Embedder embedder;
    embedder.display = XOpenDisplay(nullptr);
    if (!embedder.display) return say("no display", 1);
    embedder.xembed = XInternAtom(embedder.display, "_XEMBED", False);
    embedder.info = XInternAtom(embedder.display, "_XEMBED_INFO", False);
    embedder.window = XCreateSimpleWindow(embedder.display, DefaultRootWindow(embedder.display), 0, 0, 400, 300, 0, 0, 0);
    XStoreName(embedder.display, embedder.window, "XEmbed host");
    XMapWindow(embedder.display, embedder.window);
    XSync(embedder.display, False);

    std::string error;
    auto module = Module::load(modulePath, error);
    auto plugin = module ? Plugin::create(*module, error) : nullptr;
    if (!plugin) return say(error.c_str(), 1);
    vst3abi::IEditController& controller = *plugin->controller();
    auto printer = vst3abi::Ptr<EditPrinter>::adopt(new EditPrinter(controller, true));
    controller.setComponentHandler(printer.get());

    auto loop = vst3abi::Ptr<EditorRunLoop>::adopt(new EditorRunLoop);
    auto frame = vst3abi::Ptr<EmbedFrame>::adopt(new EmbedFrame(loop, embedder.display, embedder.window));
    auto view = vst3abi::Ptr<vst3abi::IPlugView>::adopt(controller.createView("editor"));
    if (!view) return say("no editor", 1);
    view->setFrame(frame.get());
    vst3abi::ViewRect rect{};
    view->getSize(&rect);
    XResizeWindow(embedder.display, embedder.window, static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()));
    if (view->attached(reinterpret_cast<void*>(embedder.window), "X11EmbedWindowID") != vst3abi::kResultTrue)
        return say("the editor refused the parent", 1);
    XSync(embedder.display, False);

    int status = 0;
    ::Window client = 0;
    long version = -1, flags = 0;
    if (!embedder.findClient(client, version, flags)) {
        status = say("no _XEMBED_INFO on the editor's window", 1);
    } else {
        std::printf("xembed info version %ld flags %ld\n", version, flags);
        embedder.send(client, platform::xembed::embeddedNotify, 0, static_cast<long>(embedder.window), 0);
        embedder.send(client, platform::xembed::windowActivate);
        // Input before the program's first frame is dropped: wait for it (the probe reports its size).
        const double width = controller.getParamNormalized(3);
        runFor(*loop.get(), embedder, 2.0, [&] { return controller.getParamNormalized(3) != width; });
        const double position = controller.getParamNormalized(1), key = controller.getParamNormalized(2);
        embedder.click(client, rect.width() / 2, rect.height() / 2);
        runFor(*loop.get(), embedder, 10.0, [&] { return embedder.focusRequested; });
        say(embedder.focusRequested ? "focus requested" : "no focus request");
        if (!embedder.focusRequested) status = 1;
        // The click reaches the program (a program that takes clicks as edits changes a parameter).
        runFor(*loop.get(), embedder, 2.0, [&] { return controller.getParamNormalized(1) != position; });
        embedder.send(client, platform::xembed::focusIn, 0 /* the current child */);
        embedder.forwardKey(client, XK_a);
        runFor(*loop.get(), embedder, 2.0, [&] { return controller.getParamNormalized(2) != key; });
        embedder.send(client, platform::xembed::focusOut);
        embedder.send(client, platform::xembed::windowDeactivate);
        runFor(*loop.get(), embedder, 0.1, [] { return false; });
    }
    view->removed();
    view->setFrame(nullptr);
    view.reset();
    XDestroyWindow(embedder.display, embedder.window);
    XCloseDisplay(embedder.display);
    return status;
}

}  // namespace
}  // namespace korvante::host

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvante_xembed_host MODULE\n");
        return 2;
    }
    return korvante::host::run(argv[1]);
}
