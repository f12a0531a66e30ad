// The tuner display: the played note (and the sounding note in brackets while the effect
// transposes), the PITCH number, the 31-position tuning scale with its green centre mark, and the
// flat and sharp arrows. The audio thread publishes the tuner's reading and the pitch ratio.
#include <algorithm>
#include <cmath>

#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"
#include "gfx/gfx_builtins.h"
#include "runtime/shared_variable.h"

namespace korvante {

using namespace jsfx::builtin;
using jsfx::readShared;

namespace {

// Seven-segment letters by pitch class; a sharp shows the letter below it.
constexpr int kLetterMasks[12] = {57, 57, 94, 94, 121, 113, 113, 61, 61, 119, 119, 124};
constexpr bool kSharp[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

int pitch_class(double k) noexcept { return std::clamp(static_cast<int>(k), 0, 11); }
int octave_digit(double o) noexcept { return static_cast<int>(std::clamp(o, 0.0, 9.0)); }

}  // namespace

// Where a note name's parts sit: the letter's top and height and the advance after it, the sharp's
// height and advance, the octave digit's top, height and advance.
struct Panel::NoteStyle {
    double y, letter, letterAdvance, sharp, sharpAdvance, octaveY, octave, octaveAdvance;
};

void Panel::draw_tuner() {
    read_tuner();
    draw_note_group();
    draw_pitch_number();
    draw_tuning_scale();
    draw_tuner_arrows();
}

// While neither channel's tuner has a pitch, the last note and the sounding note keep their values.
void Panel::read_tuner() {
    const bool leftOn = jsfx::truth(readShared(p_.left.tun_on));
    const bool rightOn = jsfx::truth(readShared(p_.right.tun_on));
    tg_on = leftOn || rightOn ? 1 : 0;
    tun_f = leftOn ? readShared(p_.left.tun_f) : readShared(p_.right.tun_f);
    if (tg_on.value != 0) {
        const double ratio = readShared(p_.rr);
        tg_m = 12 * std::log2(tun_f.value / 440) + 69;
        tg_n = std::floor(tg_m.value + 0.5);
        tg_c = (tg_m.value - tg_n.value) * 100;
        tg_last = tg_n;
        tg_have = 1;
        tg_rs = jsfx::truth(readShared(p_.slider(6))) && std::fabs(ratio - 1) > 1e-4 ? 1 : 0;
        tg_rn = std::floor(12 * std::log2(ratio) + tg_m.value + 0.5);
    }
    tg_k = tg_last.value - 12 * std::floor(tg_last.value / 12);
    tg_o = std::floor(tg_last.value / 12) - 1;
    tg_rk = tg_rn.value - 12 * std::floor(tg_rn.value / 12);
    tg_ro = std::floor(tg_rn.value / 12) - 1;
    tg_br = tg_on.value != 0 && tg_rs.value != 0 ? 1 : 0;
    tg_lit = tg_on;
}

// One note's letter, sharp sign and octave digit from tg_x on, which moves past them.
void Panel::draw_note_name(const NoteStyle& style, double key, double octave, bool lit) {
    const int k = pitch_class(key);
    led_digit(tg_x.value, style.y, style.letter, kLetterMasks[k], lit);
    tg_x += style.letterAdvance;
    if (kSharp[k]) {
        led_sharp(tg_x.value, style.y, style.sharp, lit);
        tg_x += style.sharpAdvance;
    }
    led_digit(tg_x.value, style.octaveY, style.octave, digit_mask(octave_digit(octave)), lit);
    tg_x += style.octaveAdvance;
}

// Letter, sharp and octave of the played note, centred over the scale; then, while the effect
// transposes, the sounding note in brackets, always lit.
void Panel::draw_note_group() {
    static constexpr NoteStyle kPlayedNote{184, 24, 15.48, 9, 10, 196, 12, 6.24};
    static constexpr NoteStyle kSoundingNote{189, 19, 12.38, 7.5, 7.5, 198, 10, 8.7};
    if (tg_have.value == 0) {
        led_digit(250, 184, 24, 64, false);
        return;
    }
    const int k = pitch_class(tg_k.value);
    tg_w = (kSharp[k] ? 10 : 0) + 12.48 + 3 + 6.24;
    tg_x = 256 - tg_w.value / 2;
    draw_note_name(kPlayedNote, tg_k.value, tg_o.value, tg_lit.value != 0);
    if (tg_br.value == 0) return;

    tg_x += 13;
    led_segment(tg_x.value, 189, tg_x.value + 1.6, 208, true);
    tg_x += 5;
    draw_note_name(kSoundingNote, tg_rk.value, tg_ro.value, true);
    led_segment(tg_x.value, 189, tg_x.value + 1.6, 208, true);
}

// The pitch in semitones, whole numbers in Step mode; a pitch of 0 shows nothing.
void Panel::draw_pitch_number() {
    const bool step = jsfx::truth(readShared(p_.slider(2)));
    const double pitch = readShared(p_.slider(1));
    tg_sv = step ? std::floor(pitch + 0.5) : pitch;
    if (std::fabs(tg_sv.value) >= 0.005) led_number(197, 184, 16, tg_sv.value, step ? 0 : 2);
}

// 31 positions across ±50 cents; the centre one is the green mark, lit on its position or in tune.
void Panel::draw_tuning_scale() {
    if (tg_on.value == 0) {
        tg_in = 0;
        tg_li = -99;
    } else {
        tg_li = std::clamp(std::floor((tg_c.value + 50) / 100 * 30 + 0.5), 0.0, 30.0);
        tg_in = std::fabs(tg_c.value) <= 3 ? 1 : 0;
    }
    const double s = sc.value;
    for (int i = 0; i <= 30; ++i) {
        const double x = 152 + i * 104.0 / 15;
        const bool here = i == tg_li.value;
        if (i != 15) {
            led_segment(x - 1.6, 220.75, x + 1.6, 227.25, here);
            continue;
        }
        if (here || tg_in.value != 0) {
            gfx_set(p_, {0.3, 1, 0.45, 0.08});
            for (int j = 3; j >= 1; --j)
                gfx_rect(p_, {X(x - 2.4 - 0.6 * j), Y(219 - 0.6 * j), (4.8 + 1.2 * j) * s, (10 + 1.2 * j) * s});
            gfx_set(p_, {0.45, 1, 0.55, 1});
        } else {
            gfx_set(p_, {0.3, 1, 0.45, 0.1});
        }
        gfx_rect(p_, {X(x - 2.4), Y(219), 4.8 * s, 10 * s});
    }
}

void Panel::draw_tuner_arrows() {
    const bool on = tg_on.value != 0;
    tg_fl = on && tg_c.value < -3 ? 1 : 0;
    tg_sh = on && tg_c.value > 3 ? 1 : 0;
    draw_arrow(137, 144, tg_fl.value != 0);
    draw_arrow(375, 368, tg_sh.value != 0);
}

// A triangle pointing from its upright base at x = base to its tip at x = tip, on the scale's centre
// line. Lit, it first glows: three copies growing outwards by one unit each.
void Panel::draw_arrow(double tip, double base, bool lit) {
    const double out = tip < base ? -1 : 1;
    const auto triangle = [&](double g) {
        const double b = base - out * 0.5 * g;
        gfx_triangle(p_, {X(tip + out * g), Y(224), X(b), Y(219 - g), X(b), Y(229 + g)});
    };
    if (!lit) {
        amber(0.08);
        triangle(0);
        return;
    }
    amber(0.1);
    for (int g = 0; g <= 2; ++g) triangle(g);
    gfx_set(p_, {1, 0.72, 0.28, 1});
    triangle(0);
}

}  // namespace korvante
