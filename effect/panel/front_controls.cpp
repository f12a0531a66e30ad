// The front face's controls played: a press on the first control under the mouse, a drag's steps and
// its release, and the wheel, consumed wherever the mouse is.
#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"

namespace korvante {

void Panel::front_press() {
    register_click();
    if (const layout::Control* c = control_at(layout::front(), false)) press_control(*c);
    mx0 = lx;
    my0 = ly;
}

void Panel::front_drag() {
    if (const layout::Control* knob = dragged_control()) drag_step(*knob);
}

void Panel::front_release() {
    if (const layout::Control* knob = dragged_control()) slider_touch(knob->slider, true);
    drag = 0;
}

// Fractions of a notch count as they come.
void Panel::front_wheel() {
    wd = p_.b.mouse_wheel.value / 120;
    p_.b.mouse_wheel = 0;
    if (const layout::Control* c = control_at(layout::front(), true)) wheel_control(*c);
}

}  // namespace korvante
