// Bad and borderline input: silence, decaying tails, samples that are not numbers, slider values
// far out of range, unusual sample rates. Nothing may leave denormals, spread a NaN or crash.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sound_rig.h"

namespace korvante::test {
namespace {

constexpr double kRate = 48000;

bool finite(const std::vector<double>& s) {
    for (const double v : s)
        if (!std::isfinite(v)) return false;
    return true;
}

class Robustness : public testing::TestWithParam<int> {};

// Silence in is silence out; after a tone the tails decay away, and neither the output nor the
// program's memory ever holds a denormal.
TEST_P(Robustness, SilenceAndDecayingTailsLeaveNoDenormals) {
    SoundRig rig(kRate);
    rig.set({{kEngine, GetParam()}, {kPitch, -7}, {kMode, 1}, {kOctave, 50}, {kLowCut, 80}, {kHighCut, 8000}});
    const Stereo quiet = rig.process(silence(4096));
    for (std::size_t i = 0; i < quiet.left.size(); ++i) ASSERT_EQ(quiet.left[i], 0.0) << i;

    const std::size_t toneFrames = 8192;
    const std::size_t frames = toneFrames + 40000;
    std::vector<double> in = sine(150, 0.5, frames, kRate) + sine(2500, 0.2, frames, kRate);
    std::fill(in.begin() + toneFrames, in.end(), 0.0);
    const Stereo out = rig.process(in, silence(frames));
    for (std::size_t i = 0; i < frames; ++i) {
        ASSERT_NE(std::fpclassify(out.left[i]), FP_SUBNORMAL) << i;
        ASSERT_EQ(out.right[i], 0.0) << "the channels share nothing: " << i;
    }
    for (std::size_t i = frames - 2048; i < frames; ++i) ASSERT_LT(std::fabs(out.left[i]), 1e-50) << i;

    const double* memory = rig.program().memory.data();
    const std::int32_t size = rig.program().memory.size();
    std::int32_t denormals = 0;
    for (std::int32_t i = 0; i < size; ++i) denormals += std::fpclassify(memory[i]) == FP_SUBNORMAL;
    EXPECT_EQ(denormals, 0);
}

// NaN and infinite input samples count as silence: the output is the one of the same input with
// zeros in their place, sample for sample.
TEST_P(Robustness, NotANumberInTheInputDoesNotSpread) {
    const std::size_t frames = 16384;
    const std::vector<double> clean = sine(300, 0.5, frames, kRate) + sine(4000, 0.1, frames, kRate);
    std::vector<double> zeroed = clean;
    std::vector<double> damaged = clean;
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < 12; ++i) {
        for (const std::size_t start : {5000, 9000, 12001}) {
            damaged[start + i] = bad[(start / 1000 + i) % 3];
            zeroed[start + i] = 0.0;
        }
    }
    SoundRig a(kRate);
    SoundRig b(kRate);
    a.set({{kEngine, GetParam()}, {kPitch, 4}, {kMode, 1}, {kOctave, -60}, {kMix, 70}});
    b.set({{kEngine, GetParam()}, {kPitch, 4}, {kMode, 1}, {kOctave, -60}, {kMix, 70}});
    const Stereo out = a.process(damaged, clean);
    const Stereo reference = b.process(zeroed, clean);
    for (std::size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(out.left[i], reference.left[i]) << i;
        ASSERT_EQ(out.right[i], reference.right[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Robustness, testing::Values(kLD, kLD0, kPG, kStudio), engineCaseName);

// Every slider far out of its range, or not a number: the output stays finite and bounded.
TEST(RobustnessSliders, OutOfRangeValuesGiveFiniteOutput) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300};
    const std::vector<double> in = sine(200, 0.5, 3000, kRate) + sine(6000, 0.2, 3000, kRate);
    for (int slider = 1; slider <= kSliderCount; ++slider) {
        for (const double value : values) {
            SCOPED_TRACE(testing::Message() << "slider " << slider << " = " << value);
            SoundRig rig(kRate, 1000);
            rig.set(slider, value);
            const Stereo out = rig.process(in);
            ASSERT_TRUE(finite(out.left) && finite(out.right));
            for (const double v : out.left) ASSERT_LT(std::fabs(v), 10.0);
            EXPECT_EQ(rig.var("sw_g"), 1.0) << "an engine switch is still pending";
        }
    }
}

// Unusual rates: the output stays finite and a tone keeps its level.
TEST(RobustnessRates, UnusualSampleRatesWork) {
    for (const double rate : {8000.0, 22050.0, 192000.0}) {
        SCOPED_TRACE(rate);
        for (const int engine : {kLD, kStudio}) {
            SoundRig rig(rate);
            rig.set({{kEngine, engine}, {kPitch, -3}});
            const std::size_t frames = static_cast<std::size_t>(rate * 0.05) + 20480;  // past a full frame
            const Stereo out = rig.process(sine(300, 0.5, frames, rate));
            ASSERT_TRUE(finite(out.left));
            double peak = 0.0;
            for (std::size_t i = frames - 4096; i < frames; ++i) peak = std::max(peak, std::fabs(out.left[i]));
            EXPECT_NEAR(peak, 0.5, 0.03) << engineName(engine);
        }
    }
}

}  // namespace
}  // namespace korvante::test
