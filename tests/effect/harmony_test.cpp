// The harmonizer: how voice_plan turns the note the tuner hears into each voice's interval (diatonic
// steps in seven-note scales, the nearest scale note otherwise), how it follows the note, and the
// voices on rendered audio: their pitch, SPREAD, the DRY/WET blend, their timing in every engine,
// and a channel without input that carries no voice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>

#include "sound_rig.h"
#include "tone_analysis.h"

namespace korvante::test {
namespace {

double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Runs the block section with the left tuner hearing `hz` (or off) and reads back the voices' plan.
class VoicePlanner {
public:
    VoicePlanner() { rig_.process(silence(1)); }  // initialisation and the transport's first start

    SoundRig& rig() { return rig_; }

    // The tuner's published state for the next block; `freshNote` forgets the followed note.
    void hear(double hz, bool on = true, bool freshNote = false) {
        rig_.var("left.tun_on") = on ? 1.0 : 0.0;
        rig_.var("left.tun_f") = hz;
        rig_.var("left.tun_miss") = 0;
        if (freshNote) rig_.var("left.h_have") = 0;
        rig_.process(silence(1));
    }

    // Interval of voice v in semitones from the sounding note (the retune taken out of its ratio).
    double interval(int v) {
        const double ratio = slot("left.hrt", v);
        return 12.0 * std::log2(ratio / rig_.var("rr"));
    }
    bool active(int v) { return slot("left.hact", v) != 0.0; }

private:
    // Element i of the left channel's buffer whose base field is `field`.
    double slot(const char* field, int i) {
        return rig_.program().memory.at(static_cast<std::uint32_t>(rig_.var(field)) + static_cast<std::uint32_t>(i));
    }

    SoundRig rig_{48000, 1};
};

// MIDI numbers of the notes from middle C.
constexpr int C = 60, Cs = 61, D = 62, Ds = 63, E = 64, F = 65, Fs = 66, G = 67, Gs = 68, A = 69, As = 70, B = 71;
enum ScaleRow { kMajor, kMinor, kHarmonicMinor, kDorian, kPhrygian, kMixolydian, kMinorPentatonic, kBlues };

struct PlanCase {
    const char* what;
    int key;        // slider 11: 0 = C .. 11 = B
    int scale;      // slider 12
    int played;     // MIDI note of the string
    double pitch;   // PITCH in semitones
    int voice;      // slider 13
    int interval;   // expected, in semitones from the sounding note
};

TEST(VoicePlan, IntervalsFollowTheScaleFromTheSoundingNote) {
    const PlanCase cases[] = {
        // Key E major: the worked examples.
        {"E major, E +4: third, G#", E - 60, kMajor, E, 0, 4, 4},
        {"E major, E +7: fifth, B", E - 60, kMajor, E, 0, 7, 7},
        {"E major, E -3: third below, C#", E - 60, kMajor, E, 0, -3, -3},
        {"E major, E +6: tritone, nearest note, tie down to A", E - 60, kMajor, E, 0, 6, 5},
        {"E major, G# +4: minor third, B", E - 60, kMajor, Gs, 0, 4, 3},
        {"E major, G# +7: fifth, D#", E - 60, kMajor, Gs, 0, 7, 7},
        {"E major, G# -3: third below, E", E - 60, kMajor, Gs, 0, -3, -4},
        {"E major, G# +6: tritone, nearest note, C#", E - 60, kMajor, Gs, 0, 6, 5},
        {"E major, F (outside) +4: A", E - 60, kMajor, F, 0, 4, 4},
        {"E major, F (outside) +7: tie toward the string, B", E - 60, kMajor, F, 0, 7, 6},
        {"E major, F (outside) -3: tie toward the string, D#", E - 60, kMajor, F, 0, -3, -2},
        {"E major, F (outside) +6: B", E - 60, kMajor, F, 0, 6, 6},
        {"E major, A +6: tritone lands on D#", E - 60, kMajor, A, 0, 6, 6},
        // Diatonic steps wrap through the octave.
        {"C major, B +4: wraps to D", 0, kMajor, B, 0, 4, 3},
        {"C major, C -3: wraps down to A", 0, kMajor, C, 0, -3, -3},
        {"C major, E +12: the octave", 0, kMajor, E, 0, 12, 12},
        {"C major, E -12: the octave below", 0, kMajor, E, 0, -12, -12},
        {"C major, D +5: fourth, G", 0, kMajor, D, 0, 5, 5},
        {"C major, B +5: fourth, E (six semitones is not a step count)", 0, kMajor, B, 0, 5, 5},
        {"C major, F +5: augmented fourth, B", 0, kMajor, F, 0, 5, 6},
        // Other scale rows.
        {"A minor, A +4: C", A - 60, kMinor, A, 0, 4, 3},
        {"A harmonic minor, E +4: G#", A - 60, kHarmonicMinor, E, 0, 4, 4},
        {"D dorian, F +7: C", D - 60, kDorian, F, 0, 7, 7},
        {"D dorian, D +9: B", D - 60, kDorian, D, 0, 9, 9},
        {"E phrygian, E +2: F", E - 60, kPhrygian, E, 0, 2, 1},
        {"G mixolydian, G +10: F", G - 60, kMixolydian, G, 0, 10, 10},
        // Short rows: the nearest scale note.
        {"A minor pentatonic, C +4: E is in the scale", A - 60, kMinorPentatonic, C, 0, 4, 4},
        {"A minor pentatonic, C +3: D# between D and E, toward the string", A - 60, kMinorPentatonic, C, 0, 3, 2},
        {"A blues, A# (outside) +10: G# between G and A, toward the string", A - 60, kBlues, As, 0, 10, 9},
        {"A blues, A# (outside) -2: G# again, now up", A - 60, kBlues, As, 0, -2, -1},
        {"A blues, B (outside) +2: C# between C and D, toward the string", A - 60, kBlues, B, 0, 2, 1},
        {"A blues, B (outside) -10: C# again, now up", A - 60, kBlues, B, 0, -10, -9},
        {"A blues, E +2: F# moves up to G", A - 60, kBlues, E, 0, 2, 3},
        // The sounding note counts: D played two semitones up sounds E.
        {"E major, D retuned +2 to E, +3: G#", E - 60, kMajor, D, 2, 3, 4},
        {"E major, D retuned +2 to E, +6", E - 60, kMajor, D, 2, 6, 5},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        VoicePlanner plan;
        plan.rig().set({{kHarmony, 1}, {kKey, c.key}, {kScale, c.scale}, {kPitch, c.pitch}, {kVoice1, c.voice},
                        {kVoice2, 0}, {kVoice3, 0}});
        plan.hear(noteHz(c.played));
        EXPECT_TRUE(plan.active(0));
        EXPECT_FALSE(plan.active(1));
        EXPECT_NEAR(plan.interval(0), c.interval, 1e-9);
    }
}

// The followed note changes only when the sounding pitch moves more than 0.7 semitone from it; with
// no note followed (the tuner off, or a frequency too low to be a note) the intervals are those of
// the key's root.
TEST(VoicePlan, FollowsTheNoteWithHysteresisAndFallsBackToTheRoot) {
    VoicePlanner plan;
    // C major, voice +4: from E a minor third (G), from F or from the root C a major third.
    plan.rig().set({{kHarmony, 1}, {kKey, 0}, {kScale, kMajor}, {kVoice1, 4}, {kVoice2, 0}, {kVoice3, 0}});
    struct Step {
        const char* what;
        double hz;
        bool tunerOn;
        double followed;  // h_n
        double have;      // h_have
        int interval;
    };
    const Step steps[] = {
        {"E", noteHz(E), true, E, 1, 3},
        {"0.6 above E: still E", noteHz(E + 0.6), true, E, 1, 3},
        {"0.65 below E: still E", noteHz(E - 0.65), true, E, 1, 3},
        {"0.8 above E: F", noteHz(E + 0.8), true, F, 1, 4},
        {"0.4 above E: 0.6 from F, still F", noteHz(E + 0.4), true, F, 1, 4},
        {"15 Hz: not followed, the root's intervals", 15.0, true, F, 1, 4},
        {"E again", noteHz(E), true, E, 1, 3},
        {"tuner off: the root's intervals, the note forgotten", noteHz(E), false, E, 0, 4},
        {"0.6 above E after the tuner was off: taken afresh", noteHz(E + 0.6), true, F, 1, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        plan.hear(s.hz, s.tunerOn);
        EXPECT_EQ(plan.rig().var("left.h_n"), s.followed);
        EXPECT_EQ(plan.rig().var("left.h_have"), s.have);
        EXPECT_NEAR(plan.interval(0), s.interval, 1e-9);
    }
}

// Voices are active only with the harmonizer on and a non-zero interval; the analysis of each channel
// reaches as high as its highest active voice needs.
TEST(VoicePlan, ActivatesVoicesAndWidensTheAnalysisForThem) {
    VoicePlanner plan;
    plan.rig().set({{kHarmony, 1}, {kKey, 0}, {kScale, kMajor}, {kVoice1, -12}, {kVoice2, 0}, {kVoice3, 4}});
    plan.hear(noteHz(C));
    EXPECT_TRUE(plan.active(0));
    EXPECT_FALSE(plan.active(1));
    EXPECT_TRUE(plan.active(2));
    // An octave down the source bins reach twice as high: 1.12 x 3100 Hz x 2 at 48 kHz / 8192.
    EXPECT_EQ(plan.rig().var("left.kps"), std::floor(1.12 * 2.0 / (48000.0 / 8192) * 3100) + 16);
    EXPECT_EQ(plan.rig().var("left.ka"), plan.rig().var("left.kps") + 3);

    plan.rig().set(kHarmony, 0);
    plan.hear(noteHz(C));
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(plan.active(v)) << v;
    EXPECT_EQ(plan.rig().var("left.kps"), plan.rig().var("kp"));
}

constexpr double kRate = 48000;
constexpr std::size_t kWarm = 16384;
constexpr std::size_t kWindow = 8192;
constexpr double kAmplitude = 0.5;

ToneAnalyzer steadyPart(const std::vector<double>& s) {
    return ToneAnalyzer(std::span<const double>(s).subspan(kWarm, kWindow), kRate);
}

class HarmonyVoices : public testing::TestWithParam<int> {};

// A steady A (220 Hz) in A minor with voice 1 at +4 gets a voice at C (the minor third), at the
// harmony level; only the left input has signal, so the right output stays silent, the right tuner
// off, and the LOCK lamp lit by the left one.
TEST_P(HarmonyVoices, AddAScaleThirdToTheChannelThatPlays) {
    SoundRig rig(kRate);
    rig.set({{kEngine, GetParam()}, {kHarmony, 1}, {kKey, A - 60}, {kScale, kMinor}, {kVoice1, 4}, {kVoice2, 0},
             {kVoice3, 0}, {kHarmonyLevel, -6}, {kHarmonyMix, 50}});
    const std::size_t frames = kWarm + kWindow;
    const Stereo out = rig.process(sine(220, kAmplitude, frames, kRate), silence(frames));

    const ToneAnalyzer left = steadyPart(out.left);
    const double voice = left.peakNear(noteHz(C));
    EXPECT_LT(std::fabs(cents(voice, noteHz(C))), 3.0);
    EXPECT_NEAR(decibels(left.amplitudeAt(voice) / kAmplitude), -6.0, 0.3);
    EXPECT_NEAR(decibels(left.amplitudeAt(220) / kAmplitude), 0.0, 0.1);

    double loudest = 0.0;
    for (const double v : out.right) loudest = std::max(loudest, std::fabs(v));
    EXPECT_EQ(loudest, 0.0);
    EXPECT_EQ(rig.var("left.tun_on"), 1.0);
    EXPECT_EQ(rig.var("right.tun_on"), 0.0);
    EXPECT_EQ(rig.var("h_lock"), 1.0);
}

// The voices come out as late as the main sound in every engine (in Studio through the alignment
// delay): a tone that starts after silence reaches the output with its voice an octave up at about
// the same time.
TEST_P(HarmonyVoices, ComeOutWithTheMainSound) {
    SoundRig rig(kRate);
    rig.set({{kEngine, GetParam()}, {kHarmony, 1}, {kKey, A - 60}, {kScale, kMinor}, {kVoice1, 12}, {kVoice2, 0},
             {kVoice3, 0}, {kHarmonyLevel, 0}});
    const std::size_t start = 8192;
    const std::size_t frames = 32768;
    std::vector<double> in = sine(220, kAmplitude, frames, kRate);
    std::fill(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(start), 0.0);
    const Stereo out = rig.process(in, silence(frames));

    // The first analysis window centre where each tone has half its final level.
    auto onset = [&](double hz) {
        const std::size_t window = 2048;
        const double final = ToneAnalyzer(std::span<const double>(out.left).subspan(frames - window, window), kRate).amplitudeAt(hz);
        for (std::size_t at = 0; at + window <= frames; at += 128) {
            const ToneAnalyzer a(std::span<const double>(out.left).subspan(at, window), kRate);
            if (a.amplitudeAt(hz) > 0.5 * final) return static_cast<double>(at + window / 2);
        }
        return -1.0;
    };
    const double main = onset(220);
    EXPECT_NEAR(main - static_cast<double>(start), rig.var("lat"), 256.0);
    // The spectral shift smears the voice's onset by a few hundred samples (most in PG, whose phases
    // are integrated from the previous frame); out of step would be 5185 samples in Studio.
    EXPECT_NEAR(onset(440), main, 512.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, HarmonyVoices, testing::Values(kLD, kLD0, kPG, kStudio), engineCaseName);

// SPREAD: voice 1 to the left, voice 2 to the right, voice 3 in the middle at 0.7; without it every
// voice at full level on both sides. A in A minor: voice 1 +4 is C, voice 2 +7 is E, voice 3 -5 the E
// below.
TEST(HarmonySpread, PlacesVoiceOneLeftAndVoiceTwoRight) {
    const double voiceHz[] = {noteHz(C), noteHz(E), noteHz(E - 12)};
    for (const bool spread : {true, false}) {
        SCOPED_TRACE(spread ? "spread" : "no spread");
        SoundRig rig(kRate);
        rig.set({{kHarmony, 1}, {kKey, A - 60}, {kScale, kMinor}, {kVoice1, 4}, {kVoice2, 7}, {kVoice3, -5},
                 {kHarmonyLevel, 0}, {kSpread, spread ? 1.0 : 0.0}});
        const Stereo out = rig.process(sine(220, kAmplitude, kWarm + kWindow, kRate));
        const ToneAnalyzer left = steadyPart(out.left);
        const ToneAnalyzer right = steadyPart(out.right);
        const double leftWeights[] = {1.0, spread ? 0.35 : 1.0, spread ? 0.7 : 1.0};
        const double rightWeights[] = {spread ? 0.35 : 1.0, 1.0, spread ? 0.7 : 1.0};
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(v + 1);
            EXPECT_NEAR(left.amplitudeAt(voiceHz[v]) / kAmplitude, leftWeights[v], 0.03);
            EXPECT_NEAR(right.amplitudeAt(voiceHz[v]) / kAmplitude, rightWeights[v], 0.03);
        }
    }
}

// DRY/WET: at 0 % only the main sound, at 50 % both at full level, at 100 % only the voices, raised to
// twice their level; with the harmonizer off DRY/WET does nothing.
TEST(HarmonyBlend, DryWetMovesBetweenTheMainSoundAndTheVoices) {
    struct BlendCase {
        double harmony, dryWet, main, voice;
    };
    const BlendCase cases[] = {{1, 0, 1, 0}, {1, 25, 1, 0.5}, {1, 75, 0.5, 1.5}, {1, 100, 0, 2}, {0, 100, 1, 0}};
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "harmony " << c.harmony << ", dry/wet " << c.dryWet);
        SoundRig rig(kRate);
        rig.set({{kHarmony, c.harmony}, {kKey, A - 60}, {kScale, kMinor}, {kVoice1, 4}, {kVoice2, 0}, {kVoice3, 0},
                 {kHarmonyLevel, 0}, {kHarmonyMix, c.dryWet}});
        const std::size_t warm = 6144;  // the LD engine settles within its latency and a frame
        const Stereo out = rig.process(sine(220, kAmplitude, warm + kWindow, kRate));
        const ToneAnalyzer left(std::span<const double>(out.left).subspan(warm, kWindow), kRate);
        EXPECT_NEAR(left.amplitudeAt(220) / kAmplitude, c.main, 0.01);
        EXPECT_NEAR(left.amplitudeAt(noteHz(C)) / kAmplitude, c.voice, 0.03);
    }
}

// With the harmonizer on, a key, scale, voice, level, spread or retune far out of range or not a
// number plans and plays voices all the same: the output stays finite and bounded.
TEST(HarmonyRobustness, OutOfRangeSlidersGiveFiniteOutput) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, -7.6};
    const std::vector<double> in = sine(220, 0.5, 1100, kRate);  // past a frame and a detection
    for (const int slider : {kPitch, kKey, kScale, kVoice1, kVoice2, kVoice3, kHarmonyLevel, kSpread, kHarmonyMix}) {
        for (const double value : values) {
            SCOPED_TRACE(testing::Message() << "slider " << slider << " = " << value);
            SoundRig rig(kRate, 100);
            rig.set({{kHarmony, 1}, {slider, value}});
            rig.process(in);
            rig.var("left.tun_on") = 1;  // a note heard, so that the voices follow it
            rig.var("left.tun_f") = 220;
            const Stereo out = rig.process(in);
            for (const double v : out.left) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 10.0);
        }
    }
}

}  // namespace
}  // namespace korvante::test
