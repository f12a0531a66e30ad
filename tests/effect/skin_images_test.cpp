// The skin images linked into the module: the table the program registers, the images' sizes and
// channel layouts, and the sprite regions the panel cuts out of the two sprite sheets.
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "effect/program/korvante_program.h"
#include "resources/skin_images.h"

namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t, void (*)(void*)> pixels{nullptr, stbi_image_free};

    std::uint8_t alpha(int x, int y) const { return pixels.get()[(y * width + x) * 4 + 3]; }
};

Decoded decodeRgba(const jsfx::EmbeddedImage& image) {
    Decoded d;
    int channels = 0;
    d.pixels.reset(stbi_load_from_memory(image.data, static_cast<int>(image.size), &d.width, &d.height,
                                         &channels, 4));
    return d;
}

// The byte after the PNG signature and IHDR header fields: bit depth at 24, colour type at 25.
int bitDepth(const jsfx::EmbeddedImage& image) { return image.data[24]; }
int colourType(const jsfx::EmbeddedImage& image) { return image.data[25]; }

TEST(SkinImages, TheProgramRegistersTheFourImagesInDeclarationOrder) {
    KORVANTE_Program program;
    ASSERT_EQ(program.imageCount, 4);
    const auto* table = static_cast<const jsfx::EmbeddedImage*>(program.imageTable);
    const char* names[] = {"KORVANTE Plate.png", "KORVANTE Parts.png", "KORVANTE Back.png",
                           "KORVANTE Back Parts.png"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i].id, i);
        EXPECT_EQ(std::string(table[i].name), names[i]);
        EXPECT_EQ(&table[i], &korvante::skinImages()[static_cast<std::size_t>(i)]);
    }
}

TEST(SkinImages, SizesAndChannelLayouts) {
    struct Expected {
        int width, height, colourType;  // PNG colour type 2 = RGB, 6 = RGBA
    };
    const Expected expected[] = {{1024, 1536, 2}, {600, 728, 6}, {1024, 1536, 2}, {440, 128, 6}};
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& image = korvante::skinImages()[i];
        SCOPED_TRACE(image.name);
        ASSERT_GT(image.size, 33u);
        const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        EXPECT_EQ(std::memcmp(image.data, signature, 8), 0);
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info_from_memory(image.data, static_cast<int>(image.size), &w, &h, &channels));
        EXPECT_EQ(w, expected[i].width);
        EXPECT_EQ(h, expected[i].height);
        EXPECT_EQ(colourType(image), expected[i].colourType);
        EXPECT_EQ(bitDepth(image), 8);
        const Decoded d = decodeRgba(image);
        EXPECT_TRUE(d.pixels) << stbi_failure_reason();
        total += image.size;
    }
    // The module carries them all; keep the four together modest.
    EXPECT_LT(total, 3u * 1024 * 1024);
}

struct Sprite {
    const char* what;
    int x, y, w, h;   // region on the sheet
    int px, py;       // a pixel inside the region where the part must be drawn
};

// Where the part must be: the pointer at the top of a knob (angle 0), the bat of a toggle, the
// lit LED of the effect-on overlay, the lower half of a pressed cap (its top rows are shared
// with knob layers on the sheet and stay clear).
const Sprite kFrontSprites[] = {
    {"PITCH multiply", 0, 400, 172, 172, 86, 34},
    {"PITCH additive", 0, 200, 172, 172, 86, 34},
    {"OCTAVE multiply", 172, 400, 116, 116, 58, 23},
    {"OCTAVE additive", 172, 200, 116, 116, 58, 23},
    {"LOW CUT multiply", 288, 400, 82, 82, 41, 16},
    {"LOW CUT additive", 288, 200, 82, 82, 41, 16},
    {"HIGH CUT multiply", 370, 400, 82, 82, 41, 16},
    {"HIGH CUT additive", 370, 200, 82, 82, 41, 16},
    {"STEP/FREE lever", 520, 0, 62, 48, 31, 24},
    {"TUNE/OCT up", 256, 0, 128, 128, 64, 22},
    {"TUNE/OCT down", 384, 0, 128, 128, 64, 106},
    {"PLAY/MIX up", 256, 600, 128, 128, 64, 22},
    {"PLAY/MIX down", 384, 600, 128, 128, 64, 106},
    {"effect-on overlay", 0, 0, 200, 200, 100, 24},
    {"pressed cap, on", 200, 460, 84, 84, 42, 72},
    {"pressed cap, off", 290, 460, 84, 84, 42, 72},
};

const Sprite kBackSprites[] = {
    {"MIX knob", 0, 0, 116, 116, 58, 23},
    {"V1 knob", 128, 0, 52, 52, 26, 10},
    {"V2 knob", 188, 0, 52, 52, 26, 10},
    {"V3 knob", 248, 0, 52, 52, 26, 10},
    {"DRY/WET knob", 308, 0, 52, 52, 26, 10},
    {"HARMONY switch", 376, 0, 47, 50, 23, 25},
    {"SPREAD switch", 376, 64, 55, 39, 27, 19},
};

void expectSprites(const jsfx::EmbeddedImage& sheet, const Sprite* sprites, std::size_t count) {
    const Decoded d = decodeRgba(sheet);
    ASSERT_TRUE(d.pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const Sprite& s = sprites[i];
        SCOPED_TRACE(s.what);
        ASSERT_LE(s.x + s.w, d.width);
        ASSERT_LE(s.y + s.h, d.height);
        EXPECT_GT(d.alpha(s.x + s.px, s.y + s.py), 200);
        // Corners transparent: the panel rotates and scales whole regions, so anything there would
        // show as a stray square around the part.
        for (int cy : {0, 1, s.h - 2, s.h - 1}) {
            for (int cx : {0, 1, s.w - 2, s.w - 1}) {
                EXPECT_EQ(d.alpha(s.x + cx, s.y + cy), 0) << "corner pixel " << cx << "," << cy;
            }
        }
    }
}

TEST(SkinImages, FrontSpritesAreDrawnWhereThePanelCutsThemAndClearAtTheCorners) {
    expectSprites(korvante::skinImages()[1], kFrontSprites, std::size(kFrontSprites));
}

TEST(SkinImages, BackSpritesAreDrawnWhereThePanelCutsThemAndClearAtTheCorners) {
    expectSprites(korvante::skinImages()[3], kBackSprites, std::size(kBackSprites));
}

}  // namespace
