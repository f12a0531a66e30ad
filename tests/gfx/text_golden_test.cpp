// Golden images of the text routine: each scene is drawn into a plain canvas (no pixel engine) and
// compared with the PNG of the same name in tests/gfx/golden/. KORVANTE_UPDATE_GOLDEN=1 writes the
// images instead (look at them before committing).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "gfx/png_file.h"
#include "gfx/text/fonts.h"
#include "gfx/text/text_routine.h"
#include "text_canvas.h"

namespace jsfx::text {
namespace {

using testing::Canvas;
using testing::Rgb;

const Rgb kPaper{246, 244, 238}, kInk{20, 24, 40}, kGrey{120, 124, 132}, kPanel{70, 76, 90}, kAmber{255, 196, 60},
    kRed{200, 40, 40};

std::filesystem::path goldenPath(const std::string& name) {
    return std::filesystem::path(KORVANTE_GOLDEN_DIR) / ("text_" + name + ".png");
}

// Draws `text` at (x, y) in face/size/style; returns where it ended.
TextResult draw(Canvas& canvas, Fonts& fonts, const char* face, int size, int style, std::string_view text, TextRect r,
                int flags = kNoClip) {
    fonts.define(0, face, size, style);
    fonts.select(0);
    return runText(fonts.currentFont(), text, r, flags, &canvas);
}

void checkGolden(const std::string& name, const Canvas& canvas) {
    pixel::Bitmap frame;
    ASSERT_TRUE(frame.resize(canvas.width(), canvas.height()));
    const pixel::Surface s = frame.surface();
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb c = canvas.at(x, y);
            s.row(y)[x] = pixel::argb(255, c.r, c.g, c.b);
        }
    const png::GoldenCheck check =
        png::checkGolden(frame, goldenPath(name), KORVANTE_GOLDEN_OUT);
    EXPECT_TRUE(check.matches) << check.message;
}

TEST(TextGolden, FacesAtSmallMiddleAndLargeSizes) {
    Canvas canvas(460, 214, kPaper);
    canvas.colour = kInk;
    Fonts fonts;
    fonts.settings = {0.95, 4};
    int y = 4;
    for (const char* face : {"Arial", "Futura"}) {
        for (const int size : {8, 12, 24}) {
            draw(canvas, fonts, face, size, 0, std::string(face) + " " + std::to_string(size) + ": Hamburgefonstiv AVAWTo 0123", {6, y, 0, 0});
            y += fonts.currentFont()->lineHeight() + 3;
        }
        draw(canvas, fonts, face, 24, kStyleBold, std::string(face) + " bold: Tuner 440 Hz", {6, y, 0, 0});
        y += fonts.currentFont()->lineHeight() + 8;
    }
    checkGolden("faces", canvas);
}

TEST(TextGolden, RussianSentence) {
    Canvas canvas(420, 96, kPaper);
    canvas.colour = kInk;
    Fonts fonts;
    fonts.settings = {0.95, 4};
    const char* sentence = "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
                           "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
                           "\xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 "
                           "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA";
    draw(canvas, fonts, "Arial", 16, 0, sentence, {6, 6, 0, 0});
    draw(canvas, fonts, "Futura", 16, 0, sentence, {6, 30, 0, 0});
    draw(canvas, fonts, "Arial", 16, kStyleBold | kStyleItalic, sentence, {6, 54, 0, 0});
    checkGolden("russian", canvas);
}

TEST(TextGolden, AlignmentFlagsInARectangle) {
    Canvas canvas(390, 240, kPaper);
    Fonts fonts;
    fonts.settings = {0.95, 4};
    const int flags[3][3] = {{0, kAlignCentre, kAlignRight},
                             {kAlignMiddle, kAlignCentre | kAlignMiddle, kAlignRight | kAlignMiddle},
                             {kAlignBottom, kAlignCentre | kAlignBottom, kAlignRight | kAlignBottom}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const TextRect r{6 + col * 128, 6 + row * 78, 6 + col * 128 + 120, 6 + row * 78 + 70};
            canvas.frame(r, kGrey);
            canvas.colour = kInk;
            draw(canvas, fonts, "Arial", 14, 0, "flags " + std::to_string(flags[row][col]), r, flags[row][col]);
        }
    }
    checkGolden("alignment", canvas);
}

TEST(TextGolden, ClippingAtTheRectangleEdge) {
    Canvas canvas(300, 120, kPaper);
    Fonts fonts;
    fonts.settings = {0.95, 4};
    const TextRect boxes[] = {{10, 10, 120, 40}, {150, 10, 290, 30}, {10, 60, 140, 110}, {160, 60, 290, 110}};
    for (const TextRect& r : boxes) canvas.frame({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, kGrey);
    canvas.colour = kInk;
    draw(canvas, fonts, "Arial", 24, 0, "Cut at the right", boxes[0], 0);
    draw(canvas, fonts, "Futura", 24, 0, "Cut below", boxes[1], 0);
    draw(canvas, fonts, "Arial", 24, 0, "Right aligned, cut at the left", boxes[2], kAlignRight | kAlignBottom);
    canvas.colour = kRed;
    draw(canvas, fonts, "Arial", 24, 0, "No clip flag", boxes[3], kNoClip | kAlignCentre);
    checkGolden("clipping", canvas);
}

TEST(TextGolden, StyleEffects) {
    Canvas canvas(420, 300, kPanel);
    canvas.colour = kAmber;
    Fonts fonts;
    fonts.settings = {0.95, 4};
    struct Row {
        const char* label;
        const char* face;
        int style;
    };
    const Row rows[] = {
        {"italic", "Arial", kStyleItalic},
        {"italic (slanted)", "Futura", kStyleItalic},
        {"underline", "Arial", kStyleUnderline},
        {"shadow", "Futura", kStyleShadow},
        {"outline", "Arial", kStyleOutline | kStyleBold},
        {"blur", "Arial", kStyleBlur},
        {"invert", "Futura", kStyleInvert},
        {"monochrome", "Arial", kStyleMonochrome},
        {"bold italic underline", "Arial", kStyleBold | kStyleItalic | kStyleUnderline},
    };
    int y = 4;
    for (const Row& row : rows) {
        draw(canvas, fonts, row.face, 22, row.style, std::string(row.face) + " " + row.label, {8, y, 0, 0});
        y += fonts.currentFont()->lineHeight() + 6;
    }
    checkGolden("effects", canvas);
}

TEST(TextGolden, VerticalText) {
    Canvas canvas(200, 220, kPaper);
    Fonts fonts;
    fonts.settings = {0.95, 4};
    const TextRect down{10, 10, 60, 210}, up{80, 10, 130, 210}, centred{140, 10, 190, 210};
    for (const TextRect& r : {down, up, centred}) canvas.frame(r, kGrey);
    canvas.colour = kInk;
    draw(canvas, fonts, "Arial", 20, kStyleVertical | kStyleUnderline, "Down the side", down, 0);
    draw(canvas, fonts, "Futura", 20, kStyleVerticalUp, "Up the side", up, kAlignBottom);
    canvas.colour = kRed;
    draw(canvas, fonts, "Arial", 16, kStyleVertical | kStyleBold, "Centred", centred, kAlignCentre | kAlignMiddle);
    checkGolden("vertical", canvas);
}

TEST(TextGolden, HardEdgesWithoutAntiAliasing) {
    Canvas canvas(300, 60, kPaper);
    canvas.colour = kInk;
    Fonts fonts;
    fonts.settings = {0.95, 3};
    draw(canvas, fonts, "Arial", 14, 0, "Quality 3: no anti-aliasing", {6, 6, 0, 0});
    draw(canvas, fonts, "Futura", 20, 0, "Futura 20 hard edges", {6, 28, 0, 0});
    for (const Rgb& p : canvas.pixels()) {
        const bool paper = p.r == kPaper.r && p.g == kPaper.g && p.b == kPaper.b;
        const bool ink = p.r == kInk.r && p.g == kInk.g && p.b == kInk.b;
        ASSERT_TRUE(paper || ink) << "a pixel between ink and paper";
    }
    checkGolden("hard_edges", canvas);
}

TEST(TextGolden, ReplacementsForBytesAndCharactersNoFaceHas) {
    using namespace std::string_literals;
    const std::string kHostile = "bad\xFF bytes\xE2\x82 nul\0x emoji \xF0\x9F\x98\x80 ok"s;
    Canvas canvas(360, 60, kPaper);
    canvas.colour = kInk;
    Fonts fonts;
    fonts.settings = {0.95, 4};
    draw(canvas, fonts, "Arial", 18, 0, kHostile, {6, 6, 0, 0});
    draw(canvas, fonts, "Futura", 18, 0, kHostile, {6, 32, 0, 0});
    checkGolden("replacements", canvas);
}

}  // namespace
}  // namespace jsfx::text
