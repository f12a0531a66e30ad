// Changes while audio runs: an engine change fades out, resets, switches and fades back in; a
// transport restart resets the channels only after a stop of more than 0.3 s.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "sound_rig.h"
#include "tone_analysis.h"

namespace korvante::test {
namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 64;
constexpr std::size_t kSwitchFrames = 576;  // 12 ms

std::vector<double> tone(std::size_t frames, double phase = 0.0) {
    return sine(220, 0.4, frames, kRate, phase) + sine(5000, 0.1, frames, kRate, phase);
}

struct SwitchCase {
    int to;
    double latency;
};

class EngineSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(EngineSwitch, FadesOutInTwelveMillisecondsResetsAndFadesBackIn) {
    const SwitchCase c = GetParam();
    SoundRig rig(kRate, kBlock);
    SoundRig unswitched(kRate, kBlock);
    rig.process(tone(16384));
    unswitched.process(tone(16384));

    rig.set(kEngine, c.to);
    const std::vector<double> next = tone(8192, 1.0);
    const Stereo out = rig.process(next);
    const Stereo reference = unswitched.process(next);

    // The fade: the old engine's output scaled by a gain falling 1/576 per sample.
    for (std::size_t i = 0; i + 1 < kSwitchFrames; ++i) {
        const double gain = 1.0 - static_cast<double>(i + 1) / static_cast<double>(kSwitchFrames);
        ASSERT_NEAR(out.left[i], reference.left[i] * gain, 1e-9) << i;
    }
    // Both channels were cleared at the bottom of the fade, the dry line included: silence until the
    // cleared lines refill.
    for (std::size_t i = kSwitchFrames - 1; i < kSwitchFrames + 500; ++i) {
        ASSERT_EQ(out.left[i], 0.0) << i;
        ASSERT_EQ(out.right[i], 0.0) << i;
    }
    EXPECT_EQ(rig.var("eng_now"), c.to);
    EXPECT_EQ(rig.var("sw_g"), 1.0);
    EXPECT_EQ(rig.program().b.pdc_delay.value, c.latency);

    // Back to the full tone through the new engine.
    const Stereo later = rig.process(tone(16384, 2.0));
    const ToneAnalyzer analysis(std::span<const double>(later.left).subspan(8192, 8192), kRate);
    EXPECT_NEAR(analysis.amplitudeAt(220), 0.4, 0.01);
    EXPECT_NEAR(analysis.amplitudeAt(5000), 0.1, 0.001);
}

INSTANTIATE_TEST_SUITE_P(FromLD, EngineSwitch, testing::Values(SwitchCase{kPG, 1023}, SwitchCase{kStudio, 6208}),
                         [](const testing::TestParamInfo<SwitchCase>& p) { return std::string(engineName(p.param.to)); });

// The transport stops, and starts again after `stop` seconds of the program's clock.
Stereo restartAfter(SoundRig& rig, double& now, double stop) {
    jsfx::ProgramRunner& runner = rig.runner();
    runner.setTransport(120, true, 0, 0, 4, 4);
    rig.process(tone(8192));
    runner.setTransport(120, false, 0, 0, 4, 4);
    rig.process(tone(kBlock));
    now += stop;
    runner.setTransport(120, true, 0, 0, 4, 4);
    return rig.process(tone(kBlock, 0.5));
}

TEST(TransportRestart, ResetsTheChannelsOnlyAfterAStopLongerThanThreeTenthsOfASecond) {
    for (const double stop : {0.2, 0.5}) {
        SCOPED_TRACE(stop);
        SoundRig rig(kRate, kBlock);
        double now = 1000.0;
        rig.program().preciseClock = [&now] { return now; };
        const Stereo out = restartAfter(rig, now, stop);
        const bool reset = stop > 0.3;
        double loudest = 0.0;
        for (const double v : out.left) loudest = std::max(loudest, std::fabs(v));
        if (reset) {
            EXPECT_EQ(loudest, 0.0) << "the cleared dry line and queues give silence first";
            EXPECT_NEAR(rig.var("fade"), kBlock / 480.0, 1e-12);
        } else {
            EXPECT_GT(loudest, 0.3);
            EXPECT_EQ(rig.var("fade"), 1.0);
        }
    }
}

}  // namespace
}  // namespace korvante::test
