// The front's controls: PITCH with its scale and labels, the STEP/FREE lever, the TUNE/OCT and
// PLAY/MIX toggles, OCTAVE, and the LOW CUT and HIGH CUT knobs with their filter symbols and
// read-outs. Every knob turns ±140° about its centre.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effect/panel/panel.h"
#include "effect/panel/skin.h"
#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "gfx/gfx_builtins.h"
#include "runtime/builtins.h"

namespace korvante {

using namespace jsfx::builtin;
using layout::Front;

void Panel::draw_controls() {
    draw_pitch_section();
    draw_switches();
    draw_octave_section();
    draw_cut_knob(layout::control(Front::lowCut));
    draw_cut_knob(layout::control(Front::highCut));
}

// ±15 semitones over ±140°: 31 dots, the ones on multiples of 3 larger and labelled.
void Panel::draw_pitch_section() {
    const layout::Control& k = layout::control(Front::pitch);
    gold(0.9);
    for (int j = -15; j <= 15; ++j) {
        const Point d = polar(dcx.value, dcy.value, 49, j * 140.0 / 15);
        dot(d.x, d.y, j % 3 == 0 ? 1.5 : 1);
    }
    set_engraving_font(11);
    for (int j = -15; j <= 15; j += 3) {
        double label = panelString(PanelString::kZero);
        if (j != 0) {
            label = named_.lab;
            sprintf(p_, {label, panelString(j > 0 ? PanelString::kPlusNumber : PanelString::kMinusNumber),
                         static_cast<double>(std::abs(j))});
        }
        const Point at = polar(dcx.value, dcy.value, 63, j * 140.0 / 15);
        text_centred(label, at.x, at.y);
    }
    // In Step the knob points at the semitone the sound plays.
    const double pitch = slider_value(kPitch);
    pv_ = knob_in_steps(k) ? std::floor(pitch + 0.5) : pitch;
    knob(layout::knobAngle(k, pv_.value), k.sprite.x, k.sprite.w, dcx.value, dcy.value);
}

void Panel::draw_switches() {
    set_engraving_font(12.5);
    gold(0.95);
    const struct {
        PanelString text;
        double x, y;
    } labels[] = {
        {PanelString::kStep, 203, 397}, {PanelString::kFree, 308, 397},  {PanelString::kTune, 159.5, 444},
        {PanelString::kOct, 159.5, 523}, {PanelString::kPlay, 354.5, 444}, {PanelString::kMix, 354.5, 523},
    };
    for (const auto& l : labels) text_centred(panelString(l.text), l.x, l.y);
    for (const Front sw : {Front::stepFree, Front::tuneOct, Front::playMix})
        draw_switch(layout::control(sw), skin::kPartsSlot);
}

// A switch's picture for its state, at its place for that state.
void Panel::draw_switch(const layout::Control& sw, double slot) {
    const bool on = switch_on(sw);
    const layout::Point at = on ? sw.centreOn : sw.centre;
    const layout::Region& r = on ? sw.spriteOn : sw.sprite;
    sprite(slot, at.x, at.y, r.x, r.y, r.w, r.h, 0, skin::kCopy);
}

// -100 % (an octave down) to +100 % (up) over ±140°, DRY at the top.
void Panel::draw_octave_section() {
    const layout::Control& k = layout::control(Front::octave);
    gold(0.9);
    for (int i = 0; i <= 4; ++i) {
        const Point d = polar(ocx.value, ocy.value, 32, -140 + 70 * i);
        dot(d.x, d.y, i == 2 ? 1.5 : 1.1);
    }
    set_engraving_font(12.5);
    text_centred(panelString(PanelString::kDry), 254.5, 438);
    set_engraving_font(11);
    const Point sub = polar(ocx.value, ocy.value, 45, -140), up = polar(ocx.value, ocy.value, 45, 140);
    text_centred(panelString(PanelString::kSub), sub.x - 8, sub.y + 3);
    text_centred(panelString(PanelString::kUp), up.x + 6, up.y + 3);
    knob(layout::knobAngle(k, slider_value(kOctave)), k.sprite.x, k.sprite.w, ocx.value, ocy.value);
}

// End dots, the filter's symbol above (drawn twice, the copy lower, for a bolder stroke), the
// frequency below ("OFF" at the end where the filter does nothing), the knob on a log scale.
void Panel::draw_cut_knob(const layout::Control& k) {
    const bool lowCut = k.slider == kLowCut;
    const double value = slider_value(k.slider);
    const double cx = k.centre.x, cy = k.centre.y;
    gold(0.9);
    for (const double end : {-140.0, 140.0}) {
        const Point d = polar(cx, cy, 23, end);
        dot(d.x, d.y, 1);
    }
    const double l = cx - 11, t = cy - 46, drop = std::max(1.0, 0.6 * sc.value);
    const Point low[3] = {{l, t + 9}, {l + 7, t + 1.5}, {l + 22, t + 1.5}};
    const Point high[3] = {{l, t + 1.5}, {l + 15, t + 1.5}, {l + 22, t + 9}};
    const Point* symbol = lowCut ? low : high;
    for (int part = 0; part < 2; ++part) {
        const Point a = symbol[part], b = symbol[part + 1];
        for (const double dy : {0.0, drop}) gfx_line(p_, {X(a.x), Y(a.y) + dy, X(b.x), Y(b.y) + dy, 1});
    }

    set_engraving_font(11);
    double readout = panelString(PanelString::kOff);
    if (!(lowCut ? value <= 20.5 : value >= 19999)) {
        readout = named_.cutv;
        if (value >= 1000) {
            sprintf(p_, {readout, panelString(PanelString::kKilohertz), value / 1000});
        } else {
            sprintf(p_, {readout, panelString(PanelString::kHertz), std::floor(value + 0.5)});
        }
    }
    text_centred(readout, cx, cy + 32);

    knob(layout::knobAngle(k, value), k.sprite.x, k.sprite.w, cx, cy);
}

}  // namespace korvante
