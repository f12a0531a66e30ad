// Which help text the help strip shows: the control being dragged, else the part of the panel under
// the mouse.
#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"

namespace korvante {

using namespace layout;

void Panel::choose_hint() {
    if (const Control* knob = dragged_control()) {
        hint_id = knob->hint;
        return;
    }
    if (about_open() || menu_open()) return;
    if (back_open()) {
        back_hint();
        return;
    }
    front_hint();
}

// First match wins: the top bar's buttons, the "?" button, a control, an open target; anywhere else
// the product's name.
void Panel::front_hint() {
    const double bar = kTopBarUnits * u.value;
    int id = kHintName;
    if (ly.value < bar) {
        if (hit_rect(12, 0, 92, bar)) id = kHintName;
        else if (hit_rect(110, 0, 46 * u.value, bar)) id = kHintAB;
        else if (hit_rect(133 * u.value, 0, 64 * u.value, bar)) id = kHintCopy;
        else if (hit_rect(201.5 * u.value, 0, 123 * u.value, bar)) id = kHintPresetField;
        else if (hit_rect(329 * u.value, 0, 46 * u.value, bar)) id = kHintSave;
    } else if (hit(kHelpButton)) {
        id = kHintHelpButton;
    } else if (const Control* c = hovered(front())) {
        id = c->hint;
    } else if (on_open_target()) {
        id = kHintOpen;
    }
    hint_id = id;
}

}  // namespace korvante
