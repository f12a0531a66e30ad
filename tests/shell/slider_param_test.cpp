// Conversions between normalised values, slider values and texts.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/slider_param.h"

namespace jsfx::vst3 {
namespace {

SliderDescriptor make(double def, double min, double max, double step, const char* items = nullptr,
                      const char* shape = "") {
    return {1, "", def, min, max, step, shape, items, "T", 1};
}

TEST(SliderParam, StepCounts) {
    const struct {
        SliderDescriptor d;
        int steps;
    } cases[] = {
        {make(0, -15, 15, 0.01), 0},       // fractional step: continuous
        {make(1, 0, 1, 1, "Off\tOn"), 1},
        {make(20, 20, 20000, 1), 19980},
        {make(0, 0, 11, 1), 11},
        {make(0, 0, 1e6, 1), 0},            // more than 100000 steps
        {make(0, 0, 10, 3), 0},             // does not divide
        {make(5, 5, 5, 1), 0},              // minimum equals maximum
    };
    for (const auto& c : cases) EXPECT_EQ(SliderParam(c.d).stepCount(), c.steps) << c.d.maximum << " " << c.d.step;
}

TEST(SliderParam, ToPlainSnapsAndRounds) {
    const auto pitch = make(0, -15, 15, 0.01);
    const auto onOff = make(1, 0, 1, 1, "Off\tOn");
    const auto cut = make(20, 20, 20000, 1);
    const auto octave = make(0, -100, 100, 0.1);
    const struct {
        const SliderDescriptor& d;
        double v, plain;
    } cases[] = {
        {pitch, 0.5, 0.0},
        {pitch, 0.51667, 0.5},
        {pitch, 0.0, -15.0},
        {pitch, 1.0, 15.0},
        {pitch, 2.0, 15.0},
        {pitch, -1.0, -15.0},
        {pitch, NAN, -15.0},
        {onOff, 0.4, 0.0},
        {onOff, 0.5, 1.0},  // half away from zero
        {cut, 0.0, 20.0},
        {cut, 1.0, 20000.0},
        {octave, 0.5, 0.0},
        {octave, 0.50006, 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(SliderParam(c.d).toPlain(c.v), c.plain) << c.v;
    EXPECT_FALSE(std::signbit(SliderParam(octave).toPlain(0.4999999))) << "no negative zero";
}

TEST(SliderParam, ToNormalizedAndLogShape) {
    const auto pitch = make(0, -15, 15, 0.01);
    EXPECT_DOUBLE_EQ(SliderParam(pitch).toNormalized(0), 0.5);
    EXPECT_DOUBLE_EQ(SliderParam(pitch).toNormalized(99), 1.0);
    EXPECT_DOUBLE_EQ(SliderParam(pitch).toNormalized(NAN), 0.0);

    const auto logCut = make(100, 10, 1000, 0, nullptr, "log");
    SliderParam log(logCut);
    EXPECT_TRUE(log.logarithmic());
    EXPECT_NEAR(log.toNormalized(100), 0.5, 1e-12);
    EXPECT_NEAR(log.toPlain(0.5), 100, 1e-9);
    EXPECT_NEAR(log.toNormalized(1), 0.0, 1e-12) << "below the minimum clamps";

    const auto logFromZero = make(0, 0, 100, 0, nullptr, "log");
    SliderParam linear(logFromZero);
    EXPECT_FALSE(linear.logarithmic()) << "a log slider with minimum 0 is linear";
    EXPECT_DOUBLE_EQ(linear.toPlain(0.25), 25);

    const auto fixed = make(5, 5, 5, 1);
    EXPECT_EQ(SliderParam(fixed).toNormalized(5), 0.0);
    EXPECT_EQ(SliderParam(fixed).toPlain(0.7), 5.0);
}

TEST(SliderParam, TextsBothWays) {
    const auto pitch = make(0, -15, 15, 0.01);
    const auto onOff = make(1, 0, 1, 1, "Off\tOn");
    const auto pct = make(0, 0, 100, 0.1);
    const auto cont = make(0, 0, 1, 0);
    const auto key = make(4, 0, 11, 1, "C\tC#\tD\tD#\tE\tF\tF#\tG\tG#\tA\tA#\tB");
    EXPECT_EQ(SliderParam(pitch).formatValue(-2), "-2.00");
    EXPECT_EQ(SliderParam(pitch).formatValue(0.5), "0.50");
    EXPECT_EQ(SliderParam(pct).formatValue(50), "50.0");
    EXPECT_EQ(SliderParam(cont).formatValue(0.126), "0.13");
    EXPECT_EQ(SliderParam(make(20, 20, 20000, 1)).formatValue(440), "440");
    EXPECT_EQ(SliderParam(onOff).formatValue(1), "On");
    EXPECT_EQ(SliderParam(onOff).formatValue(7), "7") << "no such item: a number";
    EXPECT_EQ(SliderParam(key).formatValue(4), "E");
    EXPECT_EQ(SliderParam(make(0, 0, 3, 1, "a\t\tc")).itemNames().size(), 3u);

    const struct {
        const SliderDescriptor& d;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {onOff, "on", 1.0},
        {onOff, "OFF", 0.0},
        {key, "a#", 10.0},
        {pct, "abc", std::nullopt},
        {pct, "1e9", 100.0},
        {pct, "  42.5 %", 42.5},
        {pct, "-7", 0.0},
        {pitch, "-2 semitones", -2.0},
        {pitch, "+3", 3.0},
        {pitch, "", std::nullopt},
        {pitch, "nan", std::nullopt},
        {pitch, "--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SliderParam(c.d).parseValue(c.text), c.value) << c.text;
}

TEST(SliderParam, BuildsOnePerSliderAndFindsById) {
    SliderDescriptor sliders[] = {make(0, 0, 1, 1), make(0, 0, 1, 1)};
    sliders[1].index = 7;
    ProgramDescriptor d{"t", 2, 2, 1, 1, 1, sliders, 2, false, "", 16, false, false};
    const auto params = buildSliderParams(d);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(findSliderParam(params, 7), &params[1]);
    EXPECT_EQ(findSliderParam(params, 2), nullptr);
}

}  // namespace
}  // namespace jsfx::vst3
