// The front's controls: PITCH with its scale and labels, the STEP/FREE lever, the TUNE/OCT and
// PLAY/MIX toggles, OCTAVE, and the LOW CUT and HIGH CUT knobs with their filter symbols and
// read-outs. Every knob turns ±140° about its centre.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"
#include "gfx/gfx_builtins.h"
#include "runtime/builtins.h"
#include "runtime/shared_variable.h"

namespace korvante {

using namespace jsfx::builtin;
using jsfx::readShared;

namespace {

constexpr double kPartsSlot = 11;

bool matches(double value, double wanted) noexcept { return std::fabs(value - wanted) < jsfx::kTruthEpsilon; }

}  // namespace

// A cut knob: its centre, its logarithmic range in Hz, the slider it shows and its sprite column.
struct Panel::CutKnob {
    double cx, cy, lowest, highest;
    int slider;
    double spriteX;
    bool lowCut;
};

void Panel::draw_controls() {
    draw_pitch_section();
    draw_switches();
    draw_octave_section();
    draw_cut_knob({156, 609, 20, 500, 7, 288, true});
    draw_cut_knob({357.5, 609, 1500, 20000, 8, 370, false});
}

// ±15 semitones over ±140°: 31 dots, the ones on multiples of 3 larger and labelled.
void Panel::draw_pitch_section() {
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
    const double pitch = readShared(p_.slider(1));
    pv_ = jsfx::truth(readShared(p_.slider(2))) ? std::floor(pitch + 0.5) : pitch;
    knob(pv_.value * 140 / 15, 0, 172, dcx.value, dcy.value);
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
    const bool step = jsfx::truth(readShared(p_.slider(2)));
    const bool octave = matches(readShared(p_.slider(3)), 1);
    const bool mix = matches(readShared(p_.slider(5)), 3);
    sprite(kPartsSlot, step ? 242.5 : 266.5, 397, 520, 0, 62, 48, 0, 0);
    sprite(kPartsSlot, 159.5, 483.5, octave ? 384 : 256, 0, 128, 128, 0, 0);
    sprite(kPartsSlot, 354.5, 483.5, mix ? 384 : 256, 600, 128, 128, 0, 0);
}

// -100 % (an octave down) to +100 % (up) over ±140°, DRY at the top.
void Panel::draw_octave_section() {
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
    knob(readShared(p_.slider(4)) * 140 / 100, 172, 116, ocx.value, ocy.value);
}

// End dots, the filter's symbol above (drawn twice, the copy lower, for a bolder stroke), the
// frequency below ("OFF" at the end where the filter does nothing), the knob on a log scale.
void Panel::draw_cut_knob(const CutKnob& k) {
    const double value = readShared(p_.slider(k.slider));
    gold(0.9);
    for (const double end : {-140.0, 140.0}) {
        const Point d = polar(k.cx, k.cy, 23, end);
        dot(d.x, d.y, 1);
    }
    const double l = k.cx - 11, t = k.cy - 46, drop = std::max(1.0, 0.6 * sc.value);
    const Point low[3] = {{l, t + 9}, {l + 7, t + 1.5}, {l + 22, t + 1.5}};
    const Point high[3] = {{l, t + 1.5}, {l + 15, t + 1.5}, {l + 22, t + 9}};
    const Point* symbol = k.lowCut ? low : high;
    for (int part = 0; part < 2; ++part) {
        const Point a = symbol[part], b = symbol[part + 1];
        for (const double dy : {0.0, drop}) gfx_line(p_, {X(a.x), Y(a.y) + dy, X(b.x), Y(b.y) + dy, 1});
    }

    set_engraving_font(11);
    double readout = panelString(PanelString::kOff);
    if (!(k.lowCut ? value <= 20.5 : value >= 19999)) {
        readout = named_.cutv;
        if (value >= 1000) {
            sprintf(p_, {readout, panelString(PanelString::kKilohertz), value / 1000});
        } else {
            sprintf(p_, {readout, panelString(PanelString::kHertz), std::floor(value + 0.5)});
        }
    }
    text_centred(readout, k.cx, k.cy + 32);

    const double position = std::log(value / k.lowest) / std::log(k.highest / k.lowest);
    knob(position * 280 - 140, k.spriteX, 82, k.cx, k.cy);
}

}  // namespace korvante
