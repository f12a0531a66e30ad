#pragma once
// The client side of the XEmbed protocol for a child window: the _XEMBED_INFO property that tells
// an embedder the window speaks it, the embedder's messages (embedding, activation, focus), and the
// focus request a client sends instead of taking the keyboard itself.
//
// A host that merely reparents the window never sends the embedding message; the window then takes
// the focus itself, as before. X11 only; used by the window backend (window_x11.cpp).
#include <X11/Xlib.h>

namespace platform::xembed {

// The protocol version this client speaks.
inline constexpr long kVersion = 0;
// _XEMBED_INFO flags.
inline constexpr long kMapped = 1 << 0;

// The _XEMBED messages (data.l[1] of a client message of type _XEMBED).
enum Message : long {
    embeddedNotify = 0,
    windowActivate = 1,
    windowDeactivate = 2,
    requestFocus = 3,
    focusIn = 4,
    focusOut = 5,
    focusNext = 6,
    focusPrev = 7,
    modalityOn = 10,
    modalityOff = 11,
};

// What an event means to the window that received it.
enum class Effect { none, focusIn, focusOut };

class Client {
public:
    // Marks `window` as an XEmbed client (version 0, asking to be mapped).
    Client(Display* display, ::Window window);

    // The protocol's part of an event of the client's window: its client messages and reparenting.
    // Events of other kinds, or of other windows, mean nothing here.
    Effect handle(const XEvent& event);

    // Whether an embedder has announced itself and still holds the window.
    bool embedded() const noexcept { return embedder_ != None; }
    bool active() const noexcept { return active_; }
    bool focused() const noexcept { return focused_; }

    // Asks the embedder for the keyboard focus; false when no embedder holds the window, and the
    // window takes the focus itself. `time` is the server time of the event that asked for it.
    bool requestFocus(Time time);

private:
    void send(long message, Time time);

    Display* display_;
    ::Window window_;
    Atom xembed_;
    Atom info_;
    ::Window embedder_ = None;
    bool active_ = false;
    bool focused_ = false;
};

}  // namespace platform::xembed
