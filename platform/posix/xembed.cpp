#include "platform/posix/xembed.h"

#include <X11/Xatom.h>

namespace platform::xembed {

Client::Client(Display* display, ::Window window)
    : display_(display),
      window_(window),
      xembed_(XInternAtom(display, "_XEMBED", False)),
      info_(XInternAtom(display, "_XEMBED_INFO", False)) {
    const long info[2] = {kVersion, kMapped};
    XChangeProperty(display_, window_, info_, info_, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(info), 2);
}

Effect Client::handle(const XEvent& event) {
    if (event.type == ReparentNotify) {
        // Taken out of the embedder (a host that reparents the window elsewhere): no one to ask now.
        if (event.xreparent.window == window_ && embedder_ != None && event.xreparent.parent != embedder_) {
            embedder_ = None;
            active_ = false;
            if (focused_) {
                focused_ = false;
                return Effect::focusOut;
            }
        }
        return Effect::none;
    }
    if (event.type != ClientMessage || event.xclient.window != window_ || event.xclient.message_type != xembed_ ||
        event.xclient.format != 32)
        return Effect::none;
    switch (event.xclient.data.l[1]) {
    case embeddedNotify:
        embedder_ = static_cast<::Window>(event.xclient.data.l[3]);
        return Effect::none;
    case windowActivate: active_ = true; return Effect::none;
    case windowDeactivate: active_ = false; return Effect::none;
    case focusIn:
        focused_ = true;
        return Effect::focusIn;
    case focusOut:
        focused_ = false;
        return Effect::focusOut;
    default: return Effect::none;  // modality, accelerators: nothing to do for a single view
    }
}

bool Client::requestFocus(Time time) {
    if (embedder_ == None) return false;
    if (!focused_) send(Message::requestFocus, time);  // focused already: nothing to ask
    return true;
}

void Client::send(long message, Time time) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = embedder_;
    event.xclient.message_type = xembed_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(time);
    event.xclient.data.l[1] = message;
    XSendEvent(display_, embedder_, False, NoEventMask, &event);
    XFlush(display_);
}

}  // namespace platform::xembed
