// The output stage of a channel: a 20th-order Linkwitz-Riley crossover at xfc joins the low band of
// the shifted material to the high band of the unshifted guitar; then MIX, the harmony voices, the
// low and high cut filters and the footswitch, which hands back the input itself when it is off.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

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

// Where a channel's crossover runs keep their states (map::kFilterStates each) in its xos buffer.
constexpr int kMainStates = 0;      // the shifted signal's low band
constexpr int kHighStates = 40;     // the guitar's high band
constexpr int kDryStates = 80;      // the guitar's delayed low band
constexpr int kOctaveStates = 100;  // the octave voice's low band
static_assert(kMainStates + map::kFilterStates <= kHighStates && kHighStates + map::kFilterStates <= kDryStates &&
              kDryStates + map::kFilterStates <= kOctaveStates && kOctaveStates + map::kFilterStates <= map::kCrossoverStates);

// The 2-slot state view of section `i` of a filter.
Slots section(const Slots& states, int i) { return states.part(2 * i, 2); }

}  // namespace

// Five low-pass and five high-pass biquads (b0, b1, b2, a1, a2) with the pole pairs of a 10th-order
// Butterworth filter at xfc.
void KORVANTE_Program::design_crossover() {
    const double w = kTwoPi * xfc / b.srate;
    for (int j = 0; j < kSections; ++j) {
        const double q = korvante::butterworthQ(2 * kSections, j);
        korvante::lowPassSection(w, q).storeInto(buf.xob.part(kCoefficients * j, kCoefficients));
        korvante::highPassSection(w, q).storeInto(buf.xob.part(kHighPassCoefficients + kCoefficients * j, kCoefficients));
    }
}

// `Count` filters side by side, section by section, their outputs kept in registers, so that the
// independent chains overlap.
template <int Count>
void KORVANTE_Program::xover_side_by_side(CrossoverRun* runs) {
    double y[Count];
    for (int r = 0; r < Count; ++r) y[r] = runs[r].y;
    for (int i = 0; i < 2 * kSections; ++i) {
        for (int r = 0; r < Count; ++r) {
            const double* co = runs[r].coefficients.data() + kCoefficients * (i % kSections);
            y[r] = biquadStep(BiquadCoefficients::load(co), section(runs[r].states, i), y[r]);
        }
    }
    for (int r = 0; r < Count; ++r) runs[r].y = y[r];
}

// Ten biquad sections per filter: the five of its coefficients run twice (Butterworth squared). The
// low-pass and high-pass outputs of one input add up to an all-pass response.
void KORVANTE_Program::xover(std::span<CrossoverRun> runs) {
    switch (runs.size()) {
    case 1: xover_side_by_side<1>(runs.data()); break;
    case 2: xover_side_by_side<2>(runs.data()); break;
    case 3: xover_side_by_side<3>(runs.data()); break;
    case 4: xover_side_by_side<4>(runs.data()); break;
    case 5: xover_side_by_side<5>(runs.data()); break;
    default:
        for (std::size_t from = 0; from < runs.size(); from += 5) xover(runs.subspan(from, std::min<std::size_t>(5, runs.size() - from)));
    }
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

double KORVANTE_Program::output_stage(Channel& c, const StageInput& s) {
    const Slots lowPass = buf.xob.part(0, kHighPassCoefficients);
    const Slots highPass = buf.xob.part(kHighPassCoefficients, kHighPassCoefficients);
    const Slots& states = c.buf.xos;

    // Bands: the shifted low band, the guitar's high band (undelayed in LD0), the harmony
    // voices' low band, and the guitar's delayed low band when OCT or MIX need it; in OCT mode the
    // octave voice's low band.
    const bool octave = jsfx::truth(oct_on);
    const bool dryNeeded = korvante::same(mode, 1.0) || mixv < 1.0 || octave;
    CrossoverRun runs[5];
    int count = 0;
    auto add = [&](const Slots& coefficients, const Slots& filterStates, double x) {
        runs[count] = {coefficients, filterStates, x};
        return count++;
    };
    const int mainRun = add(lowPass, states.part(kMainStates, map::kFilterStates), s.main);
    const int highRun = add(highPass, states.part(kHighStates, map::kFilterStates), engine() == Engine::LD0 ? s.x : s.d);
    const int dryRun = dryNeeded ? add(lowPass, states.part(kDryStates, map::kFilterStates), s.d) : -1;
    const int octaveRun = octave ? add(lowPass, states.part(kOctaveStates, map::kFilterStates), s.octave) : -1;
    // Without voices the voices' filter rests at exactly 0 once its states have decayed; it is
    // skipped then, which gives the same zeros.
    const bool voicesAtRest = s.h == 0.0 && std::all_of(c.buf.xoh.data(), c.buf.xoh.data() + map::kFilterStates,
                                                        [](double v) { return v == 0.0; });
    const int voicesRun = voicesAtRest ? -1 : add(lowPass, c.buf.xoh, s.h);
    xover(std::span(runs, static_cast<std::size_t>(count)));
    const double mainLow = runs[mainRun].y;
    const double high = runs[highRun].y;
    const double dryLow = dryRun >= 0 ? runs[dryRun].y : 0.0;

    // The octave law: the octave voice beside the retuned (or, at PITCH 0, unshifted) guitar.
    Var low;
    if (octave) {
        const double guitar = jsfx::truth(main_sh) ? mainLow * fade : dryLow;
        low = runs[octaveRun].y * wet_g * fade + guitar * dry_g;
    } else {
        low = mainLow * fade;
    }

    // MIX blends the low band only.
    if (mixv < 1.0) low = (1.0 - mixv) * dryLow + mixv * low;

    // Harmony voices and the output blend.
    const double voices = voicesRun >= 0 ? runs[voicesRun].y * h_lvl * fade : 0.0;
    Var y;
    y = (high + low) * main_gain + voices * harmony_gain;

    // Cut filters, high-pass first.
    const Slots cutStates = buf.cuts.part(map::kCutStatesPerChannel * c.index, map::kCutStatesPerChannel);
    if (jsfx::truth(cut_hon))
        y = biquadStep({cut_hb0, cut_hb1, cut_hb0, cut_ha1, cut_ha2}, cutStates.part(map::kLowCutStates, 2), y);
    if (jsfx::truth(cut_lon))
        y = biquadStep({cut_lb0, cut_lb1, cut_lb0, cut_la1, cut_la2}, cutStates.part(map::kHighCutStates, 2), y);

    // Footswitch and engine-switch gain.
    return on_g * y * sw_g + (1.0 - on_g) * s.x;
}
