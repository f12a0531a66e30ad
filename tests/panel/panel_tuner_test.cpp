// The tuner display follows the audio the sound side hears: a plucked string through the program's
// sample section, then one editor frame.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "gfx/frame_driver.h"
#include "tests/effect/sound_rig.h"

namespace korvante::test {
namespace {

// A plucked sawtooth: every harmonic, a sharp attack and a decay, as a guitar string gives.
std::vector<double> pluckedSaw(double hz, double seconds, double rate) {
    std::vector<double> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double phase = hz * t - std::floor(hz * t);
        s[i] = 0.5 * std::exp(-t / 0.8) * (2 * phase - 1);
    }
    return s;
}

TEST(PanelTuner, APluckedStringShowsItsNote) {
    struct Case {
        double hz;
        double note;  // MIDI note number
    } const cases[] = {{110, 45}, {82.41, 40}, {196, 55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        SoundRig sound;
        sound.process(pluckedSaw(c.hz, 1.5, sound.rate()));
        jsfx::FrameDriver driver(sound.program(), 460, 690);
        driver.frame();
        EXPECT_EQ(sound.var("tg_on"), 1);
        EXPECT_EQ(sound.var("tg_n"), c.note);
        EXPECT_LT(std::fabs(sound.var("tg_c")), 10);
    }
}

TEST(PanelTuner, SilenceAfterTheNoteTurnsTheDisplayOffAndKeepsTheLastNote) {
    SoundRig sound;
    sound.process(pluckedSaw(110, 1.0, sound.rate()));
    jsfx::FrameDriver driver(sound.program(), 460, 690);
    driver.frame();
    ASSERT_EQ(sound.var("tg_on"), 1);
    sound.process(silence(static_cast<std::size_t>(sound.rate())));
    driver.frame();
    EXPECT_EQ(sound.var("tg_on"), 0);
    EXPECT_EQ(sound.var("tg_last"), 45);
}

}  // namespace
}  // namespace korvante::test
