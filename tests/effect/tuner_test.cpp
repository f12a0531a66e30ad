// The tuner on rendered input: how exactly it reports steady tones, which periods it does not try,
// how it takes a new note and follows a bend, how it counts frames without a pitch, and a plucked
// string. The tuner detects once every 256 decimated samples; the tests read the published values
// (tun_on, tun_f, tun_miss) after each detection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>

#include "sound_rig.h"
#include "tone_analysis.h"

namespace korvante::test {
namespace {

// Input samples between two detections: 1024 at 44.1 and 48 kHz, 2048 at 96 kHz.
std::size_t detectionHop(double rate) { return 256 * static_cast<std::size_t>(std::max(1.0, std::floor(rate / 11000))); }

struct TunerState {
    bool on;
    double hz;
    double misses;
};

struct Readings {
    std::vector<TunerState> left, right;
};

// Renders the two inputs one detection hop at a time and reads both channels' tuners after each hop.
Readings listen(SoundRig& rig, const std::vector<double>& left, const std::vector<double>& right) {
    const std::size_t hop = detectionHop(rig.rate());
    Readings r;
    auto read = [&](const char* channel) {
        const std::string prefix(channel);
        return TunerState{rig.var(prefix + ".tun_on") != 0.0, rig.var(prefix + ".tun_f"), rig.var(prefix + ".tun_miss")};
    };
    for (std::size_t pos = 0; pos + hop <= std::min(left.size(), right.size()); pos += hop) {
        const auto from = static_cast<std::ptrdiff_t>(pos);
        const auto to = static_cast<std::ptrdiff_t>(pos + hop);
        rig.process(std::vector<double>(left.begin() + from, left.begin() + to),
                    std::vector<double>(right.begin() + from, right.begin() + to));
        r.left.push_back(read("left"));
        r.right.push_back(read("right"));
    }
    return r;
}

// A move of pitch: `from` Hz for `before` frames, then to `to` Hz over `glide` frames (evenly in log
// frequency; 0 frames is a jump), then `to` Hz.
struct PitchMove {
    double from, to;
    std::size_t before, glide;

    double hzAt(std::size_t frame) const {
        if (frame < before) return from;
        const double progress = glide == 0 ? 1.0 : std::min(1.0, static_cast<double>(frame - before) / static_cast<double>(glide));
        return from * std::pow(to / from, progress);
    }
    // The move as a sine without a phase step.
    std::vector<double> render(std::size_t frames, double rate) const {
        std::vector<double> s(frames);
        double phase = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            s[i] = 0.5 * std::sin(phase);
            phase = std::fmod(phase + 2.0 * std::numbers::pi * hzAt(i) / rate, 2.0 * std::numbers::pi);
        }
        return s;
    }
};

// A plucked string (Karplus-Strong): a noise burst circulating in a delay line of `length` samples
// through a two-point average with a little loss (the decay) and a first-order all-pass (stiffness:
// low partials are delayed more than high ones, so the partials are slightly sharp of harmonic).
struct Pluck {
    std::vector<double> samples;
    double fundamental;  // Hz: where the loop's phase delay makes one whole turn
};

Pluck pluck(double hz, std::size_t frames, double rate) {
    constexpr double kStiffness = -0.4;  // all-pass coefficient: 2.33 samples of delay at low frequencies
    constexpr double kLoss = 0.995;
    auto allPass = [&](double w) { return (kStiffness + std::polar(1.0, -w)) / (1.0 + kStiffness * std::polar(1.0, -w)); };
    const double lowDelay = (1.0 - kStiffness) / (1.0 + kStiffness);
    const auto length = static_cast<std::size_t>(std::lround(rate / hz - 0.5 - lowDelay));
    // Phase delay of the loop at w radians per sample; the fundamental solves w x delay(w) = 2 pi.
    auto loopDelay = [&](double w) { return static_cast<double>(length) + 0.5 - std::arg(allPass(w)) / w; };
    double w = 2.0 * std::numbers::pi * hz / rate;
    for (int i = 0; i < 50; ++i) w = 2.0 * std::numbers::pi / loopDelay(w);

    std::vector<double> line(length);
    unsigned seed = 12345;
    for (double& v : line) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
    }
    Pluck p{std::vector<double>(frames), w * rate / (2.0 * std::numbers::pi)};
    double previous = 0.0, apIn = 0.0, apOut = 0.0;
    std::size_t at = 0;
    for (double& out : p.samples) {
        const double x = line[at];
        out = x;
        const double average = kLoss * 0.5 * (x + previous);
        previous = x;
        const double y = kStiffness * average + apIn - kStiffness * apOut;
        apIn = average;
        apOut = y;
        line[at] = y;
        at = (at + 1) % length;
    }
    return p;
}

// Pure tones from the low E string to 1000 Hz, two at a time (left and right), at the three rates.
// 96 kHz decimates to the same rate as 48 kHz: the extreme tones suffice there.
TEST(Tuner, ReportsSinesWithinATenthOfACent) {
    const std::pair<double, double> pairs[] = {{82.41, 1000.0}, {110.0, 896.8}, {196.0, 659.26}, {329.63, 440.0}};
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        for (const auto& [a, b] : rate > 64000 ? std::span(pairs).first(2) : std::span(pairs)) {
            SCOPED_TRACE(testing::Message() << rate << " Hz: " << a << " and " << b);
            SoundRig rig(rate);
            const std::size_t frames = 16 * detectionHop(rate);
            const Readings r = listen(rig, sine(a, 0.5, frames, rate), sine(b, 0.5, frames, rate));
            ASSERT_TRUE(r.left.back().on && r.right.back().on);
            EXPECT_LT(std::fabs(cents(r.left.back().hz, a)), 0.1);
            EXPECT_LT(std::fabs(cents(r.right.back().hz, b)), 0.1);
        }
    }
}

// 44 Hz has a period beyond the longest lag tried (272 decimated samples at 12 kHz against 267, 251
// at 11025 Hz against 245) and is never reported; 50 Hz is.
TEST(Tuner, DoesNotReportPeriodsBeyondTheLongestLag) {
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        SoundRig rig(rate);
        const std::size_t frames = 12 * detectionHop(rate);
        const Readings r = listen(rig, sine(44, 0.5, frames, rate), sine(50, 0.5, frames, rate));
        for (const TunerState& s : r.left) EXPECT_FALSE(s.on);
        EXPECT_TRUE(r.right.back().on);
        EXPECT_LT(std::fabs(cents(r.right.back().hz, 50)), 0.1);
    }
}

// Left: 110 Hz jumps to 165 Hz (a fifth): the new note is taken at once, without passing through the
// notes between. Right: a bend of two semitones over 32 detections is followed closely and smoothly.
TEST(Tuner, TakesAJumpAtOnceAndFollowsABend) {
    constexpr double kRate = 48000;
    const std::size_t hop = detectionHop(kRate);
    const PitchMove jump{110, 165, 10 * hop, 0};
    const PitchMove bend{110, 123.47, 8 * hop, 32 * hop};
    const std::size_t frames = 56 * hop;
    SoundRig rig(kRate);
    const Readings r = listen(rig, jump.render(frames, kRate), bend.render(frames, kRate));

    ASSERT_TRUE(r.left[9].on);
    EXPECT_LT(std::fabs(cents(r.left[9].hz, 110)), 0.2);
    std::size_t landed = r.left.size();
    for (std::size_t i = 10; i < r.left.size(); ++i) {
        const double hz = r.left[i].hz;
        EXPECT_TRUE(std::fabs(cents(hz, 110)) < 1.0 || std::fabs(cents(hz, 165)) < 2.0) << "detection " << i << ": " << hz;
        if (landed == r.left.size() && std::fabs(cents(hz, 165)) < 2.0) landed = i;
    }
    EXPECT_LE(landed, 15u) << "the first frame wholly after the jump is detection 14";
    EXPECT_LT(std::fabs(cents(r.left.back().hz, 165)), 0.1);

    for (std::size_t i = 9; i < r.right.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "detection " << i);
        const double now = bend.hzAt((i + 1) * hop);
        const double step = cents(r.right[i].hz, r.right[i - 1].hz);
        ASSERT_TRUE(r.right[i].on);
        EXPECT_GT(step, -0.1) << "a rising bend is followed upward";
        EXPECT_LT(step, 10.0) << "in small steps";
        EXPECT_LT(cents(now, r.right[i].hz), 30.0) << "close behind";
        EXPECT_GT(cents(now, r.right[i].hz), -0.1);
    }
    EXPECT_LT(std::fabs(cents(r.right.back().hz, 123.47)), 0.1);
}

// A move of less than 40 cents is smoothed: each detection takes the published frequency 40 % of the
// remaining way (in log frequency) toward the one the frame shows.
TEST(Tuner, SmoothsSmallMovesInLogFrequency) {
    constexpr double kRate = 48000;
    const std::size_t hop = detectionHop(kRate);
    const double target = 110 * std::pow(2.0, 20.0 / 1200);
    const PitchMove step{110, target, 10 * hop, 0};
    SoundRig rig(kRate);
    const Readings r = listen(rig, step.render(26 * hop, kRate), silence(26 * hop));
    // The approach never overshoots; from detection 13 on the frames hold only the new pitch, and
    // each step takes 40 % of the remaining way (until the remainder is down to the estimate's own
    // scatter).
    for (std::size_t i = 10; i < r.left.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "detection " << i);
        const double before = cents(target, r.left[i - 1].hz);
        const double after = cents(target, r.left[i].hz);
        EXPECT_GT(after, 0.0);
        if (before > 0.5) {
            EXPECT_LT(after, before);
            if (i >= 13) {
                EXPECT_NEAR(after / before, 0.6, 0.01);
            }
        }
    }
    EXPECT_LT(cents(target, r.left.back().hz), 0.2);
}

// A frame without a pitch is a miss: on the left silence follows a note, on the right a chord with no
// common period (A2, D#3, A#3) does. The ninth miss in a row turns the tuner off; the last frequency
// stays published.
TEST(Tuner, CountsMissesAndTheNinthTurnsItOff) {
    constexpr double kRate = 48000;
    const std::size_t hop = detectionHop(kRate);
    const std::size_t note = 8 * hop;
    const std::size_t frames = note + 20 * hop;
    std::vector<double> alone = sine(110, 0.5, frames, kRate);
    std::vector<double> chord = alone;
    std::fill(alone.begin() + static_cast<std::ptrdiff_t>(note), alone.end(), 0.0);
    std::vector<double> three = sine(110, 0.25, frames, kRate) + sine(155.56, 0.25, frames, kRate, 1.0) +
                                sine(233.08, 0.25, frames, kRate, 2.0);
    std::copy(three.begin() + static_cast<std::ptrdiff_t>(note), three.end(), chord.begin() + static_cast<std::ptrdiff_t>(note));

    SoundRig rig(kRate);
    const Readings r = listen(rig, alone, chord);
    for (const std::vector<TunerState>* side : {&r.left, &r.right}) {
        const std::vector<TunerState>& s = *side;
        SCOPED_TRACE(side == &r.left ? "silence" : "chord");
        ASSERT_TRUE(s[7].on);
        std::size_t firstMiss = 0;
        for (std::size_t i = 8; i < s.size() && firstMiss == 0; ++i)
            if (s[i].misses == 1) firstMiss = i;
        ASSERT_GT(firstMiss, 0u);
        for (std::size_t i = firstMiss; i < s.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "detection " << i);
            EXPECT_EQ(s[i].misses, static_cast<double>(i - firstMiss + 1)) << "no frame of the chord has a pitch";
            EXPECT_EQ(s[i].on, s[i].misses < 9);
            EXPECT_EQ(s[i].hz, s[firstMiss - 1].hz);
        }
        EXPECT_GE(s.size() - firstMiss, 10u);
    }
}

// Decaying plucked strings, slightly inharmonic, from the low E string up: reported at the
// fundamental from the second detection to the end of a second of decay, never an octave off.
TEST(Tuner, ReportsAPluckedStringAtItsFundamental) {
    constexpr double kRate = 48000;
    const std::size_t frames = 48 * detectionHop(kRate);
    const std::pair<double, double> pairs[] = {{82.41, 196.0}, {110.0, 329.63}};
    for (const auto& [a, b] : pairs) {
        const Pluck low = pluck(a, frames, kRate);
        const Pluck high = pluck(b, frames, kRate);
        SoundRig rig(kRate);
        const Readings r = listen(rig, low.samples, high.samples);
        for (const auto& [readings, string] : {std::pair{&r.left, &low}, std::pair{&r.right, &high}}) {
            SCOPED_TRACE(string->fundamental);
            for (std::size_t i = 2; i < readings->size(); ++i) {
                ASSERT_TRUE((*readings)[i].on) << i;
                EXPECT_LT(std::fabs(cents((*readings)[i].hz, string->fundamental)), 1.0) << i;
            }
        }
    }
}

}  // namespace
}  // namespace korvante::test
