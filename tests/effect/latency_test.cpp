// Latency of the engines, measured on rendered audio: at PITCH 0 the shifted low band is the input
// delayed by exactly the reported latency, and the footswitch's bypass hands the input back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "sound_rig.h"

namespace korvante::test {
namespace {

struct LatencyCase {
    double rate;
    int engine;
    int latency;
};

std::string caseName(const testing::TestParamInfo<LatencyCase>& info) {
    return std::string(engineName(info.param.engine)) + "_" + std::to_string(static_cast<int>(info.param.rate));
}

class EngineLatency : public testing::TestWithParam<LatencyCase> {};

std::size_t peakPosition(const std::vector<double>& s) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (std::fabs(s[i]) > std::fabs(s[best])) best = i;
    return best;
}

// MIX 0 % plays the guitar through the dry delay line and the crossover alone: an impulse comes out
// no earlier than the reported latency. At PITCH 0 the engine must match that path: on steady tones
// sample for sample (the phase-gradient engine integrates its own phases, so it is compared on an
// impulse only), and an impulse peaks at the same sample.
TEST_P(EngineLatency, ShiftedLowBandLagsByExactlyTheReportedLatency) {
    const LatencyCase c = GetParam();
    const auto latency = static_cast<std::size_t>(c.latency);
    const std::size_t warm = latency + static_cast<std::size_t>(c.rate / 48000.0 * 10240);
    const std::size_t frames = warm + 2048;
    const std::vector<double> tones = sine(150, 0.2, frames, c.rate) + sine(440, 0.15, frames, c.rate, 1.0) +
                                      sine(1234, 0.1, frames, c.rate, 2.0);
    std::vector<double> impulse = silence(frames);
    const std::size_t at = warm - latency - 1000;
    impulse[at] = 1.0;

    SoundRig dry(c.rate);
    dry.set({{kEngine, c.engine}, {kMix, 0}});
    const Stereo reference = dry.process(tones, impulse);
    EXPECT_EQ(dry.program().b.pdc_delay.value, c.latency);
    if (c.engine != kLD0) {  // LD0's high band is not delayed
        for (std::size_t i = at; i < at + latency; ++i) ASSERT_EQ(reference.right[i], 0.0) << i - at;
        EXPECT_GT(std::fabs(reference.right[at + latency]), 0.01);
    }

    SoundRig shifted(c.rate);
    shifted.set({{kEngine, c.engine}, {kPitch, 0}});
    const Stereo out = shifted.process(tones, impulse);
    EXPECT_EQ(shifted.program().b.pdc_delay.value, c.latency);
    EXPECT_EQ(peakPosition(out.right), peakPosition(reference.right));
    EXPECT_NEAR(out.right[peakPosition(out.right)], reference.right[peakPosition(reference.right)], 0.05);
    if (c.engine != kPG) {
        double worst = 0.0;
        for (std::size_t i = warm; i < frames; ++i) worst = std::max(worst, std::fabs(out.left[i] - reference.left[i]));
        // LD's spectral truncation above about 3.6 kHz leaves a trace on these tones; Studio
        // reconstructs the whole band.
        EXPECT_LT(worst, c.engine == kStudio ? 1e-11 : 1e-5) << "the shifted low band differs from the delayed input";
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndEngines, EngineLatency,
                         testing::Values(LatencyCase{44100, kLD, 1023}, LatencyCase{44100, kLD0, 1023},
                                         LatencyCase{44100, kPG, 1023}, LatencyCase{44100, kStudio, 6208},
                                         LatencyCase{48000, kLD, 1023}, LatencyCase{48000, kLD0, 1023},
                                         LatencyCase{48000, kPG, 1023}, LatencyCase{48000, kStudio, 6208},
                                         LatencyCase{88200, kLD, 2047}, LatencyCase{88200, kPG, 2047},
                                         LatencyCase{88200, kStudio, 12416}, LatencyCase{96000, kLD, 2047},
                                         LatencyCase{96000, kLD0, 2047}, LatencyCase{96000, kStudio, 12416}),
                         caseName);

class FootswitchBypass : public testing::TestWithParam<int> {};

// Off: the reported latency stays until the 10 ms fade has ended, then it is 0 and the output is the
// input, bit for bit. On again: the latency is back at the next block.
TEST_P(FootswitchBypass, OffHandsBackTheInputBitForBitAfterTheFade) {
    const double rate = 48000;
    SoundRig rig(rate, 256);
    rig.set(kEngine, GetParam());
    rig.set(kPitch, 5);
    const double latency = GetParam() == kStudio ? 6208 : 1023;
    rig.process(sine(220, 0.5, 8192, rate) + sine(5000, 0.1, 8192, rate));
    EXPECT_EQ(rig.program().b.pdc_delay.value, latency);

    rig.set(kOn, 0);
    std::vector<double> in = sine(220, 0.5, 256, rate, 0.3) + sine(5000, 0.1, 256, rate);
    rig.process(in);
    EXPECT_EQ(rig.program().b.pdc_delay.value, latency) << "the fade has not ended yet";
    rig.process(in);  // 512 samples: past the 480 of the fade
    rig.process(in);
    EXPECT_EQ(rig.program().b.pdc_delay.value, 0.0);

    in = sine(220, 0.5, 4096, rate, 0.7) + sine(5000, 0.1, 4096, rate, 0.1);
    in[100] = 1e-300;  // tiny values pass unchanged too
    const Stereo out = rig.process(in, sine(330, 0.25, 4096, rate));
    const std::vector<double> right = sine(330, 0.25, 4096, rate);
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(out.left[i]), std::bit_cast<std::uint64_t>(in[i])) << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(out.right[i]), std::bit_cast<std::uint64_t>(right[i])) << i;
    }

    rig.set(kOn, 1);
    rig.process(in);
    EXPECT_EQ(rig.program().b.pdc_delay.value, latency);
}

INSTANTIATE_TEST_SUITE_P(Engines, FootswitchBypass, testing::Values(kLD, kPG, kStudio),
                         engineCaseName);

}  // namespace
}  // namespace korvante::test
