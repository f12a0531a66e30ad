// The output stage of a channel: a 20th-order Linkwitz-Riley crossover at xfc joins the low band of
// the shifted material to the high band of the unshifted guitar; then MIX, the harmony voices, the
// low and high cut filters and the footswitch, which hands back the input itself when it is off.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "effect/program/korvante_program.h"
#include "effect/program/memory_map.h"
#include "effect/program/sliders.h"
#include "effect/sound/dsp/biquad.h"
#include "effect/sound/dsp/biquad_design.h"
#include "effect/sound/dsp/dsp_math.h"

using jsfx::Var;
using korvante::BiquadCoefficients;
using korvante::biquadStep;
using korvante::kTwoPi;
using korvante::Slots;

namespace map = korvante::map;

namespace {

constexpr int kSections = map::kFilterSections;
constexpr int kCoefficients = map::kBiquadCoefficients;  // of one section
constexpr int kHighPassCoefficients = kSections * kCoefficients;  // the low-pass ones come first

// A channel's crossover states in its xos buffer: two lane pairs of ten sections, each section's
// first states of both lanes, then its second states of both lanes.
constexpr int kPairStates = 2 * 2 * 2 * kSections;
constexpr int kShiftedAndHighStates = 0;  // the shifted low band | the guitar's high band
constexpr int kGuitarAndOctaveStates = kPairStates;  // the guitar's delayed low band | the octave's
static_assert(kGuitarAndOctaveStates + kPairStates <= map::kCrossoverStates);


}  // namespace

// Five low-pass and five high-pass biquads (b0, b1, b2, a1, a2) with the pole pairs of a 10th-order
// Butterworth filter at xfc; the lane pairs are taken from the stored values.
void KORVANTE_Program::design_crossover() {
    const double w = kTwoPi * xfc / b.srate;
    for (int j = 0; j < kSections; ++j) {
        const double q = korvante::butterworthQ(2 * kSections, j);
        korvante::lowPassSection(w, q).storeInto(buf.xob.part(kCoefficients * j, kCoefficients));
        korvante::highPassSection(w, q).storeInto(buf.xob.part(kHighPassCoefficients + kCoefficients * j, kCoefficients));
    }
    for (int j = 0; j < kSections; ++j) {
        const auto low = BiquadCoefficients::load(buf.xob.data() + kCoefficients * j);
        const auto high = BiquadCoefficients::load(buf.xob.data() + kHighPassCoefficients + kCoefficients * j);
        crossover.shiftedAndHigh[j] = korvante::PairSection::of(low, high);
        crossover.lowAndLow[j] = korvante::PairSection::of(low, low);
        crossover.quadShiftedAndHigh[j] = korvante::QuadSection::of(low, high);
        crossover.quadLowAndLow[j] = korvante::QuadSection::of(low, low);
    }
    crossover.quad = korvante::quadBiquadsAvailable();
}

// Low cut (high-pass from slider 7) and high cut (low-pass from slider 8), Q 0.7071, at most
// 0.45 of the sample rate.
void KORVANTE_Program::design_cut_filters() {
    const double rate = b.srate;
    auto omega = [&](double hz) { return kTwoPi * std::clamp(hz, 1.0, 0.45 * rate) / rate; };

    const double q = korvante::butterworthQ(2, 0);
    const auto high = korvante::highPassSection(omega(slider(korvante::kLowCut)), q);
    cut_hb0 = high.b0;
    cut_hb1 = high.b1;
    cut_ha1 = high.a1;
    cut_ha2 = high.a2;
    const auto low = korvante::lowPassSection(omega(slider(korvante::kHighCut)), q);
    cut_lb0 = low.b0;
    cut_lb1 = low.b1;
    cut_la1 = low.a1;
    cut_la2 = low.a2;
}

// Bands, each through ten sections (the five of its filter run twice: Butterworth squared): the
// shifted low band beside the guitar's high band (undelayed in LD0); the guitar's delayed low band,
// when OCT or MIX need it, beside the octave voice's low band in OCT mode; the harmony voices' low
// band. The low-pass and high-pass outputs of one input add up to an all-pass. Every chain is serial,
// so both channels' chains run in one loop, where they overlap.
void KORVANTE_Program::crossover_bands(const StageInput (&s)[2], Engine e, Bands (&bands)[2]) {
    const bool octave = jsfx::truth(oct_on);
    const bool dryNeeded = korvante::same(mode, 1.0) || mixv < 1.0 || octave;
    const bool guitarAndOctaveRun = dryNeeded || octave;
    double* const states[2] = {left.buf.xos.data(), right.buf.xos.data()};
    // Per channel, the inputs of the two lane pairs, which the chains turn into their outputs.
    double shiftedAndHigh[2][2], guitarAndOctave[2][2];
    for (int ch = 0; ch < 2; ++ch) {
        shiftedAndHigh[ch][0] = s[ch].main;
        shiftedAndHigh[ch][1] = e == Engine::LD0 ? s[ch].x : s[ch].d;
        guitarAndOctave[ch][0] = dryNeeded ? s[ch].d : 0.0;
        guitarAndOctave[ch][1] = octave ? s[ch].octave : 0.0;
    }
    if (crossover.quad) {
        // Both channels in one register (AVX).
        korvante::QuadChain chains[2] = {
            {crossover.quadShiftedAndHigh, kSections, 2 * kSections, states[0] + kShiftedAndHighStates,
             states[1] + kShiftedAndHighStates,
             {shiftedAndHigh[0][0], shiftedAndHigh[0][1], shiftedAndHigh[1][0], shiftedAndHigh[1][1]},
             {false, false, false, false}},
            {crossover.quadLowAndLow, kSections, 2 * kSections, states[0] + kGuitarAndOctaveStates,
             states[1] + kGuitarAndOctaveStates,
             {guitarAndOctave[0][0], guitarAndOctave[0][1], guitarAndOctave[1][0], guitarAndOctave[1][1]},
             {!dryNeeded, !octave, !dryNeeded, !octave}}};
        korvante::runQuadChains(chains, guitarAndOctaveRun ? 2 : 1);
        for (int ch = 0; ch < 2; ++ch)
            for (int lane = 0; lane < 2; ++lane) {
                shiftedAndHigh[ch][lane] = chains[0].lanes[2 * ch + lane];
                guitarAndOctave[ch][lane] = chains[1].lanes[2 * ch + lane];
            }
    } else {
        // Each channel's pairs in a register of their own (SSE2); a filter that is not needed keeps
        // its states.
        korvante::DoublePair main[2], guitar[2];
        for (int ch = 0; ch < 2; ++ch) {
            main[ch] = korvante::loadPair(shiftedAndHigh[ch]);
            guitar[ch] = korvante::loadPair(guitarAndOctave[ch]);
        }
        const korvante::BitsPair kept = korvante::lanesSet(!dryNeeded, !octave);
        for (int i = 0; i < 2 * kSections; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                main[ch] = korvante::biquadPairStep(crossover.shiftedAndHigh[i % kSections],
                                                    states[ch] + kShiftedAndHighStates + 4 * i, main[ch]);
                if (guitarAndOctaveRun)
                    guitar[ch] = korvante::biquadPairStep(crossover.lowAndLow[i % kSections],
                                                          states[ch] + kGuitarAndOctaveStates + 4 * i, guitar[ch], kept);
            }
        }
        for (int ch = 0; ch < 2; ++ch) {
            korvante::storePair(shiftedAndHigh[ch], main[ch]);
            korvante::storePair(guitarAndOctave[ch], guitar[ch]);
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        bands[ch].mainLow = shiftedAndHigh[ch][0];
        bands[ch].high = shiftedAndHigh[ch][1];
        if (guitarAndOctaveRun) {
            bands[ch].dryLow = guitarAndOctave[ch][0];
            bands[ch].octaveLow = guitarAndOctave[ch][1];
        }
    }

    // Without voices a channel's voice filter rests at exactly 0 once its states have decayed; it
    // keeps its states then, which gives the same zeros. The two channels' filters share a register.
    double* const voiceStates[2] = {left.buf.xoh.data(), right.buf.xoh.data()};
    for (int ch = 0; ch < 2; ++ch)
        bands[ch].voicesAtRest = s[ch].h == 0.0 && std::all_of(voiceStates[ch], voiceStates[ch] + map::kFilterStates,
                                                               [](double v) { return v == 0.0; });
    if (!bands[0].voicesAtRest || !bands[1].voicesAtRest) {
        const korvante::BitsPair kept = korvante::lanesSet(bands[0].voicesAtRest, bands[1].voicesAtRest);
        korvante::DoublePair voices = korvante::pairOf(s[0].h, s[1].h);
        for (int i = 0; i < 2 * kSections; ++i)
            voices = korvante::biquadPairStep(crossover.lowAndLow[i % kSections], voiceStates[0] + 2 * i,
                                              voiceStates[1] + 2 * i, voices, kept);
        bands[0].voicesLow = bands[0].voicesAtRest ? 0.0 : korvante::firstOf(voices);
        bands[1].voicesLow = bands[1].voicesAtRest ? 0.0 : korvante::secondOf(voices);
    }
}

double KORVANTE_Program::output_stage(Channel& c, const StageInput& s, const Bands& bands) {
    const bool octave = jsfx::truth(oct_on);

    // The octave law: the octave voice beside the retuned (or, at PITCH 0, unshifted) guitar.
    Var low;
    if (octave) {
        const double guitar = jsfx::truth(main_sh) ? bands.mainLow * fade : bands.dryLow;
        low = bands.octaveLow * wet_g * fade + guitar * dry_g;
    } else {
        low = bands.mainLow * fade;
    }

    // MIX blends the low band only.
    if (mixv < 1.0) low = (1.0 - mixv) * bands.dryLow + mixv * low;

    // Harmony voices and the output blend.
    const double voices = bands.voicesAtRest ? 0.0 : bands.voicesLow * h_lvl * fade;
    Var y;
    y = (bands.high + low) * main_gain + voices * harmony_gain;

    // Cut filters, high-pass first.
    const Slots cutStates = buf.cuts.part(map::kCutStatesPerChannel * c.index, map::kCutStatesPerChannel);
    if (jsfx::truth(cut_hon))
        y = biquadStep({cut_hb0, cut_hb1, cut_hb0, cut_ha1, cut_ha2}, cutStates.part(map::kLowCutStates, 2), y);
    if (jsfx::truth(cut_lon))
        y = biquadStep({cut_lb0, cut_lb1, cut_lb0, cut_la1, cut_la2}, cutStates.part(map::kHighCutStates, 2), y);

    // Footswitch and engine-switch gain.
    return on_g * y * sw_g + (1.0 - on_g) * s.x;
}
