#include "platform/posix/modifier_keys.h"

#include <X11/keysym.h>

#include "platform/window.h"

namespace platform {

namespace {

// The modifier bit a key is, or 0 for any other key.
unsigned modifierOfKey(unsigned long keysym) noexcept {
    switch (keysym) {
    case XK_Shift_L: case XK_Shift_R: return kModShift;
    case XK_Control_L: case XK_Control_R: return kModControl;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return kModAlt;
    case XK_Super_L: case XK_Super_R: return kModSuper;
    default: return 0;
    }
}

}  // namespace

unsigned modifiersAfterKey(unsigned before, unsigned long keysym, bool pressed) noexcept {
    const unsigned key = modifierOfKey(keysym);
    // Releasing one of two held Shift keys reads as Shift released until the next event; the state
    // any later event carries puts it right.
    return pressed ? before | key : before & ~key;
}

}  // namespace platform
