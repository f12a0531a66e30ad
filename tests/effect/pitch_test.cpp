// Pitch accuracy of the engines, measured on rendered tones: the shifted low band comes out at the
// target frequency and level, the band above the crossover stays where it was, and at PITCH 0 the
// whole chain has a flat magnitude response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "sound_rig.h"
#include "tone_analysis.h"

namespace korvante::test {
namespace {

constexpr double kRate = 48000;
constexpr std::size_t kWarm = 12288;  // past the Studio latency and a full frame
constexpr std::size_t kWindow = 8192;
constexpr double kAmplitude = 0.5;

ToneAnalyzer steadyPart(const std::vector<double>& s) {
    return ToneAnalyzer(std::span<const double>(s).subspan(kWarm, kWindow), kRate);
}

// The ratio an engine can realise: Studio synthesises with a whole-sample hop, ratio Hs / ha.
double realisedRatio(int engine, double semitones) {
    const double r = std::pow(2.0, semitones / 12.0);
    if (engine != kStudio) return r;
    return std::floor(r * 512.0 + 0.5) / 512.0;
}

class EnginePitch : public testing::TestWithParam<int> {};

// 110, 196 and 330 Hz shifted by -12, -5, +7 and +15 semitones; a 5 kHz tone rides along above the
// crossover and is neither moved nor copied above it.
TEST_P(EnginePitch, TonesComeOutAtTheTargetFrequencyAndLevel) {
    const int engine = GetParam();
    const std::size_t frames = kWarm + kWindow;
    for (const double shift : {-12.0, -5.0, 7.0, 15.0}) {
        SCOPED_TRACE(shift);
        const double ratio = std::pow(2.0, shift / 12.0);
        const double realised = realisedRatio(engine, shift);

        SoundRig low(kRate);
        low.set({{kEngine, engine}, {kPitch, shift}});
        const Stereo a = low.process(sine(110, kAmplitude, frames, kRate), sine(196, kAmplitude, frames, kRate));
        SoundRig mixed(kRate);
        mixed.set({{kEngine, engine}, {kPitch, shift}});
        const Stereo b = mixed.process(sine(330, kAmplitude, frames, kRate), sine(5000, kAmplitude, frames, kRate));

        const std::pair<const std::vector<double>*, double> tones[] = {{&a.left, 110}, {&a.right, 196}, {&b.left, 330}};
        for (const auto& [signal, hz] : tones) {
            SCOPED_TRACE(hz);
            const ToneAnalyzer analysis = steadyPart(*signal);
            const double found = analysis.peakNear(hz * ratio);
            EXPECT_LT(std::fabs(cents(found, hz * realised)), 0.7);
            EXPECT_LT(std::fabs(cents(found, hz * ratio)), 2.0);
            EXPECT_NEAR(decibels(analysis.amplitudeAt(found) / kAmplitude), 0.0, 0.1);
            EXPECT_LT(analysis.amplitudeAt(hz) / kAmplitude, 0.01) << "the unshifted tone remains";
        }

        const ToneAnalyzer high = steadyPart(b.right);
        EXPECT_LT(std::fabs(cents(high.peakNear(5000), 5000)), 0.01);
        EXPECT_NEAR(decibels(high.amplitudeAt(5000) / kAmplitude), 0.0, 0.01);
        if (5000 * ratio > 3500) {
            EXPECT_LT(high.amplitudeAt(5000 * realised) / kAmplitude, 0.03);
        }
    }
}

// MIX 100 % at PITCH 0 in TUNE mode: tones from 100 Hz to 16 kHz, denser around the crossover, keep
// their level. Near the crossover the flatness depends on the engine: LD synthesises the low band
// only up to about 1.12 x 3.1 kHz, PG integrates phases of its own (so its low band does not join the
// dry high band in phase), and LD0 joins an undelayed high band to a delayed low band.
TEST_P(EnginePitch, PitchZeroHasAFlatMagnitudeResponse) {
    const int engine = GetParam();
    const std::vector<double> freqs = {100,  160,  250,  400,  630,  1000, 1600, 2000, 2400, 2700,
                                       2950, 3100, 3250, 3450, 3700, 4000, 4500, 5000, 6300, 10000, 16000};
    const std::size_t window = 16384;
    const std::size_t frames = kWarm + window;
    std::vector<double> in = silence(frames);
    for (std::size_t j = 0; j < freqs.size(); ++j) in = in + sine(freqs[j], 0.02, frames, kRate, 0.7 * static_cast<double>(j));

    SoundRig rig(kRate);
    rig.set({{kEngine, engine}, {kPitch, 0}});
    const Stereo out = rig.process(in);
    const ToneAnalyzer analysis(std::span<const double>(out.left).subspan(kWarm, window), kRate);
    double crossoverLowest = 0.0;
    for (const double hz : freqs) {
        const double level = decibels(analysis.amplitudeAt(hz) / 0.02);
        EXPECT_LT(level, 0.01) << hz;
        if (hz >= 2200 && hz <= 4200) crossoverLowest = std::min(crossoverLowest, level);
        else EXPECT_GT(level, -0.1) << hz;
    }
    switch (engine) {
    case kLD: EXPECT_GT(crossoverLowest, -0.25); break;
    case kStudio: EXPECT_GT(crossoverLowest, -0.01); break;
    case kPG: EXPECT_GT(crossoverLowest, -2.0); break;
    case kLD0: EXPECT_LT(crossoverLowest, -1.0) << "the bands should not recombine flat"; break;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EnginePitch, testing::Values(kLD, kLD0, kPG, kStudio), engineCaseName);

}  // namespace
}  // namespace korvante::test
