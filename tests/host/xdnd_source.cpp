// A drag source of the X drag-and-drop protocol (XDND 5) for the editor's end-to-end tests: it
// drags one piece of data of one type to a point of the screen and drops it there, as a file
// manager or a text editor does, and says what the target answered.
//   xdnd_source X Y TYPE DATA [--drop-anyway]
// X, Y: the point in screen pixels. The target is the first window carrying XdndAware on the way
// down from the root to the deepest window under the point. The source offers DATA as TYPE and
// drops when the target accepts (with --drop-anyway also when it refuses, to see it refuse the
// drop too); otherwise it leaves. Prints "status accepted=0|1", then "finished accepted=0|1" or
// "left". Exit 0 when the exchange completed, 1 when there is no target or it does not answer.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum AtomName { kAware, kEnter, kPosition, kStatus, kLeave, kDrop, kFinished, kSelection, kActionCopy, kType, kCount };

struct Source {
    Display* display = nullptr;
    Window window = 0;
    Window target = 0;
    Atom atoms[kCount] = {};
    std::string data;

    void send(AtomName type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        XClientMessageEvent& m = event.xclient;
        m.type = ClientMessage;
        m.display = display;
        m.window = target;
        m.message_type = atoms[type];
        m.format = 32;
        m.data.l[0] = static_cast<long>(window);
        m.data.l[1] = l1;
        m.data.l[2] = l2;
        m.data.l[3] = l3;
        m.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &event);
        XFlush(display);
    }

    // Hands the data to the target's request for it; anything but TYPE is refused.
    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        XSelectionEvent& s = reply.xselection;
        s.type = SelectionNotify;
        s.display = display;
        s.requestor = request.requestor;
        s.selection = request.selection;
        s.target = request.target;
        s.time = request.time;
        s.property = None;
        if (request.target == atoms[kType] && request.property != None) {
            XChangeProperty(display, request.requestor, request.property, atoms[kType], 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
            s.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    bool aware(Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        const bool found = XGetWindowProperty(display, w, atoms[kAware], 0, 1, False, XA_ATOM, &type, &format, &count,
                                              &after, &value) == Success &&
                           type == XA_ATOM && count == 1;
        if (value) XFree(value);
        return found;
    }

    Window findTarget(int x, int y) {
        const Window root = DefaultRootWindow(display);
        Window w = root;
        while (true) {
            if (w != root && aware(w)) return w;
            int cx = 0, cy = 0;
            Window child = None;
            if (!XTranslateCoordinates(display, root, w, x, y, &cx, &cy, &child) || child == None) return 0;
            w = child;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: xdnd_source X Y TYPE DATA [--drop-anyway]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const bool dropAnyway = argc > 5 && std::strcmp(argv[5], "--drop-anyway") == 0;
    Source s;
    s.display = XOpenDisplay(nullptr);
    if (!s.display) {
        std::fprintf(stderr, "xdnd_source: no display\n");
        return 1;
    }
    const char* names[kCount] = {"XdndAware", "XdndEnter",    "XdndPosition",  "XdndStatus",     "XdndLeave",
                                 "XdndDrop",  "XdndFinished", "XdndSelection", "XdndActionCopy", argv[3]};
    XInternAtoms(s.display, const_cast<char**>(names), kCount, False, s.atoms);
    s.data = argv[4];
    const auto done = [&s](int rc) {
        XCloseDisplay(s.display);
        return rc;
    };
    s.window = XCreateSimpleWindow(s.display, DefaultRootWindow(s.display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(s.display, s.atoms[kSelection], s.window, CurrentTime);
    s.target = s.findTarget(x, y);
    if (!s.target) {
        std::printf("no target\n");
        return done(1);
    }
    s.send(kEnter, 5L << 24, static_cast<long>(s.atoms[kType]), None, None);
    s.send(kPosition, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(s.atoms[kActionCopy]));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (XPending(s.display) == 0) {
            pollfd fd{ConnectionNumber(s.display), POLLIN, 0};
            poll(&fd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(s.display, &event);
        if (event.type == SelectionRequest) {
            s.answer(event.xselectionrequest);
        } else if (event.type == ClientMessage && event.xclient.message_type == s.atoms[kStatus]) {
            const bool accepted = (event.xclient.data.l[1] & 1) != 0;
            std::printf("status accepted=%d\n", accepted ? 1 : 0);
            std::fflush(stdout);
            if (accepted || dropAnyway) {
                s.send(kDrop, 0, CurrentTime, 0, 0);
            } else {
                s.send(kLeave, 0, 0, 0, 0);
                std::printf("left\n");
                return done(0);
            }
        } else if (event.type == ClientMessage && event.xclient.message_type == s.atoms[kFinished]) {
            std::printf("finished accepted=%d\n", (event.xclient.data.l[1] & 1) != 0 ? 1 : 0);
            return done(0);
        }
    }
    std::printf("no answer\n");
    return done(1);
}
