// The back cover, drawn over everything when it is open: its face, the dot-matrix display (KEY and
// SCALE, or the value of the back knob being turned), the held round button, the knobs' pointers and
// the switches, the LOCK light and the labels.
#include <algorithm>
#include <cmath>

#include "effect/panel/panel.h"
#include "effect/panel/skin.h"
#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "gfx/gfx_builtins.h"
#include "runtime/builtins.h"
#include "runtime/shared_variable.h"

namespace korvante {

using namespace jsfx::builtin;
using namespace layout;

namespace {

// Key letters by pitch class (a sharp shows the letter below it) and which keys are sharps.
constexpr PanelString kKeyLetters[12] = {
    PanelString::kNoteC, PanelString::kNoteC, PanelString::kNoteD, PanelString::kNoteD,
    PanelString::kNoteE, PanelString::kNoteF, PanelString::kNoteF, PanelString::kNoteG,
    PanelString::kNoteG, PanelString::kNoteA, PanelString::kNoteA, PanelString::kNoteB,
};
constexpr bool kSharpKey[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

// Dot-matrix tones.
constexpr int kOff = 0, kDim = 1, kLit = 2, kBright = 3;

int wholeIndex(double value, int count) noexcept {
    const double whole = std::floor(value + 0.5);
    return whole >= 0 && whole < count ? static_cast<int>(whole) : 0;
}

}  // namespace

void Panel::draw_back_cover() {
    if (!back_open() || !jsfx::truth(back_img.value)) return;
    gfx_set(p_, {0.07, 0.06, 0.05, 1});
    gfx_rect(p_, {0, 0, p_.b.gfx_w.value, p_.b.gfx_h.value});
    p_.b.gfx_a = 1;
    p_.b.gfx_mode = skin::kCopy;
    gfx_blit(p_, {skin::kBackSlot, 1, 0, 0, 0, 1024, 1536, ox.value, oy.value, 512 * sc.value, 768 * sc.value});
    bd = back_drag_active() ? drag.value : 0;
    draw_back_display();
    draw_back_parts();
    draw_lock_light();
    draw_back_labels();
}

void Panel::draw_back_display() {
    if (bd.value != 0) {
        draw_drag_readout();
    } else {
        draw_key_and_scale();
    }
    // A held round button sinks into its shade.
    if (bk_btn.value > 0) {
        const Control& button = control(bk_btn.value == 1 ? Back::keyButton : Back::scaleButton);
        gfx_set(p_, {0, 0, 0, 0.35});
        dot(button.centre.x, button.centre.y, 8.5);
    }
}

// One line centred on the display while a back knob turns: "MIX 80", "WET 50%", "V1 +12", "V2 OFF".
void Panel::draw_drag_readout() {
    const double text = named_.dmv;
    const int d = static_cast<int>(bd.value);
    const Control* knob = layout::dragged(back(), d);
    if (!knob) return;
    const double value = std::floor(slider_value(knob->slider) + 0.5);
    if (knob->slider == kMix) {
        sprintf(p_, {text, panelString(PanelString::kMixPercent), value});
    } else if (knob->slider == kHarmonyMix) {
        sprintf(p_, {text, panelString(PanelString::kWetPercent), value});
    } else {
        const double voice = d - kDragBack;
        bv = value;
        if (bv.value == 0) sprintf(p_, {text, panelString(PanelString::kVoiceOff), voice});
        else if (bv.value > 0) sprintf(p_, {text, panelString(PanelString::kVoicePlus), voice, bv.value});
        else sprintf(p_, {text, panelString(PanelString::kVoiceMinus), voice, bv.value});
    }
    const std::string* s = p_.strings.read(text);
    const double length = s ? static_cast<double>(s->size()) : 0;
    const BackDisplay& display = backDisplay();
    // Six dots of 2.1 units per character: half the line is 6.3 units a character.
    dot_text(text, display.dragText.x - 6.3 * length + 2.1, display.dragText.y, 2.1, kLit);
}

// The key's letter (and its sharp), the arrows lit under the mouse, the divider, and the eight
// scales in two columns with the chosen one lit and the one under the mouse bright.
void Panel::draw_key_and_scale() {
    const BackDisplay& display = backDisplay();
    bk = std::floor(slider_value(kKey) + 0.5);
    const int key = wholeIndex(bk.value, 12);
    dot_text(panelString(kKeyLetters[key]), display.keyLetter.x, display.keyLetter.y, 3, kLit);
    dot_text(panelString(PanelString::kSharpSign), display.keySharp.x, display.keySharp.y, 1.25,
             kSharpKey[key] ? kLit : kOff);

    bk_hu = hit(control(Back::keyUp).hit) ? 1 : 0;
    bk_hd = hit(control(Back::keyDown).hit) ? 1 : 0;
    const auto arrow = [&](const Point (&p)[3], bool lit) {
        if (lit) gfx_set(p_, {1, 0.76, 0.33, 1});
        else gfx_set(p_, {0.62, 0.38, 0.12, 1});
        gfx_triangle(p_, {X(p[0].x), Y(p[0].y), X(p[1].x), Y(p[1].y), X(p[2].x), Y(p[2].y)});
    };
    arrow(display.upArrow, bk_hu.value != 0);
    arrow(display.downArrow, bk_hd.value != 0);

    gfx_set(p_, {0.27, 0.17, 0.08, 1});
    gfx_rect(p_, {X(display.dividerX), Y(display.dividerTop), std::max(1.0, 0.6 * sc.value),
                  display.dividerHeight * sc.value});

    bk_sel = std::floor(slider_value(kScale) + 0.5);
    const Region& cells = display.cells;
    bk_hm = hit(control(Back::scaleCells).hit)
                ? std::floor((ly.value - cells.y) / display.row) * 2 + (lx.value >= cells.x + display.cell ? 1 : 0)
                : -1;
    for (int e = 0; e < 8; ++e) {
        const int tone = e == bk_sel.value ? kLit : e == bk_hm.value ? kBright : kDim;
        const double name = panelString(static_cast<PanelString>(static_cast<int>(PanelString::kScaleMajor) + e));
        dot_text(name, cells.x + 3 + display.cell * (e % 2), cells.y + 4 + display.row * (e / 2), 1.25, tone);
    }
}

// The knobs' pointers turn with their sliders; the switches' levers sit left (off) or right (on).
void Panel::draw_back_parts() {
    for (const Back row : {Back::mix, Back::voice1, Back::voice2, Back::voice3, Back::dryWet}) {
        const Control& k = control(row);
        const Region& r = k.sprite;
        sprite(skin::kBackPartsSlot, k.centre.x, k.centre.y, r.x, r.y, r.w, r.h,
               knobAngle(k, slider_value(k.slider)), skin::kCopy);
    }
    draw_switch(control(Back::harmony), skin::kBackPartsSlot);
    draw_switch(control(Back::spread), skin::kBackPartsSlot);
}

// Lit while the harmonizer follows the played note: four soft glow rings and the lamp itself.
void Panel::draw_lock_light() {
    if (!jsfx::truth(jsfx::readShared(p_.h_lock))) return;
    for (int g = 4; g >= 1; --g) {
        gfx_set(p_, {1, 0.62, 0.12, 0.1, skin::kAdd});
        dot(kLockLight.x, kLockLight.y, 3.4 * g + 5.7);
    }
    gfx_set(p_, {1, 0.8, 0.3, 0.55, skin::kAdd});
    dot(kLockLight.x, 575, 6.8);  // the lamp sits a little above its glow
    p_.b.gfx_mode = skin::kCopy;
}

void Panel::draw_back_labels() {
    static constexpr struct {
        PanelString text;
        double x, y;
    } kLabels[] = {
        {PanelString::kKey, 348.7, 183.4},     {PanelString::kScale, 349.3, 271.7},
        {PanelString::kMix, 207.5, 328.3},     {PanelString::kOff, 211.6, 405.2},
        {PanelString::kOn, 298.6, 405.2},      {PanelString::kHarmony, 255.1, 426.7},
        {PanelString::kVoice1, 165.3, 519.5},  {PanelString::kVoice2, 226.7, 519.5},
        {PanelString::kVoice3, 286.7, 519.5},  {PanelString::kDryWet, 346.7, 519.5},
        {PanelString::kLock, 209, 577.2},      {PanelString::kSpread, 322.4, 610},
    };
    set_back_label_font(9.5);
    gfx_set(p_, {0.93, 0.93, 0.88, 0.85});
    for (const auto& l : kLabels) text_centred(panelString(l.text), l.x, l.y);
    set_back_label_font(8);
    gfx_set(p_, {0.93, 0.93, 0.88, 0.6});
    text_centred(panelString(PanelString::kRevision), 254.5, 168.7);
    set_engraving_font(11);
    gold(0.9);
    text_centred(panelString(PanelString::kClose), 366, 662.5);
}

}  // namespace korvante
