// The back cover's input: opening and closing it by the jacks, the corner screws and OPEN/CLOSE; its
// controls' presses, drags, release and wheel; the help id while it is open.
#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"

namespace korvante {

using namespace layout;

bool Panel::back_open() const noexcept { return jsfx::truth(lsback.value); }

// The open targets; with the cover open its own screws close it too.
bool Panel::on_open_target() const noexcept {
    for (const Shape& target : openTargets())
        if (hit(target)) return true;
    if (back_open())
        for (const Shape& screw : backScrews())
            if (hit(screw)) return true;
    return false;
}

// Runs after the overlays and bars took their presses. A back drag goes on, and ends on release,
// even if the cover was closed meanwhile.
void Panel::back_input() {
    if (back_open() && press.value != 0 && ui_took.value == 0) back_press();
    if (back_drag_active() && down.value != 0) {
        if (const Control* knob = dragged_control()) drag_step(*knob);
    }
    if (back_drag_active() && down.value == 0) back_release();
    if (down.value == 0) bk_btn = 0;
    if (back_open() && p_.b.mouse_wheel.value != 0 && !about_open() && !menu_open()) back_wheel();
}

// Every press on the open cover is its own, on a control or not.
void Panel::back_press() {
    register_click();
    ui_took = 1;
    if (on_open_target()) {
        lsback = 0;
    } else if (const Control* c = control_at(back(), false)) {
        press_control(*c);
    }
    mx0 = lx;
    my0 = ly;
}

void Panel::back_release() {
    if (const Control* knob = dragged_control()) slider_touch(knob->slider, true);
    drag = 0;
}

void Panel::back_wheel() {
    wd = p_.b.mouse_wheel.value / 120;
    p_.b.mouse_wheel = 0;
    if (const Control* c = control_at(back(), true)) wheel_control(*c);
}

// Without its two images the cover never opens.
void Panel::open_back_cover() {
    if (press.value == 0 || ui_took.value != 0 || back_open() || !jsfx::truth(back_img.value)) return;
    if (!on_open_target()) return;
    lsback = 1;
    ui_took = 1;
}

// First match wins. The "?" button is named before the rest of the cover, as on the front.
void Panel::back_hint() {
    if (ly.value < kTopBarUnits * u.value) {
        front_hint();  // the top bar is the same on both faces
        return;
    }
    int id = kHintBackCover;
    if (on_open_target()) id = kHintClose;
    else if (hit(kHelpButton)) id = kHintHelpButton;
    else if (const Control* c = hovered(back())) id = c->hint;
    hint_id = id;
}

}  // namespace korvante
