// Kept samples of scaled blits: every frame draws exactly what the blit draws, whatever the mode,
// and a changed source is sampled again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gfx/pixel/draw.h"
#include "gfx/scaled_blit_cache.h"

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

TEST(ScaledBlitCache, EveryFrameDrawsWhatTheBlitDraws) {
    struct Case {
        const char* name;
        ScaledBlitCall call;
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
    };
    for (const Case& c : cases) {
        Bitmap source, reference, drawn;
        paintSource(source, 60, 48, c.alphaSource);
        paintBackground(reference, 64, 56);
        const ScaledBlitCall& k = c.call;
        pixel::scaledBlit(reference.surface(), source.surface(), k.dx, k.dy, k.dw, k.dh, k.sx, k.sy, k.sw, k.sh,
                          k.opacity, k.mode);
        ScaledBlitCache cache;
        // Frame 1 only notes the blit, frame 2 keeps its samples, the later ones draw from them.
        for (int frame = 1; frame <= 4; ++frame) {
            paintBackground(drawn, 64, 56);
            cache.draw(drawn, source, c.call);
            EXPECT_EQ(differing(drawn, reference), 0) << c.name << ", frame " << frame;
        }
    }
}

TEST(ScaledBlitCache, AChangedSourceIsSampledAgain) {
    const ScaledBlitCall call{0, 0, 30, 24, 0, 0, 60, 48, 1, pixel::kCopy | kBilinear | kAlpha};
    Bitmap source, drawn, reference;
    paintSource(source, 60, 48, false);
    ScaledBlitCache cache;
    for (int frame = 0; frame < 3; ++frame) {
        paintBackground(drawn, 64, 56);
        cache.draw(drawn, source, call);
    }
    auto expectFresh = [&](const char* what) {
        paintBackground(reference, 64, 56);
        pixel::scaledBlit(reference.surface(), source.surface(), call.dx, call.dy, call.dw, call.dh, call.sx, call.sy,
                          call.sw, call.sh, call.opacity, call.mode);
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

TEST(ScaledBlitCache, BitmapRevisionsNeverRepeat) {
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
