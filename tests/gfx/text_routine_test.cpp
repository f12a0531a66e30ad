#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "gfx/text/fonts.h"
#include "gfx/text/text_routine.h"
#include "text_canvas.h"

namespace jsfx::text {
namespace {

using testing::Canvas;

TextResult measure(GlyphCache* font, std::string_view text) { return runText(font, text, {}, 0, nullptr); }

struct Arial20 : ::testing::Test {
    Arial20() {
        fonts.settings = {0.95, 4};
        fonts.define(0, "Arial", 20, 0);
        fonts.select(0);
        font = fonts.currentFont();
    }
    Fonts fonts;
    GlyphCache* font = nullptr;
};

TEST(TextBuiltinFont, MeasuresCellsTabsAndLines) {
    struct Case {
        const char* text;
        int width, height;
    };
    const Case cases[] = {
        {"abc", 24, 8},       {"a\tb", 56, 8},        {"   ", 0, 0},      {"\t\t", 0, 0},
        {"ab\ncd", 16, 16},   {"abcd\nx", 32, 16},    {"ab\n", 16, 8},   {"ab\n\n", 16, 8},
        {"abc\rx", 24, 8},    {"x\n\ny", 8, 24},      {" a", 16, 8},
    };
    for (const Case& c : cases) {
        const TextResult r = measure(nullptr, c.text);
        EXPECT_EQ(r.width, c.width) << c.text;
        EXPECT_EQ(r.height, c.height) << c.text;
    }
}

TEST(TextBuiltinFont, DrawsCellsAndLeavesThePosition) {
    Canvas canvas(200, 100, {});
    const TextResult r = runText(nullptr, "ab\ncd", {10, 20, 0, 0}, kNoClip, &canvas);
    ASSERT_EQ(canvas.cells.size(), 4u);
    EXPECT_EQ(canvas.cells[0].x, 10);
    EXPECT_EQ(canvas.cells[1].x, 18);
    EXPECT_EQ(canvas.cells[2].x, 10);
    EXPECT_EQ(canvas.cells[2].y, 28);
    EXPECT_EQ(canvas.cells[3].c, 'd');
    EXPECT_EQ(r.endX, 26);
    EXPECT_EQ(r.lastTop, 28);
}

TEST(TextBuiltinFont, AlignsTheWholeBlockAndClipsToTheRectangle) {
    struct Case {
        int flags;
        int x, y;  // first cell
    };
    // "abc" is 24 × 8 in the rectangle (10, 20)-(110, 60): 100 × 40.
    const Case cases[] = {
        {0, 10, 20}, {kAlignCentre, 10 + 50 - 12, 20}, {kAlignRight, 10 + 100 - 24, 20},
        {kAlignMiddle, 10, 20 + 20 - 4}, {kAlignBottom, 10, 20 + 40 - 8},
        {kAlignCentre | kAlignMiddle, 48, 36}, {kAlignRight | kAlignBottom | kNoClip, 86, 52},
    };
    for (const Case& c : cases) {
        Canvas canvas(200, 100, {});
        runText(nullptr, "abc", {10, 20, 110, 60}, c.flags, &canvas);
        ASSERT_EQ(canvas.cells.size(), 3u) << c.flags;
        EXPECT_EQ(canvas.cells[0].x, c.x) << c.flags;
        EXPECT_EQ(canvas.cells[0].y, c.y) << c.flags;
    }
    // Cells outside the rectangle are not drawn; with no-clip they are.
    Canvas clipped(200, 100, {}), unclipped(200, 100, {});
    runText(nullptr, "abcdefgh", {10, 20, 34, 60}, 0, &clipped);
    runText(nullptr, "abcdefgh", {10, 20, 34, 60}, kNoClip, &unclipped);
    EXPECT_EQ(clipped.cells.size(), 3u);
    EXPECT_EQ(unclipped.cells.size(), 8u);
    ASSERT_FALSE(clipped.clips.empty());
    EXPECT_EQ(clipped.clips.back().right, 34);

    // An empty rectangle draws nothing and leaves the position as it was.
    Canvas empty(200, 100, {});
    const TextResult r = runText(nullptr, "abc", {50, 20, 50, 60}, 0, &empty);
    EXPECT_TRUE(empty.cells.empty());
    EXPECT_EQ(r.endX, 50);
    EXPECT_EQ(r.lastTop, 20);
}

TEST_F(Arial20, TwoLinesMoveToTheSecondLine) {
    const int ab = measure(font, "ab").width, xyz = measure(font, "xyz").width;
    ASSERT_GT(ab, 0);
    const TextResult m = measure(font, "ab\nxyz");
    EXPECT_EQ(m.width, std::max(ab, xyz));
    EXPECT_EQ(m.height, 2 * font->lineHeight());

    Canvas canvas(200, 100, {});
    const TextResult r = runText(font, "ab\nxyz", {10, 7, 0, 0}, kNoClip, &canvas);
    EXPECT_EQ(r.endX, 10 + xyz);
    EXPECT_EQ(r.lastTop, 7 + font->lineHeight());

    // An empty line still counts one line; a final newline starts none.
    EXPECT_EQ(measure(font, "ab\n\nxyz").height, 3 * font->lineHeight());
    EXPECT_EQ(measure(font, "ab\n").height, font->lineHeight());
    EXPECT_EQ(measure(font, "\n").height, font->lineHeight());
}

TEST_F(Arial20, AlignsEachLineInTheRectangle) {
    fonts.define(1, "Arial", 20, kStyleUnderline);  // the underline shows where each line starts
    fonts.select(1);
    GlyphCache* underlined = fonts.currentFont();
    const int ab = measure(underlined, "ab").width, wide = measure(underlined, "abcdef").width;
    const int h = underlined->lineHeight();
    struct Case {
        int flags;
        int x1, x2;  // line starts
        int top;     // top of the first line
    };
    const Case cases[] = {
        {0, 10, 10, 5},
        {kAlignCentre, 10 + (90 - ab) / 2, 10 + (90 - wide) / 2, 5},
        {kAlignRight, 100 - ab, 100 - wide, 5},
        {kAlignBottom, 10, 10, 95 - h},
        {kAlignMiddle, 10, 10, 5 + (90 - h) / 2},
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 120, {});
        runText(underlined, "ab\nabcdef", {10, 5, 100, 95}, c.flags, &canvas);
        ASSERT_EQ(canvas.solids.size(), 2u) << c.flags;
        EXPECT_EQ(canvas.solids[0].x, c.x1) << c.flags;
        EXPECT_EQ(canvas.solids[1].x, c.x2) << c.flags;
        EXPECT_EQ(canvas.solids[0].w, ab) << c.flags;
        EXPECT_GT(canvas.solids[0].y, c.top + underlined->ascent() - 1) << c.flags;
        EXPECT_LT(canvas.solids[0].y, c.top + h) << c.flags;
    }
}

TEST_F(Arial20, VerticalLinesTakeTheLineHeightAcrossAndTheirLengthDown) {
    const int length = measure(font, "Tuner").width;
    for (const int style : {int(kStyleVertical), int(kStyleVerticalUp)}) {
        fonts.define(1, "Arial", 20, style);
        fonts.select(1);
        GlyphCache* vertical = fonts.currentFont();
        const TextResult m = measure(vertical, "Tuner");
        EXPECT_EQ(m.width, vertical->lineHeight()) << style;
        EXPECT_EQ(m.height, length) << style;
        // Every glyph lands inside the column the line takes.
        Canvas canvas(100, 200, {});
        const TextResult r = runText(vertical, "Tuner", {30, 40, 0, 0}, kNoClip, &canvas);
        EXPECT_EQ(r.endX, 30 + vertical->lineHeight()) << style;
        EXPECT_FALSE(canvas.inkOutside({30, 39, 30 + vertical->lineHeight(), 41 + length}, {})) << style;
        EXPECT_TRUE(canvas.inkOutside({0, 0, 0, 0}, {})) << style;
    }
}

TEST_F(Arial20, ClipsToTheRectangleUnlessToldNotTo) {
    const std::string text = "Clipped text that runs on";
    const TextRect box{20, 10, 80, 25};  // lower than a line, narrower than the text
    Canvas clipped(200, 60, {}), unclipped(200, 60, {});
    runText(font, text, box, 0, &clipped);
    runText(font, text, box, kNoClip, &unclipped);
    EXPECT_FALSE(clipped.inkOutside(box, {}));
    EXPECT_TRUE(unclipped.inkOutside(box, {}));
    // Glyphs wholly outside the rectangle are not even asked for.
    for (const Canvas::Call& m : clipped.masks) EXPECT_LT(m.x, box.right);
    EXPECT_LT(clipped.masks.size(), unclipped.masks.size());
}

TEST_F(Arial20, KerningTightensPairsTheFontKerns) {
    // Liberation Sans kerns "AV"; "AV" is narrower than "A" plus "V".
    EXPECT_LT(measure(font, "AV").width, measure(font, "A").width + measure(font, "V").width);
    EXPECT_EQ(measure(font, "AH").width, measure(font, "A").width + measure(font, "H").width);
}

TEST_F(Arial20, CyrillicAndReplacementsDrawGlyphsNeverNothing) {
    for (const char* face : {"Arial", "Futura"}) {
        fonts.define(3, face, 20, 0);
        fonts.select(3);
        GlyphCache* f = fonts.currentFont();
        const auto visible = [f](std::string_view text) {
            Canvas canvas(300, 40, {});
            runText(f, text, {0, 0, 0, 0}, kNoClip, &canvas);
            return canvas.inkOutside({0, 0, 0, 0}, {});
        };
        EXPECT_TRUE(visible("\xD0\x96")) << face << ": Cyrillic capital Zhe";
        EXPECT_TRUE(visible("\xFF")) << face << ": an invalid byte draws a replacement";
        EXPECT_TRUE(visible("\xF0\x9F\x98\x80")) << face << ": a code point neither face has";
        EXPECT_FALSE(visible(std::string("\0\t\r", 3))) << face << ": control characters draw nothing";
        EXPECT_EQ(measure(f, std::string("\0", 1)).width, 0) << face;
        EXPECT_GT(measure(f, "\xFF").width, 0) << face;
    }
}

TEST(TextHostile, HugeTextSizesAndBytesStayBounded) {
    std::mt19937 random(12345);
    std::string noiseBytes(100000, '\0');
    for (char& c : noiseBytes) c = static_cast<char>(random() & 0xFF);
    const std::string noise = noiseBytes, longLine(100000, 'W');

    Fonts fonts;
    fonts.settings = {0.95, 4};
    for (const int size : {1000000000, 0, -7, 2147483647}) {
        fonts.define(0, "Arial", size, kStyleBold | kStyleShadow);
        ASSERT_TRUE(fonts.select(0));
        GlyphCache* f = fonts.currentFont();
        EXPECT_LE(f->lineHeight(), 4 * GlyphCache::kMaxEmPixels) << size;
        Canvas canvas(64, 48, {});
        for (const std::string* text : {&noise, &longLine}) {
            const TextResult m = runText(f, *text, {}, 0, nullptr);
            EXPECT_GE(m.width, 0);
            EXPECT_GE(m.height, 0);
            runText(f, *text, {-5, -5, 40, 40}, kAlignRight | kAlignBottom, &canvas);
            runText(f, *text, {1999999999, 1999999999, 2147483647, 2147483647}, kAlignCentre, &canvas);
            runText(nullptr, *text, {-2147483647 - 1, 0, 2147483647, 2147483647}, kAlignCentre, &canvas);
        }
        // At the largest sizes drawing rasterises only the few glyphs that can be seen.
        if (size >= 1000000000) {
            EXPECT_LE(canvas.masks.size(), 100u) << size;
        }
    }
}

}  // namespace
}  // namespace jsfx::text
