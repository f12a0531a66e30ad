#pragma once
// The modifier keys held after an X key event. The event carries the state from before it, so a
// press or release of Shift, Control, Alt or Super alone would otherwise show only with the next
// event. Pure code, for the X11 window and its tests.
namespace platform {

// The modifier bits (kModShift ...) held after the key `keysym` was pressed or released, given the
// bits held before it.
unsigned modifiersAfterKey(unsigned before, unsigned long keysym, bool pressed) noexcept;

}  // namespace platform
