// The harmonizer: up to three voices that stay inside a key and scale. Once per block each channel
// plans its voices from the note its tuner hears; once per hop it synthesises them from the large
// transform's analysis by the peak-locked spectral shift; once per sample it mixes them, with SPREAD
// voice 1 to the left and voice 2 to the right.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "effect/sound/dsp/dsp_math.h"
#include "effect/program/korvante_program.h"
#include "effect/program/memory_map.h"
#include "effect/program/sliders.h"

using korvante::Slots;

namespace map = korvante::map;

namespace {

constexpr int kRotation = 0;            // a voice block: rotation buffer (k + 1 slots)
constexpr int kAccumulator = 8200;      // overlap-add accumulator (2 m)
constexpr int kQueue = 12296;           // output queue (m)
constexpr int kClearedOnStart = 14400;  // all three parts, at double sample rates too
constexpr double kNoteHysteresis = 0.7; // semitones the sounding pitch must move to change the note
constexpr double kLowestNote = 20.0;    // Hz: the tuner's frequency must be above this to be followed

// Voice weights on the left and right channel with SPREAD; without it every voice weighs 1.
constexpr double kSpreadWeights[2][map::kVoices] = {{1.0, 0.35, 0.7}, {0.35, 1.0, 0.7}};

// A program value taken to the nearest whole number, limited to lo..hi (NaN gives 0 when in range).
int nearest(double v, int lo, int hi) { return std::clamp(jsfx::builtinInt(std::floor(v + 0.5)), lo, hi); }

// One row of the scale table: its notes in semitones above the key.
struct Scale {
    int count = 0;
    int notes[7] = {};
};

// Scale steps of a diatonic interval of |Y| semitones: seconds 1, thirds 2, the fourth 3, the fifth 4,
// sixths 5, sevenths 6, the octave 7. The tritone (6) has no diatonic step count.
constexpr int kScaleSteps[13] = {0, 1, 1, 2, 2, 3, 0, 4, 5, 5, 6, 6, 7};

// Diatonic case: from the played note's degree, |Y| counted in scale steps up or down, wrapping
// through the octaves. Returns the interval in semitones from the played note h.
int diatonic_interval(const Scale& scale, int h, int degree, int Y) {
    const int steps = kScaleSteps[std::abs(Y)];
    int j = Y > 0 ? degree + steps : degree - steps;
    const int octaves = j >= 0 ? j / 7 : -((6 - j) / 7);  // floor(j / 7)
    j -= 7 * octaves;
    return 12 * octaves - h + scale.notes[j];
}

// Nearest-note case: the note Y semitones from the played note is moved to the nearest note of the
// scale (in any octave); between two equally near notes, the one toward the played note wins.
int nearest_note_interval(const Scale& scale, int h, int Y) {
    const int target = ((Y + h) % 12 + 12) % 12;
    int best = 99;
    for (int i = 0; i < scale.count; ++i) {
        for (const int d : {scale.notes[i] - target - 12, scale.notes[i] - target, scale.notes[i] - target + 12}) {
            const bool nearer = std::abs(d) < std::abs(best);
            const bool towardPlayed = std::abs(d) == std::abs(best) && d * Y < 0;
            if (nearer || towardPlayed) best = d;
        }
    }
    return Y + best;
}

}  // namespace

void KORVANTE_Program::voice_plan(Channel& c) {
    // The peak search covers the main shift and, in OCT mode, the octave; the voices join below.
    c.kps = jsfx::truth(oct_on) ? std::max(double(kp), double(kp2)) : double(kp);

    // Note following: the sounding note (the retune included) becomes the followed note when it
    // moves more than kNoteHysteresis from it. A tuner that is off ends the following.
    bool following = false;
    if (jsfx::truth(h_on) && jsfx::truth(c.tun_on) && c.tun_f > kLowestNote) {
        const double sounding = 69.0 + 12.0 * std::log2(c.tun_f / 440.0) + semi_t;
        if (!jsfx::truth(c.h_have) || std::fabs(sounding - c.h_n) > kNoteHysteresis) c.h_n = std::floor(sounding + 0.5);
        c.h_have = 1;
        following = true;
    } else if (!jsfx::truth(c.tun_on)) {
        c.h_have = 0;
    }

    // The scale row and the played note above the key (the key's root when nothing is followed).
    const int row = nearest(slider(korvante::kScale), 0, 7);
    const Slots entry = buf.scl.part(map::kScaleRow * row, map::kScaleRow);
    Scale scale;
    scale.count = std::clamp(jsfx::builtinInt(entry[0]), 0, 7);
    for (int i = 0; i < scale.count; ++i) scale.notes[i] = jsfx::builtinInt(entry[1 + i]);
    const std::int64_t key = jsfx::builtinInt(std::floor(slider(korvante::kKey) + 0.5));
    const std::int64_t played = following ? jsfx::builtinInt(c.h_n) - key : 0;
    const int h = static_cast<int>((played % 12 + 12) % 12);
    const int* degreeOf = std::find(scale.notes, scale.notes + scale.count, h);
    const bool inScale = degreeOf != scale.notes + scale.count;
    const int degree = static_cast<int>(degreeOf - scale.notes);

    const Slots& active = c.buf.hact;
    const Slots& ratio = c.buf.hrt;
    const Slots& limit = c.buf.hkp;
    const double binWidth = b.srate / sz.n;
    for (int v = 0; v < map::kVoices; ++v) {
        const int Y = nearest(slider(korvante::kVoice1 + v), -12, 12);
        const bool on = jsfx::truth(h_on) && Y != 0;
        if (on && !jsfx::truth(active[v])) c.buf.harm.part(map::kVoiceBlock * v, kClearedOnStart).clear(kClearedOnStart);
        active[v] = on ? 1.0 : 0.0;

        // Diatonic steps in seven-note scales when the played note belongs to the scale; otherwise
        // (pentatonic, blues, a note outside the scale, the tritone) the nearest scale note.
        const bool diatonic = scale.count == 7 && inScale && std::abs(Y) != 6;
        const int e = diatonic ? diatonic_interval(scale, h, degree, Y) : nearest_note_interval(scale, h, Y);
        ratio[v] = std::pow(2.0, e / 12.0) * rr;
        limit[v] = std::min(std::floor(1.12 / ratio[v] / binWidth * xfc) + 16.0, double(sz.k));
        if (on) c.kps = std::max(double(c.kps), double(limit[v]));
    }
    c.ka = std::min(c.kps + 3.0, double(sz.k));
}

// Each active voice: the spectral shift of the frame just analysed by the voice's ratio, into the
// voice's own rotation buffer, accumulator and queue.
void KORVANTE_Program::harmony_frame(Channel& c) {
    for (int v = 0; v < map::kVoices; ++v) {
        if (!jsfx::truth(c.buf.hact[v])) continue;
        const Slots block = c.buf.harm.part(map::kVoiceBlock * v, map::kVoiceBlock);
        pv_shift(c, c.buf.hrt[v], c.buf.hkp[v], block.part(kRotation, map::kLargeBins),
                 block.part(kAccumulator, 2 * map::kLargeHop), block.part(kQueue, map::kLargeHop));
    }
}

// The channel's voices at queue position `index`, weighted by SPREAD.
double KORVANTE_Program::harmony_sum(Channel& c, int index) {
    const bool spread = jsfx::truth(h_wide);
    double h = 0.0;
    for (int v = 0; v < map::kVoices; ++v) {
        if (!jsfx::truth(c.buf.hact[v])) continue;
        const double a = c.buf.harm[map::kVoiceBlock * v + kQueue + index];
        h += spread ? kSpreadWeights[c.index][v] * a : a;
    }
    return h;
}
