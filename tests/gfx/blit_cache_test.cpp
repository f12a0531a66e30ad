// Kept samples of scaled and rotated blits: every frame draws exactly what the blit draws, whatever the mode,
// and a changed source is sampled again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gfx/pixel/draw.h"
#include "gfx/blit_cache.h"

namespace jsfx {
namespace {

using pixel::Bitmap;
using pixel::Pixel;

// A source with a colour ramp; with alpha, the left columns are clear and the middle ones half.
void paintSource(Bitmap& b, int w, int h, bool alpha, unsigned salt = 0) {
    b.resize(w, h);
    const pixel::Surface s = b.surface();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned a = !alpha ? 255 : x < w / 4 ? 0 : x < w / 2 ? 128 : 255;
            s.row(y)[x] = pixel::argb(a, (x * 7 + salt) & 255, (y * 11) & 255, ((x + y) * 5) & 255);
        }
}

// A destination with a different value in every pixel, so any blend shows what was under it.
void paintBackground(Bitmap& b, int w, int h) {
    b.resize(w, h);
    const pixel::Surface s = b.surface();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.row(y)[x] = pixel::argb(200 + (x & 31), x * 3 & 255, y * 5 & 255, 90);
}

int differing(Bitmap& a, Bitmap& b) {
    int n = 0;
    const pixel::Surface sa = a.surface(), sb = b.surface();
    for (int y = 0; y < sa.height; ++y)
        for (int x = 0; x < sa.width; ++x) n += sa.row(y)[x] != sb.row(y)[x];
    return n;
}

constexpr int kBilinear = pixel::kBlitFilterBilinear, kAlpha = pixel::kBlitUseAlpha;

// The blit itself, without the cache.
void blitDirectly(Bitmap& dst, Bitmap& src, const BlitCall& c) {
    if (c.rotated)
        pixel::rotatedBlit(dst.surface(), src.surface(), c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.angle, true,
                           c.opacity, c.mode, c.rotxoff, c.rotyoff);
    else
        pixel::scaledBlit(dst.surface(), src.surface(), c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.opacity,
                          c.mode);
}

BlitCall turned(BlitCall c, float angle, float rotxoff = 0, float rotyoff = 0) {
    c.rotated = true;
    c.angle = angle, c.rotxoff = rotxoff, c.rotyoff = rotyoff;
    return c;
}

TEST(BlitCache, EveryFrameDrawsWhatTheBlitDraws) {
    struct Case {
        const char* name;
        BlitCall call;
        bool alphaSource;
    };
    const Case cases[] = {
        {"opaque backdrop scaled down", {0, 0, 30, 24, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha}, false},
        {"opaque, scaled up", {5, 3, 50, 40, 2, 2, 20, 16, 1, pixel::kCopy | kBilinear | kAlpha}, false},
        {"sprite with clear and half-clear parts", {4, 4, 30, 24, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha}, true},
        {"multiply", {4, 4, 30, 24, 0, 0, 60, 48, 1, pixel::kMultiply | kBilinear | kAlpha}, true},
        {"add", {4, 4, 30, 24, 0, 0, 60, 48, 1, pixel::kAdd | kBilinear | kAlpha}, true},
        {"half opacity", {4, 4, 30, 24, 0, 0, 60, 48, 0.5f, pixel::kCopy | kBilinear | kAlpha}, false},
        {"without the source's alpha", {4, 4, 30, 24, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear}, true},
        {"nearest", {4, 4, 30, 24, 0, 0, 60, 48, 1, pixel::kCopy | kAlpha}, true},
        {"mirrored", {40, 30, -30, -24, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha}, false},
        {"partly off the destination", {-10, 40, 40, 40, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha}, true},
        {"fractional source rectangle", {6, 6, 33, 27, 3.25f, 1.5f, 50.5f, 40.75f, 1, pixel::kCopy | kBilinear | kAlpha}, true},
        {"one to one", {7, 9, 60, 48, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha}, false},
        {"turned knob shadow", turned({10, 8, 40, 40, 0, 0, 60, 48, 1, pixel::kMultiply | kBilinear | kAlpha}, -2.4f), true},
        {"turned highlight, moved centre", turned({10, 8, 40, 40, 0, 0, 60, 48, 1, pixel::kAdd | kBilinear | kAlpha}, 0.7f, 3, -2), true},
        {"turned opaque copy", turned({10, 8, 40, 40, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha}, 1.1f), false},
        {"turned, partly off the destination", turned({-12, 30, 50, 40, 0, 0, 60, 48, 0.6f, pixel::kCopy | kAlpha}, 2.0f), true},
    };
    for (const Case& c : cases) {
        Bitmap source, reference, drawn;
        paintSource(source, 60, 48, c.alphaSource);
        paintBackground(reference, 64, 56);
        blitDirectly(reference, source, c.call);
        BlitCache cache;
        // Frame 1 only notes the blit, frame 2 keeps its samples, the later ones draw from them.
        for (int frame = 1; frame <= 4; ++frame) {
            paintBackground(drawn, 64, 56);
            cache.draw(drawn, source, c.call);
            EXPECT_EQ(differing(drawn, reference), 0) << c.name << ", frame " << frame;
        }
    }
}

TEST(BlitCache, AKnobTurnedBetweenFramesIsDrawnAtItsNewAngle) {
    Bitmap source, drawn, reference;
    paintSource(source, 60, 48, true);
    BlitCache cache;
    const BlitCall shadow{10, 8, 40, 40, 0, 0, 60, 48, 1, pixel::kMultiply | kBilinear | kAlpha};
    for (const float angle : {0.5f, 0.5f, 0.5f, 0.6f, 0.5f, -0.5f, 0.0f}) {
        // Angle 0 is the unturned blit, as gfx_blit hands it over.
        const BlitCall call = angle != 0 ? turned(shadow, angle) : shadow;
        paintBackground(reference, 64, 56);
        blitDirectly(reference, source, call);
        paintBackground(drawn, 64, 56);
        cache.draw(drawn, source, call);
        EXPECT_EQ(differing(drawn, reference), 0) << "angle " << angle;
    }
}

TEST(BlitCache, AChangedSourceIsSampledAgain) {
    const BlitCall call{0, 0, 30, 24, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha};
    Bitmap source, drawn, reference;
    paintSource(source, 60, 48, false);
    BlitCache cache;
    for (int frame = 0; frame < 3; ++frame) {
        paintBackground(drawn, 64, 56);
        cache.draw(drawn, source, call);
    }
    auto expectFresh = [&](const char* what) {
        paintBackground(reference, 64, 56);
        blitDirectly(reference, source, call);
        paintBackground(drawn, 64, 56);
        cache.draw(drawn, source, call);
        EXPECT_EQ(differing(drawn, reference), 0) << what;
    };
    // Drawn into (the drawing functions mark their destination changed before they draw).
    source.markChanged();
    source.surface().row(10)[10] = 0xff00ff00u;
    expectFresh("pixels written after markChanged");
    // Resized to the same size and painted anew.
    paintSource(source, 60, 48, true, 99);
    expectFresh("repainted after a resize");
}

TEST(BlitCache, AResizedWindowDropsTheSamplesKeptForItsOldSize) {
    Bitmap source, window;
    paintSource(source, 60, 48, false);
    BlitCache cache;
    auto drawTwiceAt = [&](int w, int h) {
        paintBackground(window, w, h);
        for (int frame = 0; frame < 2; ++frame) cache.draw(window, source, {0, 0, w, h, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear});
    };
    drawTwiceAt(40, 30);
    EXPECT_EQ(cache.keptPixels(), 40 * 30);
    drawTwiceAt(50, 40);
    EXPECT_EQ(cache.keptPixels(), 50 * 40) << "the 40 x 30 samples are gone";
    Bitmap image;  // another destination keeps its own
    paintBackground(image, 20, 20);
    for (int frame = 0; frame < 2; ++frame) cache.draw(image, source, {0, 0, 20, 20, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear});
    EXPECT_EQ(cache.keptPixels(), 50 * 40 + 20 * 20);
}

TEST(BitmapRevision, NeverRepeats) {
    Bitmap a;
    const std::uint64_t first = a.revision();
    a.resize(4, 4);
    const std::uint64_t resized = a.revision();
    EXPECT_NE(resized, first);
    a.resize(4, 4);
    EXPECT_NE(a.revision(), resized) << "even at the same size: the caller is about to write";
    a.markChanged();
    const Bitmap b;
    EXPECT_GT(b.revision(), a.revision()) << "a newer bitmap, perhaps at a freed one's address";
}

}  // namespace
}  // namespace jsfx
