#include "platform/posix/xdnd.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string_view>

#include "platform/posix/uri_list.h"

namespace platform {

namespace {

constexpr long kVersion = 5;

std::string localHostName() {
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace

XdndTarget::XdndTarget(Display* display, ::Window window) : display_(display), window_(window) {
    static const char* const kNames[kAtomCount] = {
        "XdndAware", "XdndEnter",      "XdndPosition",    "XdndStatus",    "XdndLeave",           "XdndDrop",
        "XdndFinished", "XdndSelection", "XdndTypeList", "XdndActionCopy", "text/uri-list", "KORVANTE_XDND_DATA",
        "INCR"};
    XInternAtoms(display_, const_cast<char**>(kNames), kAtomCount, False, atoms_);
    const long version = kVersion;
    XChangeProperty(display_, window_, atoms_[kAware], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

bool XdndTarget::handle(const XEvent& event, XdndDrop& dropped) {
    if (event.type == SelectionNotify) return selectionArrived(event.xselection, dropped);
    if (event.type != ClientMessage || event.xclient.format != 32) return false;
    const XClientMessageEvent& message = event.xclient;
    const Atom type = message.message_type;
    if (type == atoms_[kEnter]) {
        enter(message);
    } else if (type == atoms_[kPosition]) {
        position(message);
    } else if (type == atoms_[kDrop]) {
        drop(message);
    } else if (type == atoms_[kLeave]) {
        if (static_cast<::Window>(message.data.l[0]) == source_ && !awaitingData_) reset();
    } else {
        return false;
    }
    return true;
}

void XdndTarget::enter(const XClientMessageEvent& message) {
    reset();
    source_ = static_cast<::Window>(message.data.l[0]);
    version_ = std::min<long>((message.data.l[1] >> 24) & 0xff, kVersion);
    if (message.data.l[1] & 1) {
        // More than three types: the source lists them in a property of its window.
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, source_, atoms_[kTypeList], 0, 4096, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success &&
            type == XA_ATOM && format == 32 && data) {
            const auto* types = reinterpret_cast<const unsigned long*>(data);  // 32-bit items come as longs
            for (unsigned long i = 0; i < count; ++i)
                if (types[i] == atoms_[kUriList]) offersUriList_ = true;
        }
        if (data) XFree(data);
    } else {
        for (int i = 2; i <= 4; ++i)
            if (static_cast<Atom>(message.data.l[i]) == atoms_[kUriList]) offersUriList_ = true;
    }
}

void XdndTarget::position(const XClientMessageEvent& message) {
    if (static_cast<::Window>(message.data.l[0]) != source_ || source_ == 0) return;
    const int rootX = static_cast<int>((message.data.l[2] >> 16) & 0xffff);
    const int rootY = static_cast<int>(message.data.l[2] & 0xffff);
    ::Window child = 0;
    XTranslateCoordinates(display_, DefaultRootWindow(display_), window_, rootX, rootY, &x_, &y_, &child);
    reply(atoms_[kStatus], offersUriList_ ? 1 : 0, offersUriList_ ? static_cast<long>(atoms_[kActionCopy]) : None);
}

void XdndTarget::drop(const XClientMessageEvent& message) {
    if (static_cast<::Window>(message.data.l[0]) != source_ || source_ == 0 || awaitingData_) return;
    if (!offersUriList_) {
        finish(false);
        return;
    }
    const Time time = version_ >= 1 ? static_cast<Time>(message.data.l[2]) : CurrentTime;
    XConvertSelection(display_, atoms_[kSelection], atoms_[kUriList], atoms_[kProperty], window_, time);
    XFlush(display_);
    awaitingData_ = true;
}

bool XdndTarget::selectionArrived(const XSelectionEvent& selection, XdndDrop& dropped) {
    if (!awaitingData_ || selection.requestor != window_ || selection.selection != atoms_[kSelection])
        return false;
    std::vector<std::string> paths;
    if (selection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, selection.property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 8 && type != atoms_[kIncr]) {
            // Lists sent in increments (larger than the server takes in one request) are refused.
            paths = localPathsFromUriList(std::string_view(reinterpret_cast<const char*>(data), count), localHostName());
        }
        if (data) XFree(data);
    }
    const bool accepted = !paths.empty();
    if (accepted) {
        dropped.x = x_;
        dropped.y = y_;
        dropped.paths = std::move(paths);
    }
    finish(accepted);
    return true;
}

void XdndTarget::reply(Atom type, long accepted, long action) {
    XEvent event{};
    XClientMessageEvent& message = event.xclient;
    message.type = ClientMessage;
    message.display = display_;
    message.window = source_;
    message.message_type = type;
    message.format = 32;
    message.data.l[0] = static_cast<long>(window_);
    if (type == atoms_[kStatus]) {
        // Bit 1: send a position for every move, the drop position is needed.
        message.data.l[1] = accepted | 2;
        message.data.l[4] = action;
    } else {
        message.data.l[1] = accepted;
        message.data.l[2] = action;
    }
    XSendEvent(display_, source_, False, NoEventMask, &event);
    XFlush(display_);
}

void XdndTarget::finish(bool accepted) {
    if (source_ != 0 && version_ >= 2)
        reply(atoms_[kFinished], accepted ? 1 : 0, accepted ? static_cast<long>(atoms_[kActionCopy]) : None);
    reset();
}

void XdndTarget::reset() {
    source_ = 0;
    version_ = 0;
    offersUriList_ = false;
    awaitingData_ = false;
}

}  // namespace platform
