// OCT mode: the octave voice an octave above or below the retuned guitar, blended by OCTAVE, for
// every engine; at PITCH 0 the guitar itself is not shifted at all.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "sound_rig.h"
#include "tone_analysis.h"

namespace korvante::test {
namespace {

constexpr double kRate = 48000;
constexpr std::size_t kWarm = 16384;
constexpr std::size_t kWindow = 8192;
constexpr double kAmplitude = 0.5;
constexpr double kTone = 196;

struct OctaveCase {
    double pitch;
    double octave;
    double guitarLevel;  // dry_g
    double octaveLevel;  // wet_g
};

class OctaveVoice : public testing::TestWithParam<int> {};

TEST_P(OctaveVoice, SitsAnOctaveFromTheRetunedGuitarAtTheTabledLevels) {
    const int engine = GetParam();
    const OctaveCase cases[] = {
        {0, 50, 1.0, 1.0},     // the guitar unshifted and the octave up, both at full level
        {0, -100, 0.0, 1.0},   // the sub octave alone
        {7, -75, 0.5, 1.0},    // retuned guitar at half level, sub octave at full level
        {-5, 30, 1.0, 0.6},    // octave up at 60 %
        {3, 100, 0.0, 1.0},    // the octave up alone
    };
    for (const OctaveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " octave " << c.octave);
        SoundRig rig(kRate);
        rig.set({{kEngine, engine}, {kMode, 1}, {kPitch, c.pitch}, {kOctave, c.octave}});
        const std::vector<double> in = sine(kTone, kAmplitude, kWarm + kWindow, kRate);
        const Stereo out = rig.process(in);
        EXPECT_DOUBLE_EQ(rig.var("dry_g"), c.guitarLevel);
        EXPECT_DOUBLE_EQ(rig.var("wet_g"), c.octaveLevel);

        const double guitar = kTone * std::pow(2.0, c.pitch / 12.0);
        const double octave = guitar * (c.octave >= 0 ? 2.0 : 0.5);
        const ToneAnalyzer analysis(std::span<const double>(out.left).subspan(kWarm, kWindow), kRate);
        const double foundOctave = analysis.peakNear(octave);
        EXPECT_LT(std::fabs(cents(foundOctave, octave)), 1.0);
        EXPECT_NEAR(analysis.amplitudeAt(foundOctave) / kAmplitude, c.octaveLevel, 0.03);
        if (c.guitarLevel > 0) {
            const double foundGuitar = analysis.peakNear(guitar);
            EXPECT_LT(std::fabs(cents(foundGuitar, guitar)), engine == kStudio ? 2.0 : 1.0);
            EXPECT_NEAR(analysis.amplitudeAt(foundGuitar) / kAmplitude, c.guitarLevel, 0.03);
        } else {
            EXPECT_LT(analysis.amplitudeAt(guitar) / kAmplitude, 0.01);
        }
    }
}

// OCTAVE 0 in OCT mode at PITCH 0 leaves the guitar alone: the output is the dry path's, sample for
// sample (the same as MIX 0 % in TUNE mode).
TEST_P(OctaveVoice, PitchZeroLeavesTheGuitarUnshifted) {
    const int engine = GetParam();
    const std::vector<double> in = sine(196, 0.4, 12000, kRate) + sine(2900, 0.1, 12000, kRate) + sine(7000, 0.1, 12000, kRate);
    SoundRig octave(kRate);
    octave.set({{kEngine, engine}, {kMode, 1}, {kPitch, 0.004}, {kStep, 0}, {kOctave, 0}});
    SoundRig dry(kRate);
    dry.set({{kEngine, engine}, {kMix, 0}});
    const Stereo a = octave.process(in);
    const Stereo b = dry.process(in);
    EXPECT_EQ(octave.var("main_sh"), 0.0);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(a.left[i], b.left[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Engines, OctaveVoice, testing::Values(kLD, kLD0, kPG, kStudio), engineCaseName);

}  // namespace
}  // namespace korvante::test
