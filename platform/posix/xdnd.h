#pragma once
// The editor window as a drop target of the X drag-and-drop protocol (XDND, version 5): it announces
// itself with XdndAware, answers a drag that offers text/uri-list with the copy action and any
// other with a refusal, fetches the list on the drop and hands its local file paths to the window.
// A drop that brings no local paths is refused and reported as such to the source.
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace platform {

struct XdndDrop {
    int x = 0, y = 0;  // where it was dropped, in window pixels
    std::vector<std::string> paths;
};

class XdndTarget {
public:
    XdndTarget(Display* display, ::Window window);

    // Takes the protocol's client messages and the arrival of the dropped data; false for any other
    // event. When a drop of local files completes, `dropped` holds them.
    bool handle(const XEvent& event, XdndDrop& dropped);

private:
    void enter(const XClientMessageEvent& message);
    void position(const XClientMessageEvent& message);
    void drop(const XClientMessageEvent& message);
    bool selectionArrived(const XSelectionEvent& selection, XdndDrop& dropped);
    void reply(Atom type, long accepted, long action);
    void finish(bool accepted);
    void reset();

    enum AtomName { kAware, kEnter, kPosition, kStatus, kLeave, kDrop, kFinished, kSelection, kTypeList,
                    kActionCopy, kUriList, kProperty, kIncr, kAtomCount };
    Display* display_;
    ::Window window_;
    Atom atoms_[kAtomCount] = {};
    ::Window source_ = 0;  // the drag in progress, 0 when none
    long version_ = 0;
    bool offersUriList_ = false;
    bool awaitingData_ = false;
    int x_ = 0, y_ = 0;
};

}  // namespace platform
