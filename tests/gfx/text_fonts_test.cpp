#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "gfx/text/fonts.h"
#include "gfx/text/text_routine.h"

namespace jsfx::text {
namespace {

TEST(TextFonts, StyleFlagsAreTheArgumentsCharactersUpperCased) {
    struct Case {
        const char* name;
        double flags;
        int expected;
    };
    const Case cases[] = {
        {"'bi' = 25193 is bold italic", 25193, kStyleBold | kStyleItalic},
        {"'BI' upper case too", 'B' * 256 + 'I', kStyleBold | kStyleItalic},
        {"'x' is ignored", 'x', 0},
        {"'u'", 'u', kStyleUnderline},
        {"'sob' keeps every known one", ('s' * 256 + 'o') * 256 + 'b', kStyleShadow | kStyleOutline | kStyleBold},
        {"'rvm'", ('r' * 256 + 'v') * 256 + 'm', kStyleBlur | kStyleInvert | kStyleMonochrome},
        {"'z'", 'z', kStyleVertical},
        {"'y'", 'y', kStyleVerticalUp},
        {"zero", 0, 0},
        {"negative", -25193, 0},
        {"NaN", std::nan(""), 0},
        {"fraction truncates: 'b' + 0.9", 'b' + 0.9, kStyleBold},
        {"huge saturates to 0xFFFFFFFF (no letters)", 1e300, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(styleFromArgument(c.flags), c.expected) << c.name;
}

TEST(TextFonts, SizeBecomesACharacterHeightWithKAndACellHeightWithout) {
    const FontSettings k095{0.95, 4}, k0{0.0, 4};
    EXPECT_EQ(k095.heightFor(20), -19);
    EXPECT_EQ(k095.heightFor(14), -13);
    EXPECT_EQ(k095.heightFor(1), -1);
    EXPECT_EQ(k095.heightFor(0), -1);
    EXPECT_EQ(k095.heightFor(-30), -1);
    EXPECT_EQ(k095.heightFor(std::numeric_limits<int>::max()), -1000000000);
    EXPECT_EQ(k0.heightFor(20), 20);
    EXPECT_EQ((FontSettings{std::nan(""), 4}.heightFor(20)), 20);

    // The same size as a character height or as a cell: the cell is the taller font.
    Fonts withK, withoutK;
    withK.settings = k095;
    withoutK.settings = k0;
    withK.define(0, "Arial", 20, 0);
    withoutK.define(0, "Arial", 20, 0);
    ASSERT_TRUE(withK.select(0));
    ASSERT_TRUE(withoutK.select(0));
    EXPECT_EQ(withK.currentHeight(), 20);
    EXPECT_EQ(withoutK.currentHeight(), 20);
    // Liberation Sans has Arial's metrics: a 19-pixel em gives a 21-pixel cell; a 20-pixel cell is 20.
    EXPECT_EQ(withK.currentFont()->lineHeight(), 21);
    EXPECT_EQ(withoutK.currentFont()->lineHeight(), 20);
    EXPECT_FALSE((FontSettings{0.95, 3}.antialias()));
    EXPECT_TRUE((FontSettings{0.95, 4}.antialias()));
}

TEST(TextFonts, SlotsDefineSelectAndReportHeights) {
    Fonts fonts;
    fonts.settings = {0.95, 4};
    EXPECT_EQ(fonts.currentHeight(), 8);
    EXPECT_EQ(fonts.currentFont(), nullptr);

    fonts.define(0, "Arial", 14, 0);
    EXPECT_TRUE(fonts.select(0));
    EXPECT_EQ(fonts.current, 0);
    EXPECT_EQ(fonts.currentHeight(), 14);
    ASSERT_NE(fonts.currentFont(), nullptr);

    // Size 1 and size 0 both give height 1; the font still draws something.
    for (const int size : {1, 0, -5}) {
        fonts.define(1, "Arial", size, 0);
        EXPECT_TRUE(fonts.select(1));
        EXPECT_EQ(fonts.currentHeight(), 1) << size;
        EXPECT_GE(fonts.currentFont()->lineHeight(), 1) << size;
    }
    // A slot never defined and indices outside 0..127 select the built-in font.
    EXPECT_TRUE(fonts.select(5));
    EXPECT_EQ(fonts.current, Fonts::kBuiltin);
    EXPECT_EQ(fonts.currentHeight(), 8);
    EXPECT_TRUE(fonts.select(200));
    EXPECT_EQ(fonts.current, Fonts::kBuiltin);
    EXPECT_TRUE(fonts.select(-1));
    EXPECT_EQ(fonts.current, Fonts::kBuiltin);
    // Defining outside 0..127 does nothing.
    fonts.define(128, "Arial", 14, 0);
    fonts.define(-1, "Arial", 14, 0);
    EXPECT_TRUE(fonts.select(0));
    EXPECT_EQ(fonts.currentHeight(), 14);
}

TEST(TextFonts, TheSameDefinitionKeepsTheGlyphCache) {
    Fonts fonts;
    fonts.define(0, "Arial", 12, 0);
    fonts.select(0);
    GlyphCache* font = fonts.currentFont();
    const MaskView first = font->mask(font->glyph('A'));
    ASSERT_FALSE(first.empty());

    fonts.define(0, "Arial", 12, 0);
    fonts.select(0);
    EXPECT_EQ(fonts.currentFont(), font);
    EXPECT_EQ(font->mask(font->glyph('A')).pixels, first.pixels) << "cached mask kept";

    // A face name longer than 127 bytes compares by its first 127 bytes.
    const std::string longFace = std::string(127, 'q');
    fonts.define(2, longFace + "tail one", 12, 0);
    fonts.select(2);
    GlyphCache* longOne = fonts.currentFont();
    const MaskView m = longOne->mask(longOne->glyph('B'));
    fonts.define(2, longFace + "another tail", 12, 0);
    EXPECT_EQ(longOne->mask(longOne->glyph('B')).pixels, m.pixels);

    // A different size redefines the slot: new metrics.
    fonts.define(0, "Arial", 24, 0);
    fonts.select(0);
    EXPECT_EQ(fonts.currentHeight(), 24);
    EXPECT_GT(fonts.currentFont()->lineHeight(), 24);
}

// Defines slot `slot` as `face` at `size`, selects it and gives its glyphs.
GlyphCache* use(Fonts& fonts, int slot, const char* face, int size) {
    fonts.define(slot, face, size, 0);
    fonts.select(slot);
    return fonts.currentFont();
}

// A slot moved between sizes every frame gets its earlier glyphs back instead of rasterising them
// again, and they are the glyphs a fresh definition would make.
TEST(TextFonts, ASlotMovedBetweenSizesGetsItsEarlierGlyphsBack) {
    Fonts fonts;
    GlyphCache* twelve = use(fonts, 0, "Futura", 12);
    const MaskView first = twelve->mask(twelve->glyph('K'));
    ASSERT_FALSE(first.empty());

    EXPECT_NE(use(fonts, 0, "Futura", 20), twelve);
    EXPECT_EQ(fonts.currentHeight(), 20);
    ASSERT_EQ(use(fonts, 0, "Futura", 12), twelve);
    EXPECT_EQ(fonts.currentHeight(), 12);
    EXPECT_EQ(twelve->mask(twelve->glyph('K')).pixels, first.pixels) << "not rasterised again";

    // Another slot asking for the same definition gets them too; the same glyphs as a fresh font.
    use(fonts, 0, "Futura", 20);
    EXPECT_EQ(use(fonts, 5, "Futura", 12), twelve);
    Fonts fresh;
    GlyphCache* other = use(fresh, 0, "Futura", 12);
    const MaskView again = other->mask(other->glyph('K'));
    ASSERT_EQ(again.box.w * again.box.h, first.box.w * first.box.h);
    EXPECT_TRUE(std::equal(first.pixels, first.pixels + first.box.w * first.box.h, again.pixels));

    // Glyphs made under other settings are not handed out.
    use(fonts, 5, "Futura", 20);
    fonts.settings.quality = 3;  // no anti-aliasing
    EXPECT_NE(use(fonts, 5, "Futura", 12), twelve);
}

TEST(TextFonts, FacesAndStylesPickDifferentTypefaces) {
    // The width of one word tells the typefaces apart.
    const auto width = [](const char* face, int style) {
        Fonts fonts;
        fonts.define(0, face, 40, style);
        fonts.select(0);
        return runText(fonts.currentFont(), "Hamburgefonstiv", {}, 0, nullptr).width;
    };
    const int arial = width("Arial", 0), arialBold = width("Arial", kStyleBold);
    const int futura = width("Futura", 0), futuraBold = width("futura", kStyleBold);
    EXPECT_NE(arial, futura);
    EXPECT_GT(arialBold, arial);
    EXPECT_GT(futuraBold, futura);
    EXPECT_EQ(width("", 0), arial) << "no face name: Liberation Sans";
    EXPECT_EQ(width("Comic Sans MS", 0), arial) << "any other face: Liberation Sans";
}

}  // namespace
}  // namespace jsfx::text
