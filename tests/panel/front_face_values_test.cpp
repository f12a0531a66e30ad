// What the front face computes and shows: the tuner's note, cents and scale position, the sounding
// note, the PITCH number, the read-outs and status lines, the seven-segment numbers and the
// dot-matrix text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/panel/panel_rig.h"

namespace korvante::test {
namespace {

// The left tuner reads `hz`; the sound side's pitch ratio follows the Pitch slider, as the block
// section sets it.
void tune(PanelRig& rig, double hz) {
    rig.var("left.tun_on") = 1;
    rig.var("left.tun_f") = hz;
    rig.var("rr") = std::exp2(rig.slider(1) / 12);
}

TEST(TunerDisplay, ReadsNoteCentsAndScalePosition) {
    struct Case {
        double hz;
        int note, pitchClass, octave;
        double cents;
        int position, inTune, flat, sharp;
    };
    const Case cases[] = {
        {441, 69, 9, 4, 3.93, 16, 0, 0, 1},    // A4, sharp beyond the 3-cent window
        {440, 69, 9, 4, 0, 15, 1, 0, 0},       // A4 in tune: the centre mark
        {438.5, 69, 9, 4, -5.91, 13, 0, 1, 0}, // flat
        {261.63, 60, 0, 4, 0.03, 15, 1, 0, 0}, // C4
        {30, 23, 11, 0, -49.36, 0, 0, 1, 0},   // B0, at the scale's left end
        {5000, 111, 3, 8, 7.62, 17, 0, 0, 1},  // D#8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        PanelRig rig;
        rig.defaults();
        tune(rig, c.hz);
        rig.driver.frame();
        EXPECT_EQ(rig.var("tg_on"), 1);
        EXPECT_EQ(rig.var("tg_n"), c.note);
        EXPECT_EQ(rig.var("tg_k"), c.pitchClass);
        EXPECT_EQ(rig.var("tg_o"), c.octave);
        EXPECT_NEAR(rig.var("tg_c"), c.cents, 0.01);
        EXPECT_EQ(rig.var("tg_li"), c.position);
        EXPECT_EQ(rig.var("tg_in"), c.inTune);
        EXPECT_EQ(rig.var("tg_fl"), c.flat);
        EXPECT_EQ(rig.var("tg_sh"), c.sharp);
    }
}

TEST(TunerDisplay, KeepsTheLastNoteUnlitWhenThePitchIsLost) {
    PanelRig rig;
    rig.defaults().driver.frame();
    EXPECT_EQ(rig.var("tg_have"), 0);
    EXPECT_EQ(rig.var("tg_li"), -99);

    tune(rig, 441);
    rig.driver.frame();
    rig.var("left.tun_on") = 0;
    rig.var("left.tun_f") = 0;
    rig.driver.frame();
    EXPECT_EQ(rig.var("tg_have"), 1);
    EXPECT_EQ(rig.var("tg_last"), 69);
    EXPECT_EQ(rig.var("tg_lit"), 0);
    EXPECT_EQ(rig.var("tg_li"), -99);
    EXPECT_EQ(rig.var("tg_in"), 0);
    EXPECT_EQ(rig.var("tg_sh"), 0);

    // The right channel's reading counts when the left one has none.
    rig.var("right.tun_on") = 1;
    rig.var("right.tun_f") = 220;
    rig.driver.frame();
    EXPECT_EQ(rig.var("tun_f"), 220);
    EXPECT_EQ(rig.var("tg_last"), 57);
}

TEST(TunerDisplay, ShowsTheSoundingNoteWhileTheEffectTransposes) {
    struct Case {
        const char* what;
        double ratio, on;
        bool tunerOn;
        int transposed, brackets;
    };
    const Case cases[] = {
        {"five semitones down, effect on", std::exp2(-5.0 / 12), 1, true, 1, 1},
        {"footswitch off", std::exp2(-5.0 / 12), 0, true, 0, 0},
        {"ratio 1", 1.00005, 1, true, 0, 0},
        {"tuner lost the pitch", std::exp2(-5.0 / 12), 1, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelRig rig;
        rig.defaults();
        rig.slider(6) = c.on;
        tune(rig, 441);
        rig.var("rr") = c.ratio;
        rig.driver.frame();
        if (!c.tunerOn) {
            rig.var("left.tun_on") = 0;
            rig.driver.frame();
        }
        EXPECT_EQ(rig.var("tg_rs"), c.transposed);
        EXPECT_EQ(rig.var("tg_br"), c.brackets);
        if (c.transposed) {
            EXPECT_EQ(rig.var("tg_rn"), 64);  // E4
            EXPECT_EQ(rig.var("tg_rk"), 4);
            EXPECT_EQ(rig.var("tg_ro"), 4);
        }
    }
}

TEST(PitchDisplay, RoundsInStepModeForNumberAndKnob) {
    struct Case {
        double pitch, step, shown;
    };
    const Case cases[] = {{-2.5, 0, -2.5}, {-2.5, 1, -2}, {2.5, 1, 3}, {-14.99, 1, -15}, {0.004, 0, 0.004}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        PanelRig rig;
        rig.defaults();
        rig.slider(1) = c.pitch;
        rig.slider(2) = c.step;
        rig.driver.frame();
        EXPECT_DOUBLE_EQ(rig.var("tg_sv"), c.shown);
        EXPECT_DOUBLE_EQ(rig.var("pv_"), c.shown);
    }
}

// The pixels of the tuner display's number area for a given pitch.
std::vector<jsfx::pixel::Pixel> numberArea(double pitch) {
    PanelRig rig(512, 768);
    rig.defaults();
    rig.slider(1) = pitch;
    rig.slider(2) = 0;
    rig.driver.frame();
    const jsfx::pixel::Surface s = rig.driver.framebuffer().surface().sub(140, 180, 60, 24);
    std::vector<jsfx::pixel::Pixel> out;
    for (int y = 0; y < s.height; ++y) out.insert(out.end(), s.row(y), s.row(y) + s.width);
    return out;
}

TEST(PitchDisplay, ShowsNoNumberBelowHalfACentOfASemitone) {
    const auto none = numberArea(0);
    EXPECT_EQ(numberArea(0.004), none);
    EXPECT_EQ(numberArea(-0.004), none);
    EXPECT_NE(numberArea(0.01), none);
}

TEST(CutReadouts, ShowOffAtTheOpenEndsAndHertzOrKilohertzElsewhere) {
    // The high cut's read-out is formatted last; at its open end the low cut's text stays.
    struct Case {
        double low, high;
        const char* text;
    };
    const Case cases[] = {
        {20.5, 1500, "1.5 kHz"}, {20.5, 19998.9, "20.0 kHz"}, {20.6, 20000, "21 Hz"},
        {499.5, 19999, "500 Hz"}, {120.4, 19999, "120 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PanelRig rig;
        rig.defaults();
        rig.slider(7) = c.low;
        rig.slider(8) = c.high;
        rig.driver.frame();
        EXPECT_EQ(*rig.program().strings.read(rig.program().strings.namedNumber("cutv")), c.text);
    }
}

TEST(StatusDisplay, ListsVoicesMixAndSpread) {
    struct Case {
        const char* what;
        double harmony, v1, v2, v3, mix, spread;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"three voices, mix and spread", 1, 4, 7, -5, 80, 1, {"V1(+4)", "V2(+7)", "V3(-5)", "80% S"}},
        {"silent voices skipped, spread alone", 1, 0, 12, 0, 100, 1, {"V2(+12)", "S"}},
        {"harmony off: no voices, no spread", 0, 4, 7, 0, 99.4, 1, {"99%"}},
        {"mix rounds up to 100", 0, 4, 7, 0, 99.5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelRig rig;
        rig.defaults();
        rig.slider(10) = c.harmony, rig.slider(13) = c.v1, rig.slider(14) = c.v2, rig.slider(15) = c.v3;
        rig.slider(9) = c.mix, rig.slider(17) = c.spread;
        rig.driver.frame();
        ASSERT_EQ(rig.var("fs_n"), static_cast<double>(c.lines.size()));
        if (!c.lines.empty()) {
            EXPECT_EQ(rig.var("fs_y"), 198 - 4.5 * static_cast<double>(c.lines.size()));
        }
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            const std::string name = "fs" + std::to_string(k);
            EXPECT_EQ(*rig.program().strings.read(rig.program().strings.namedNumber(name)), c.lines[k]);
        }
    }
}

TEST(SevenSegmentNumber, EndsWhereItsDigitsPointAndSignEnd) {
    // Height 16 from x = 197: a digit and its gap take 11.52 units, the point 3.2, the sign 9.44.
    struct Case {
        double value;
        int decimals;
        double left;
    };
    const Case cases[] = {
        {-2.5, 2, 149.8},    // "-2.50"
        {0.05, 2, 159.24},   // "0.05": the zero before the point shows
        {-0.004, 2, 159.24}, // "0.00" with no sign
        {-2, 0, 176.04},     // "-2"
        {-0.4, 0, 185.48},   // "0", no sign
        {-0.5, 0, 176.04},   // "-1"
        {123.456, 1, 147.72},
    };
    PanelRig rig;
    rig.driver.frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(rig.program().panel.led_number(197, 184, 16, c.value, c.decimals), c.left, 1e-9);
    }
}

// The pixels dot_text draws for `text` over a freshly drawn frame.
std::vector<jsfx::pixel::Pixel> dotText(PanelRig& rig, const std::string& text) {
    KORVANTE_Program& p = rig.program();
    const double str = p.strings.namedNumber("dmv");
    *p.strings.write(str) = text;
    rig.driver.frame();
    p.panel.dot_text(str, 60, 60, 1.5, 2);
    const jsfx::pixel::Surface s = rig.driver.framebuffer().surface().sub(40, 40, 80, 40);
    std::vector<jsfx::pixel::Pixel> out;
    for (int y = 0; y < s.height; ++y) out.insert(out.end(), s.row(y), s.row(y) + s.width);
    return out;
}

TEST(DotMatrixText, ShowsLowerCaseAsCapitalsAndUnknownCharactersBlank) {
    PanelRig rig(512, 768);
    EXPECT_EQ(dotText(rig, "a1b"), dotText(rig, "A1B"));
    const auto blank = dotText(rig, " ");
    for (const char* missing : {"K", "Q", "Z", "k", "~", "\x7f"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(dotText(rig, missing), blank);
    }
    EXPECT_NE(dotText(rig, "A"), blank);
    EXPECT_NE(dotText(rig, "W"), blank) << "the back's display spells WET";
}

// Degenerate windows and sliders outside their ranges (a state from elsewhere, a host that does not
// clamp) draw without fault; the sanitizer build checks the memory and arithmetic on the way.
TEST(FrontFace, DrawsAnyWindowAndSliderValuesWithoutFault) {
    struct Case {
        int width, height;
        double pitch, lowCut, highCut, mix, voice;
    };
    const Case cases[] = {
        {0, 0, 0, 20, 20000, 100, 0},       {1, 1, -15, 500, 1500, 0, 12},  {2, 2000, 15, 0, 0, -50, -12},
        {2000, 2, 1e9, -1, 1e9, 1e9, 1e9}, {460, 690, -1e9, 1e-300, 1e300, -1e9, -1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.pitch);
        PanelRig rig(c.width, c.height);
        rig.defaults();
        rig.slider(1) = c.pitch, rig.slider(2) = 0, rig.slider(7) = c.lowCut, rig.slider(8) = c.highCut;
        rig.slider(9) = c.mix, rig.slider(10) = 1, rig.slider(13) = c.voice, rig.slider(17) = 1;
        tune(rig, 1e300);
        rig.driver.frame(2);
        EXPECT_GE(rig.var("sc"), 0);
        EXPECT_LE(rig.var("fs_n"), 4);
    }
}

}  // namespace
}  // namespace korvante::test
