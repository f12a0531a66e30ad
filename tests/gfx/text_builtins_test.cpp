#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "gfx/gfx.h"
#include "gfx/pixel/draw.h"
#include "gfx/text/fonts.h"
#include "gfx/text/text_builtins.h"
#include "gfx/text/text_routine.h"
#include "runtime/test_program.h"

namespace jsfx::builtin {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A program with a drawing surface of 200 × 100 after one frame start; user strings 0.. hold text.
struct TextCalls : ::testing::Test {
    TextCalls() {
        p.drawContext = &gfx;
        gfx.fonts.settings = {0.95, 4};
        p.b.gfx_clear.value = 0;
        gfx.beginFrame(p, 200, 100, 1.0);
    }
    double str(const std::string& text) {
        const double number = next++;
        *p.strings.write(number) = text;
        return number;
    }
    // Width and height of a text with the current font.
    std::pair<double, double> measured(const std::string& text) {
        double w = -1, h = -1;
        gfx_measurestr(p, str(text), w, h);
        return {w, h};
    }
    // The columns of the framebuffer that hold anything but the background.
    std::pair<int, int> inkColumns() {
        int first = -1, last = -1;
        const pixel::Surface s = gfx.framebuffer().surface();
        for (int x = 0; x < s.width; ++x)
            for (int y = 0; y < s.height; ++y)
                if ((pixel::getPixel(s, x, y) & 0xffffffu) != 0) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }
    void clearFrame() { pixel::clear(gfx.framebuffer().surface(), 0); }

    test::TestProgram p{1024};
    Gfx gfx;
    int next = 0;
};

TEST_F(TextCalls, SetFontSlotsFallbacksAndHeights) {
    const double arial = str("Arial"), empty = str("");
    struct Step {
        const char* what;
        std::vector<double> args;
        double result;
        int current;  // slot index, -1 built-in
        double texth;
    };
    const std::vector<Step> steps = {
        {"define slot 1", {1, arial, 14}, 1, 0, 14},
        {"select slot 0 (built-in)", {0}, 1, -1, 8},
        {"select slot 1 alone", {1}, 1, 0, 14},
        {"200 is no slot", {200}, 1, -1, 8},
        {"1.9 floors to slot 1", {1.9, arial, 20}, 1, 0, 20},
        {"empty face is Arial", {2, empty, 12}, 1, 1, 12},
        {"size 1 gives height 1", {3, arial, 1}, 1, 2, 1},
        {"size 0 gives height 1", {3, arial, 0}, 1, 2, 1},
        {"size 0.9 truncates to 0", {3, arial, 0.9}, 1, 2, 1},
        {"no size is 10", {4, arial}, 1, 3, 10},
        {"slot never defined", {100}, 1, -1, 8},
        {"no arguments", {}, 1, -1, 8},
        {"NaN", {kNaN, arial, 12}, 1, -1, 8},
        {"128 is the last slot", {128, arial, 9}, 1, 127, 9},
        {"129 is not", {129, arial, 9}, 1, -1, 8},
        {"-1 is not", {-1, arial, 9}, 1, -1, 8},
        {"size 1e9", {5, arial, 1e9}, 1, 4, 1e9},
        {"size NaN", {5, arial, kNaN}, 1, 4, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(gfx_setfont(p, s.args), s.result) << s.what;
        EXPECT_EQ(gfx.fonts.current, s.current) << s.what;
        EXPECT_EQ(p.b.gfx_texth.value, s.texth) << s.what;
    }
    // The empty face and a string that does not exist both stand for Arial.
    gfx_setfont(p, {6, arial, 12});
    const auto arialSize = measured("Hamburgefonstiv");
    gfx_setfont(p, {2});
    EXPECT_EQ(measured("Hamburgefonstiv"), arialSize);
    gfx_setfont(p, {7, 5000, 12});
    EXPECT_EQ(measured("Hamburgefonstiv"), arialSize);
}

TEST_F(TextCalls, FlagBytesChooseTheFace) {
    const double arial = str("Arial");
    const auto widthWith = [&](double flags) {
        gfx_setfont(p, {1, arial, 30, flags});
        return measured("Hamburgefonstiv").first;
    };
    text::Fonts reference;
    reference.settings = gfx.fonts.settings;
    reference.define(0, "Arial", 30, text::kStyleBold | text::kStyleItalic);
    reference.select(0);
    const double boldItalic = text::runText(reference.currentFont(), "Hamburgefonstiv", {}, 0, nullptr).width;
    EXPECT_EQ(widthWith(25193), boldItalic) << "'bi'";
    EXPECT_EQ(widthWith('x'), widthWith(0)) << "'x' is ignored";
    EXPECT_GT(widthWith('b'), widthWith(0));
}

TEST_F(TextCalls, KDecidesWhetherTheSizeIsACharacterOrACellHeight) {
    const double arial = str("Arial");
    gfx_setfont(p, {1, arial, 20});
    EXPECT_EQ(measured("x").second, 21) << "a 19-pixel character height: a 21-pixel line";
    gfx.fonts.settings.k = 0;
    gfx_setfont(p, {2, arial, 20});
    EXPECT_EQ(measured("x").second, 20) << "a 20-pixel cell";
    EXPECT_EQ(p.b.gfx_texth.value, 20);
}

TEST_F(TextCalls, DrawStrMovesToTheLastLine) {
    gfx_setfont(p, {1, str("Arial"), 20});
    const double xyz = measured("xyz").first;
    const double lineHeight = measured("x").second;
    p.b.gfx_x.value = 10.7;
    p.b.gfx_y.value = 5.2;
    const double text = str("ab\nxyz");
    EXPECT_EQ(gfx_drawstr(p, {text}), text);
    EXPECT_EQ(p.b.gfx_x.value, 10 + xyz);
    EXPECT_EQ(p.b.gfx_y.value, 5 + lineHeight);
    EXPECT_GE(inkColumns().first, 10);

    // Empty text and a missing destination leave everything.
    p.b.gfx_x.value = 3;
    p.b.gfx_y.value = 4;
    gfx_drawstr(p, {str("")});
    EXPECT_EQ(p.b.gfx_x.value, 3);
    p.b.gfx_dest.value = -2;
    gfx_drawstr(p, {text});
    EXPECT_EQ(p.b.gfx_x.value, 3);
    EXPECT_EQ(p.b.gfx_y.value, 4);
}

TEST_F(TextCalls, AlignmentNeedsAllFourArguments) {
    gfx_setfont(p, {1, str("Arial"), 14});
    const double text = str("centre");
    const double width = measured("centre").first;

    p.b.gfx_x.value = 20;
    p.b.gfx_y.value = 10;
    gfx_drawstr(p, {text, 1, 100, 30});
    const auto centred = inkColumns();
    const int left = 20 + (80 - static_cast<int>(width)) / 2;
    EXPECT_GE(centred.first, left - 1);
    EXPECT_LE(centred.second, left + static_cast<int>(width));
    EXPECT_GT(centred.first, 25);

    // With two or three arguments the flags do nothing: the text starts at gfx_x.
    for (const std::vector<double>& args : {std::vector<double>{text, 1}, std::vector<double>{text, 1, 100}}) {
        clearFrame();
        p.b.gfx_x.value = 20;
        gfx_drawstr(p, args);
        const auto plain = inkColumns();
        EXPECT_GE(plain.first, 20);
        EXPECT_LT(plain.first, 23) << args.size();
    }
}

TEST_F(TextCalls, BuiltInFontMeasurements) {
    gfx_setfont(p, {0});
    EXPECT_EQ(measured("abc"), (std::pair<double, double>{24, 8}));
    EXPECT_EQ(measured("a\tb"), (std::pair<double, double>{56, 8}));
    EXPECT_EQ(measured("   "), (std::pair<double, double>{0, 0}));
    EXPECT_EQ(measured(""), (std::pair<double, double>{-1, -1})) << "empty text leaves w and h";
    double w = -1, h = -1;
    gfx_measurestr(p, 5000, w, h);
    EXPECT_EQ(w, 96) << "a missing string measures as <bad string>";
    EXPECT_EQ(h, 8);
    p.b.gfx_dest.value = 1024;
    w = h = -1;
    gfx_measurestr(p, str("abc"), w, h);
    EXPECT_EQ(w, -1) << "no destination leaves w and h";
}

TEST_F(TextCalls, DrawNumberDigits) {
    EXPECT_EQ(formatNumber(3.14159, 2), "3.14");
    EXPECT_EQ(formatNumber(3.14159, 20), "3.1415899999999999");
    EXPECT_EQ(formatNumber(3.14159, -1), "3");
    EXPECT_EQ(formatNumber(2.5, 0.4), "2") << "0.4 rounds to no decimals";
    EXPECT_EQ(formatNumber(1, 0.5), "1.0");
    EXPECT_EQ(formatNumber(1e300, 16).size(), 318u);
    EXPECT_EQ(formatNumber(-0.25, kNaN), "-0");

    gfx_setfont(p, {0});
    p.b.gfx_x.value = 10;
    p.b.gfx_y.value = 20;
    EXPECT_EQ(gfx_drawnumber(p, 3.14159, 2), 3.14159);
    EXPECT_EQ(p.b.gfx_x.value, 10 + 4 * 8);
    EXPECT_EQ(p.b.gfx_y.value, 20);
}

TEST_F(TextCalls, NothingWithoutASurface) {
    p.drawContext = nullptr;
    const double text = str("abc");
    EXPECT_EQ(gfx_setfont(p, {1, str("Arial"), 12}), 0);
    EXPECT_EQ(gfx_drawstr(p, {text}), text);
    double w = -1, h = -1;
    EXPECT_EQ(gfx_measurestr(p, text, w, h), text);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(gfx_drawnumber(p, 7, 1), 7);
}

TEST_F(TextCalls, HostileArgumentsStayBounded) {
    std::mt19937 random(99);
    std::string noise(100000, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    const double hostile = str(noise), arial = str("Arial");
    for (const double size : {1e9, kNaN, -1e300, 1e300, 3.0}) {
        EXPECT_EQ(gfx_setfont(p, {1, arial, size, 1e300}), 1);
        for (const double x : {0.0, kNaN, -1e300, 1e300, 190.0}) {
            p.b.gfx_x.value = x;
            p.b.gfx_y.value = x;
            gfx_drawstr(p, {hostile});
            gfx_drawstr(p, {hostile, 15, 1e300, kNaN});
            gfx_drawnumber(p, kNaN, 1e300);
            double w = 0, h = 0;
            gfx_measurestr(p, hostile, w, h);
            EXPECT_GE(w, 0);
        }
    }
    gfx_setfont(p, {0});
    p.b.gfx_x.value = -1e300;
    gfx_drawstr(p, {hostile, 2, 2147483647.0, -2147483648.0});
}

}  // namespace
}  // namespace jsfx::builtin
