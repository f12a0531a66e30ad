#pragma once
// Windows input as the window layer's events: virtual keys, typed characters (dead keys arrive
// composed, UTF-16 surrogate pairs joined), mouse buttons, wheel deltas, cursors and the display
// scale. Pure functions and one small state machine, so tables of cases can check them.
#include <windows.h>

#include <cstdint>

#include "platform/window.h"

namespace platform::win32 {

// The editing and navigation keys a virtual key stands for; WindowKey::other for the rest (their
// characters come with WM_CHAR).
WindowKey keyOfVirtualKey(WPARAM virtualKey) noexcept;

// The modifier bits held according to `held(virtualKey)` (GetKeyState's high bit in practice).
template <typename Held>
unsigned modifiersOf(Held held) {
    unsigned m = 0;
    if (held(VK_SHIFT)) m |= kModShift;
    if (held(VK_CONTROL)) m |= kModControl;
    if (held(VK_MENU)) m |= kModAlt;
    if (held(VK_LWIN) || held(VK_RWIN)) m |= kModSuper;
    return m;
}

// The button of a mouse message in the layer's numbering (1 left, 2 middle, 3 right, 8 and 9 the
// side buttons), 0 when the message is not a button message.
int buttonOfMessage(UINT message, WPARAM wParam) noexcept;
bool isButtonDown(UINT message) noexcept;
// The button's bit in a message's MK_ key state.
WPARAM buttonStateBit(int button) noexcept;

// A WM_MOUSEWHEEL delta in notches away from the user: WHEEL_DELTA (120) is one notch, and the
// finer deltas of smooth wheels and touchpads count as fractions of one.
double wheelNotches(short delta) noexcept;

// The system cursor id (IDC_*) of a shape.
const wchar_t* cursorIdOf(WindowCursor cursor) noexcept;

// The scale of a display of `dpi` dots per inch against the 96 of scale 1.
double scaleOfDpi(unsigned dpi) noexcept;

// Joins the WM_CHAR messages of one key into the character it types, and remembers which key typed
// which character so that its release reports the same one.
class TypedCharacters {
public:
    // A WM_KEYDOWN / WM_SYSKEYDOWN of `virtualKey`, before its WM_CHAR.
    void keyDown(WPARAM virtualKey) noexcept { lastKey_ = virtualKey; }
    // A WM_CHAR unit: the character typed, or 0 while a surrogate pair is half read or when the unit
    // types nothing the program is told about (control characters of the keys keyOfVirtualKey
    // maps). Letters come as the unshifted key (lower case) as on the other platforms; Control+letter
    // gives the letter, not its control character.
    char32_t character(wchar_t unit) noexcept;
    // The character the key typed when it went down, for its WM_KEYUP; 0 when it typed none.
    char32_t releasedBy(WPARAM virtualKey) noexcept;

private:
    static constexpr int kKeys = 256;
    WPARAM lastKey_ = 0;
    wchar_t highSurrogate_ = 0;
    char32_t typed_[kKeys] = {};
};

}  // namespace platform::win32
