// Every blend mode against hand-computed pixels, at full and half opacity, alpha byte included; and the
// source's alpha scaling a blit's weight.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "gfx/pixel/blend.h"
#include "gfx/pixel/draw.h"
#include "pixel_canvas.h"

namespace jsfx::pixel {
namespace {

using testing::Canvas;

constexpr Pixel kDest = argb(0x80, 200, 100, 50);
constexpr Pixel kSource = argb(0xff, 100, 150, 250);

struct BlendCase {
    const char* name;
    int mode;
    float opacity;
    Pixel dest, source, expected;
};

std::string hex(Pixel p) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", p);
    return text;
}

TEST(PixelBlend, EveryModeMatchesHandComputedPixels) {
    const BlendCase cases[] = {
        {"copy 1", kCopy, 1.0f, kDest, kSource, kSource},
        {"copy 0.5", kCopy, 0.5f, kDest, kSource, argb(192, 150, 125, 150)},
        {"add 1", kAdd, 1.0f, kDest, kSource, argb(255, 255, 250, 255)},
        {"add 0.5", kAdd, 0.5f, kDest, kSource, argb(255, 250, 175, 175)},
        {"dodge 1", kDodge, 1.0f, kDest, kSource, argb(255, 255, 241, 255)},
        {"dodge 0.5", kDodge, 0.5f, kDest, kSource, argb(191, 227, 170, 152)},
        {"dodge keeps black", kDodge, 1.0f, argb(0, 0, 0, 0), kSource, argb(0, 0, 0, 0)},
        {"multiply 1", kMultiply, 1.0f, kDest, kSource, argb(128, 78, 59, 49)},
        {"multiply 0.5", kMultiply, 0.5f, kDest, kSource, argb(128, 139, 80, 50)},
        {"multiply by white", kMultiply, 1.0f, kDest, 0xffffffffu, kDest},
        {"overlay 1", kOverlay, 1.0f, kDest, kSource, argb(255, 189, 117, 98)},
        {"overlay 0.5", kOverlay, 0.5f, kDest, kSource, argb(191, 195, 108, 74)},
        // Red turned by green's hue (a third of a turn) becomes green.
        {"hsv hue turn", kHsvAdjust, 1.0f, argb(0x80, 255, 0, 0), argb(255, 0, 255, 0), argb(255, 0, 255, 0)},
        {"hsv neutral", kHsvAdjust, 1.0f, kDest, argb(255, 128, 64, 64), argb(255, 200, 100, 50)},
        {"hsv value halved", kHsvAdjust, 1.0f, kDest, argb(255, 64, 32, 32), argb(255, 100, 50, 25)},
        {"hsv desaturate 0.5", kHsvAdjust, 0.5f, kDest, argb(255, 128, 128, 128), argb(191, 200, 150, 125)},
        // The alpha-write rule: a copy with a transparent colour makes the pixel transparent.
        {"copy writes alpha 0", kCopy, 1.0f, argb(255, 1, 2, 3), argb(0, 9, 8, 7), argb(0, 9, 8, 7)},
        {"opacity above 1", kCopy, 7.0f, kDest, kSource, kSource},
        {"opacity 0", kAdd, 0.0f, kDest, kSource, kDest},
        {"opacity NaN", kCopy, std::numeric_limits<float>::quiet_NaN(), kDest, kSource, kDest},
        {"unknown blend is copy", 9, 1.0f, kDest, kSource, kSource},
    };
    for (const BlendCase& c : cases) {
        // Point, rectangle and blit take the same path to the combine.
        Canvas canvas(3, 1, c.dest);
        putPixel(canvas.surface, 0, 0, c.source, c.opacity, c.mode);
        fillRect(canvas.surface, 1, 0, 1, 1, Paint{c.source, c.opacity, c.mode});
        Canvas source(1, 1, c.source);
        scaledBlit(canvas.surface, source.surface, 2, 0, 1, 1, 0, 0, 1, 1, c.opacity, c.mode);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(hex(canvas.at(x, 0)), hex(c.expected)) << c.name << ", pixel " << x;
    }
}

TEST(PixelBlend, RowsOfOneColourCombineLikeSinglePixels) {
    // Filled rows take a faster path than single pixels; every weight must give the same bytes.
    std::mt19937 random(7);
    for (int k = 1; k <= 256; ++k) {
        for (int mode : {kCopy, kAdd, kMultiply}) {
            const Pixel colour = random();
            Canvas row(37, 1), single(37, 1);
            for (int x = 0; x < 37; ++x) {
                const Pixel p = x < 3 ? colour ^ (0x01010101u * static_cast<unsigned>(x)) : random();
                putPixel(row.surface, x, 0, p, 1.0f, kCopy);
                putPixel(single.surface, x, 0, p, 1.0f, kCopy);
            }
            const float opacity = static_cast<float>(k) / 256.0f;
            fillRect(row.surface, 0, 0, 37, 1, Paint{colour, opacity, mode});
            for (int x = 0; x < 37; ++x) {
                putPixel(single.surface, x, 0, colour, opacity, mode);
                ASSERT_EQ(hex(row.at(x, 0)), hex(single.at(x, 0))) << "k " << k << ", mode " << mode << ", x " << x;
            }
        }
    }
}

TEST(PixelBlend, SamplesWithTheirAlphaCombineLikeSinglePixels) {
    // Kept blit samples blended with their alpha take a four-pixel path in copy, add and multiply; every
    // weight and every alpha must give the bytes of the single-pixel rule. 259 pixels: every alpha, and a
    // tail of three.
    std::mt19937 random(11);
    constexpr int kCount = 259;
    for (const int mode : {kCopy, kAdd, kMultiply}) {
        for (int k = 1; k <= 256; ++k) {
            Canvas row(kCount, 1), samples(kCount, 1), before(kCount, 1);
            for (int x = 0; x < kCount; ++x) {
                before.surface.row(0)[x] = row.surface.row(0)[x] = random();
                samples.surface.row(0)[x] = (random() & 0x00ffffffu) | static_cast<Pixel>(x % 256) << 24;
            }
            blendSamples(row.surface, Box{0, 0, kCount, 1}, samples.surface, {}, static_cast<float>(k) / 256.0f,
                         mode | kBlitUseAlpha);
            for (int x = 0; x < kCount; ++x) {
                const Pixel s = samples.at(x, 0);
                Pixel expected = 0;
                blend::dispatchBlend(mode, [&](auto b) {
                    expected = decltype(b)::apply(before.at(x, 0), s, blend::withAlpha(k, s >> 24));
                });
                ASSERT_EQ(hex(row.at(x, 0)), hex(expected)) << "mode " << mode << ", k " << k << ", alpha " << (s >> 24);
            }
        }
    }
}

TEST(PixelBlend, UseAlphaScalesTheWeightBySourceAlpha) {
    const Pixel half = argb(128, 100, 150, 250);
    const Pixel under = argb(255, 200, 100, 50);
    struct Case {
        const char* name;
        Pixel source;
        float opacity;
        int mode;
        Pixel expected;
    } cases[] = {
        {"alpha 128", half, 1.0f, kCopy | kBlitUseAlpha, argb(191, 149, 126, 151)},
        {"alpha 128, opacity 0.5", half, 0.5f, kCopy | kBlitUseAlpha, argb(223, 175, 113, 100)},
        {"without the flag alpha is just a channel", half, 1.0f, kCopy, half},
        {"alpha 0 leaves the pixel", argb(0, 1, 2, 3), 1.0f, kCopy | kBlitUseAlpha, under},
        {"alpha 255 copies", argb(255, 1, 2, 3), 1.0f, kCopy | kBlitUseAlpha, argb(255, 1, 2, 3)},
        {"add with alpha 128", half, 1.0f, kAdd | kBlitUseAlpha, argb(255, 250, 175, 175)},
    };
    for (const Case& c : cases) {
        for (int filter : {0, kBlitFilterBilinear}) {
            Canvas canvas(1, 1, under);
            Canvas source(1, 1, c.source);
            scaledBlit(canvas.surface, source.surface, 0, 0, 1, 1, 0, 0, 1, 1, c.opacity, c.mode | filter);
            EXPECT_EQ(hex(canvas.at(0, 0)), hex(c.expected)) << c.name << (filter ? ", bilinear" : "");
            Canvas turned(1, 1, under);
            rotatedBlit(turned.surface, source.surface, 0, 0, 1, 1, 0, 0, 1, 1, 3.14159265f, true, c.opacity,
                        c.mode | filter, 0, 0);
            EXPECT_EQ(hex(turned.at(0, 0)), hex(c.expected)) << c.name << ", rotated" << (filter ? ", bilinear" : "");
        }
    }
}

}  // namespace
}  // namespace jsfx::pixel
