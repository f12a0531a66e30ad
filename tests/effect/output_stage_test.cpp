// The output stage measured on tones: the low and high cut filters and MIX.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "sound_rig.h"
#include "tone_analysis.h"

namespace korvante::test {
namespace {

constexpr std::size_t kWarm = 4096;
constexpr std::size_t kWindow = 8192;

// Level in dB of a tone after the program, on the dry path (MIX 0 %: delay and crossover only, both
// without effect on the level).
double levelThroughCuts(double rate, double lowCut, double highCut, double hz) {
    SoundRig rig(rate);
    rig.set({{kMix, 0}, {kLowCut, lowCut}, {kHighCut, highCut}});
    const Stereo out = rig.process(sine(hz, 0.5, kWarm + kWindow, rate));
    const ToneAnalyzer analysis(std::span<const double>(out.left).subspan(kWarm, kWindow), rate);
    return decibels(analysis.amplitudeAt(hz) / 0.5);
}

struct CutCase {
    double rate, lowCut, highCut, hz, expectedDb, tolerance;
};

// -3 dB at the set frequency, 12 dB per octave beyond it (the digital filters bend a little near
// the rate's upper end); the high cut works at no more than 0.45 of the rate.
TEST(CutFilters, FallTwelveDecibelsPerOctaveFromMinusThreeAtTheSetFrequency) {
    const CutCase cases[] = {
        {48000, 200, 20000, 200, -3.01, 0.05},     // low cut at its frequency
        {48000, 200, 20000, 50, -24.1, 0.3},       // two octaves below
        {48000, 200, 20000, 25, -36.1, 0.3},       // three octaves below
        {48000, 200, 20000, 1600, 0.0, 0.05},      // well above it
        {48000, 20, 1500, 1500, -3.01, 0.05},      // high cut at its frequency
        {48000, 20, 1500, 3000, -12.3, 0.3},       // one octave above
        {48000, 20, 1500, 6000, -24.9, 0.5},       // two octaves above (bilinear warping)
        {48000, 20, 1500, 200, 0.0, 0.05},         // well below it
        {48000, 500, 1500, 866, -0.92, 0.05},      // both at once, in series: -0.46 dB each
        {32000, 20, 18000, 14400, -3.01, 0.05},    // 18 kHz asked, 0.45 x 32 kHz = 14.4 kHz used
        {48000, 20, 20000, 20, 0.0, 0.05},         // 20 Hz: the low cut is off
        {48000, 21, 20000, 21, -3.01, 0.1},        // 21 Hz: on
        {48000, 20, 19999, 19999, 0.0, 0.05},      // 19999 Hz: the high cut is off
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, cuts " << c.lowCut << "/" << c.highCut << ", tone " << c.hz);
        EXPECT_NEAR(levelThroughCuts(c.rate, c.lowCut, c.highCut, c.hz), c.expectedDb, c.tolerance);
    }
}

// MIX blends the unshifted (delayed) guitar and the shifted low band; the high band is the same at
// every setting.
TEST(Mix, BlendsTheDelayedGuitarAndTheShiftedLowBand) {
    const double rate = 48000;
    const double shifted = 220 * std::pow(2.0, 7.0 / 12.0);
    for (const double mix : {0.0, 25.0, 50.0, 100.0}) {
        SCOPED_TRACE(mix);
        SoundRig rig(rate);
        rig.set({{kPitch, 7}, {kMix, mix}});
        const Stereo out = rig.process(sine(220, 0.5, 12288 + kWindow, rate) + sine(6000, 0.2, 12288 + kWindow, rate));
        const ToneAnalyzer analysis(std::span<const double>(out.left).subspan(12288, kWindow), rate);
        EXPECT_NEAR(analysis.amplitudeAt(220) / 0.5, 1.0 - mix / 100.0, 0.01);
        EXPECT_NEAR(analysis.amplitudeAt(shifted) / 0.5, mix / 100.0, 0.01);
        EXPECT_NEAR(analysis.amplitudeAt(6000) / 0.2, 1.0, 0.001);
    }
}

}  // namespace
}  // namespace korvante::test
