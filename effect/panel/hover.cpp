// Which help text the help strip shows: the part of the panel under the mouse, or the control being
// dragged.
#include <cmath>

#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"

namespace korvante {

namespace {

// Help ids of the front face and the top bar.
enum Hint : int {
    kHintPitch = 0,
    kHintStepFree = 1,
    kHintTuneOct = 2,
    kHintOctave = 3,
    kHintPlayMix = 4,
    kHintLowCut = 5,
    kHintHighCut = 6,
    kHintFootswitch = 7,
    kHintTuner = 8,
    kHintName = 9,
    kHintOpen = 10,
    kHintAB = 130,
    kHintCopy = 131,
    kHintPresetField = 132,
    kHintSave = 133,
    kHintHelpButton = 135,
};

}  // namespace

void Panel::choose_hint() {
    switch (static_cast<int>(drag.value)) {
        case kDragPitch: hint_id = kHintPitch; return;
        case kDragOctave: hint_id = kHintOctave; return;
        case kDragLowCut: hint_id = kHintLowCut; return;
        case kDragHighCut: hint_id = kHintHighCut; return;
        default: break;
    }
    if (about_open() || menu_open()) return;
    if (back_open() || drag.value != 0) {
        back_hint();
        return;
    }
    front_hint();
}

// First match wins.
void Panel::front_hint() {
    const double bar = 34 * u.value;
    const double x = lx.value, y = ly.value;
    int id = kHintName;
    if (y < bar) {
        if (hit_rect(12, 0, 92, bar)) id = kHintName;
        else if (hit_rect(110, 0, 46 * u.value, bar)) id = kHintAB;
        else if (hit_rect(133 * u.value, 0, 64 * u.value, bar)) id = kHintCopy;
        else if (hit_rect(201.5 * u.value, 0, 123 * u.value, bar)) id = kHintPresetField;
        else if (hit_rect(329 * u.value, 0, 46 * u.value, bar)) id = kHintSave;
    } else if (hit_circle(24, 740, 17)) {
        id = kHintHelpButton;
    } else if (hit_rect(129, 176, 256, 60)) {
        id = kHintTuner;
    } else if (hit_circle(254.5, 311, 66)) {
        id = kHintPitch;
    } else if (std::fabs(y - 397) < 14 && 186 < x && x < 326) {
        id = kHintStepFree;
    } else if (std::fabs(x - 159.5) < 34 && 432 < y && y < 532) {
        id = kHintTuneOct;
    } else if (hit_circle(254.5, 481, 44)) {
        id = kHintOctave;
    } else if (std::fabs(x - 354.5) < 36 && 432 < y && y < 532) {
        id = kHintPlayMix;
    } else if (hit_circle(156, 609, 34) || hit_rect(130, 556, 52, 20)) {
        id = kHintLowCut;
    } else if (hit_circle(357.5, 609, 34) || hit_rect(332, 556, 52, 20)) {
        id = kHintHighCut;
    } else if (hit_circle(255.5, 618, 44)) {
        id = kHintFootswitch;
    } else if (on_open_target()) {
        id = kHintOpen;
    }
    hint_id = id;
}

}  // namespace korvante
