// Scaled and rotated blits: footprints, nearest against bilinear, mirroring, fractional source
// rectangles, rotation by a quarter turn, clipping to the source and edges of transparent sprites.
#include <gtest/gtest.h>

#include <initializer_list>
#include <numbers>

#include "gfx/pixel/draw.h"
#include "pixel_canvas.h"

namespace jsfx::pixel {
namespace {

using testing::Canvas;

constexpr int kBilinear = kBlitFilterBilinear;

// An opaque source whose pixels all differ: red = x, green = y.
struct Pattern : Canvas {
    Pattern(int w, int h) : Canvas(w, h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                putPixel(surface, x, y, argb(255, static_cast<unsigned>(x), static_cast<unsigned>(y), 7), 1.0f, kCopy);
    }
};

TEST(PixelBlit, DoubleSizeCoversTwiceTheFootprint) {
    Pattern source(100, 50);
    for (int mode : std::initializer_list<int>{kCopy, kCopy | kBilinear | kBlitUseAlpha}) {
        Canvas canvas(300, 200, 0, 2);
        scaledBlit(canvas.surface, source.surface, 10, 20, 200, 100, 0, 0, 100, 50, 1.0f, mode);
        int inside = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const bool lit = canvas.at(x, y) != 0;
                const bool within = x >= 10 && x < 210 && y >= 20 && y < 120;
                inside += lit && within, outside += lit && !within;
            }
        EXPECT_EQ(inside, 200 * 100) << mode;
        EXPECT_EQ(outside, 0) << mode;
        EXPECT_TRUE(canvas.guardIntact());
        if (mode == kCopy) {
            // Nearest: every 2 × 2 block is one source pixel.
            EXPECT_EQ(canvas.at(10, 20), argb(255, 0, 0, 7));
            EXPECT_EQ(canvas.at(11, 21), argb(255, 0, 0, 7));
            EXPECT_EQ(canvas.at(12, 21), argb(255, 1, 0, 7));
            EXPECT_EQ(canvas.at(209, 119), argb(255, 99, 49, 7));
        }
    }
}

TEST(PixelBlit, OneToOneIsAnExactCopyInEveryFilter) {
    Pattern source(9, 5);
    for (int mode : std::initializer_list<int>{kCopy, kCopy | kBilinear, kCopy | kBilinear | kBlitUseAlpha}) {
        Canvas canvas(9, 5);
        scaledBlit(canvas.surface, source.surface, 0, 0, 9, 5, 0, 0, 9, 5, 1.0f, mode);
        EXPECT_EQ(canvas.picture(), source.picture());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) ASSERT_EQ(canvas.at(x, y), source.at(x, y)) << mode << ": " << x << "," << y;
    }
}

TEST(PixelBlit, BilinearBlendsWhereNearestRepeats) {
    Canvas source(2, 1);
    putPixel(source.surface, 0, 0, argb(255, 0, 0, 0), 1.0f, kCopy);
    putPixel(source.surface, 1, 0, argb(255, 255, 255, 255), 1.0f, kCopy);
    Canvas nearest(4, 1), smooth(4, 1);
    scaledBlit(nearest.surface, source.surface, 0, 0, 4, 1, 0, 0, 2, 1, 1.0f, kCopy);
    scaledBlit(smooth.surface, source.surface, 0, 0, 4, 1, 0, 0, 2, 1, 1.0f, kCopy | kBilinear);
    const unsigned nearestLevels[] = {0, 0, 255, 255};
    // Destination centres fall at source x 0.25, 0.75, 1.25, 1.75: weights 0, 1/4, 3/4, 1 of white
    // (the ends held to the edge pixels).
    const unsigned smoothLevels[] = {0, 63, 191, 255};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(nearest.at(x, 0), argb(255, nearestLevels[x], nearestLevels[x], nearestLevels[x])) << x;
        EXPECT_EQ(smooth.at(x, 0), argb(255, smoothLevels[x], smoothLevels[x], smoothLevels[x])) << x;
    }
}

TEST(PixelBlit, NegativeSizesMirror) {
    Pattern source(4, 2);
    Canvas canvas(6, 3);
    scaledBlit(canvas.surface, source.surface, 5, 0, -4, 2, 0, 0, 4, 2, 1.0f, kCopy);
    // The rectangle ends at x = 5: columns 1..4 hold source columns 3..0.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.at(1 + x, 1), source.at(3 - x, 1)) << x;
    EXPECT_EQ(canvas.at(0, 0), 0u);
    EXPECT_EQ(canvas.at(5, 0), 0u);

    Canvas flipped(4, 2);
    scaledBlit(flipped.surface, source.surface, 0, 2, 4, -2, 0, 0, 4, 2, 1.0f, kCopy | kBilinear);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(flipped.at(x, 0), source.at(x, 1)) << x;
}

TEST(PixelBlit, FractionalAndPartlyOutsideSourceRectangles) {
    Pattern source(4, 1);
    Canvas middle(2, 1);
    scaledBlit(middle.surface, source.surface, 0, 0, 2, 1, 1, 0, 2, 1, 1.0f, kCopy);
    EXPECT_EQ(middle.at(0, 0), source.at(1, 0));
    EXPECT_EQ(middle.at(1, 0), source.at(2, 0));
    Canvas shifted(2, 1);
    scaledBlit(shifted.surface, source.surface, 0, 0, 2, 1, 0.6f, 0, 2, 1, 1.0f, kCopy);
    EXPECT_EQ(shifted.at(0, 0), source.at(1, 0)) << "samples at 1.1 and 2.1";
    EXPECT_EQ(shifted.at(1, 0), source.at(2, 0));

    // Destination pixels whose sample falls outside the source are left alone.
    Canvas overhang(6, 1);
    scaledBlit(overhang.surface, source.surface, 0, 0, 6, 1, -1, 0, 6, 1, 1.0f, kCopy | kBilinear);
    EXPECT_EQ(overhang.at(0, 0), 0u);
    EXPECT_EQ(overhang.at(1, 0), source.at(0, 0));
    EXPECT_EQ(overhang.at(4, 0), source.at(3, 0));
    EXPECT_EQ(overhang.at(5, 0), 0u);
}

TEST(PixelBlit, TransparentSpriteEdgesDoNotDarken) {
    // White opaque beside transparent black, enlarged with bilinear filtering onto white: the mixed
    // pixels keep the white colour at partial alpha, so the result is white everywhere.
    Canvas sprite(2, 1);
    putPixel(sprite.surface, 0, 0, 0xffffffffu, 1.0f, kCopy);
    Canvas canvas(8, 1, 0xffffffffu);
    scaledBlit(canvas.surface, sprite.surface, 0, 0, 8, 1, 0, 0, 2, 1, 1.0f, kCopy | kBilinear | kBlitUseAlpha);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.at(x, 0) & 0xffffffu, 0xffffffu) << x;
}

TEST(PixelBlit, QuarterTurnLandsClockwise) {
    Pattern source(4, 4);
    for (int filter : {0, kBilinear}) {
        Canvas canvas(20, 20, 0, 2);
        rotatedBlit(canvas.surface, source.surface, 10, 10, 4, 4, 0, 0, 4, 4, std::numbers::pi_v<float> / 2, true,
                    1.0f, kCopy | filter, 0, 0);
        // Clockwise: the top row becomes the right column, read downwards.
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                EXPECT_EQ(canvas.at(10 + 3 - sy, 10 + sx), source.at(sx, sy)) << filter << ": " << sx << "," << sy;
        EXPECT_EQ(canvas.changed(), 16);
        EXPECT_TRUE(canvas.guardIntact());
    }
    // The offsets move the centre of the turn: a half turn about (11, 12), one pixel left of the
    // rectangle's centre, reflects through that point; what would land outside the source stays clear.
    Canvas moved(20, 20);
    rotatedBlit(moved.surface, source.surface, 10, 10, 4, 4, 0, 0, 4, 4, std::numbers::pi_v<float>, true, 1.0f, kCopy,
                -1, 0);
    EXPECT_EQ(moved.at(10, 13), source.at(1, 0));
    EXPECT_EQ(moved.at(11, 12), source.at(0, 1));
    EXPECT_EQ(moved.at(13, 11), 0u);
}

TEST(PixelBlit, UnturnedRotatedBlitMatchesScaledBlit) {
    Pattern source(7, 5);
    for (int mode : std::initializer_list<int>{kCopy, kCopy | kBilinear, kAdd | kBilinear | kBlitUseAlpha}) {
        Canvas turned(30, 20), scaled(30, 20);
        rotatedBlit(turned.surface, source.surface, 3, 2, 17, 13, 0.5f, 0.25f, 6, 4.5f, 0.0f, true, 0.75f, mode, 0, 0);
        scaledBlit(scaled.surface, source.surface, 3, 2, 17, 13, 0.5f, 0.25f, 6, 4.5f, 0.75f, mode);
        EXPECT_EQ(turned.picture(), scaled.picture()) << mode;
        int differ = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) differ += turned.at(x, y) != scaled.at(x, y);
        EXPECT_EQ(differ, 0) << mode;
    }
}

TEST(PixelBlit, ClipToSourceLeavesTheCornersOfATurnedImage) {
    Pattern source(8, 8);
    Canvas clipped(8, 8), unclipped(8, 8);
    rotatedBlit(clipped.surface, source.surface, 0, 0, 8, 8, 0, 0, 8, 8, std::numbers::pi_v<float> / 4, true, 1.0f,
                kCopy, 0, 0);
    rotatedBlit(unclipped.surface, source.surface, 0, 0, 8, 8, 0, 0, 8, 8, std::numbers::pi_v<float> / 4, false, 1.0f,
                kCopy, 0, 0);
    EXPECT_EQ(clipped.at(0, 0), 0u);
    EXPECT_EQ(clipped.at(7, 7), 0u);
    EXPECT_NE(clipped.at(4, 4), 0u);
    EXPECT_EQ(unclipped.changed(), 64);
}

}  // namespace
}  // namespace jsfx::pixel
