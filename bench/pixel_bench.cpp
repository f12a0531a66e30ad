// Pixel engine: the panel's scaled blit of a 1024 × 1536 skin at two window sizes (bilinear), beside
// a plain row copy of the same destination size as the bound; 1500 small filled rectangles; rotated
// sprites. Figures in megapixels per second of destination.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "gfx/pixel/draw.h"

namespace {

using namespace jsfx::pixel;

void fillNoise(Bitmap& bitmap, std::uint32_t seed, bool opaque) {
    std::mt19937 random(seed);
    const Surface s = bitmap.surface();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.row(y)[x] = opaque ? (random() | 0xff000000u) : random();
}

void setRate(benchmark::State& state, double pixelsPerIteration) {
    state.counters["Mpx/s"] = benchmark::Counter(pixelsPerIteration / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The skin blit of the panel: copy mode, bilinear, source alpha used (the skin is opaque).
void ScaledBlitSkin(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    Bitmap skin, frame;
    skin.resize(1024, 1536);
    frame.resize(w, h);
    fillNoise(skin, 1, true);
    clear(frame.surface(), 0);
    for (auto _ : state) {
        scaledBlit(frame.surface(), skin.surface(), 0, 0, w, h, 0, 0, 1024, 1536, 1.0f, mode);
        benchmark::ClobberMemory();
    }
    setRate(state, static_cast<double>(w) * h);
}
BENCHMARK(ScaledBlitSkin)
    ->ArgNames({"w", "h", "mode"})
    ->Args({460, 690, kCopy | kBlitFilterBilinear | kBlitUseAlpha})
    ->Args({920, 1380, kCopy | kBlitFilterBilinear | kBlitUseAlpha})
    ->Args({460, 690, kCopy | kBlitFilterBilinear})
    ->Args({920, 1380, kCopy | kBlitFilterBilinear})
    ->Args({460, 690, kCopy})
    ->Args({920, 1380, kCopy});

// The bound: memcpy of every destination row from a source of the same size.
void RowCopy(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap from, to;
    from.resize(w, h);
    to.resize(w, h);
    fillNoise(from, 2, true);
    for (auto _ : state) {
        const Surface a = from.surface(), b = to.surface();
        for (int y = 0; y < h; ++y) std::memcpy(b.row(y), a.row(y), static_cast<std::size_t>(w) * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
    setRate(state, static_cast<double>(w) * h);
}
BENCHMARK(RowCopy)->ArgNames({"w", "h"})->Args({460, 690})->Args({920, 1380});

// 1500 rectangles of 4..24 pixels a side over a 1024 × 768 frame.
void FillSmallRects(benchmark::State& state) {
    const float opacity = static_cast<float>(state.range(0)) / 100.0f;
    Bitmap frame;
    frame.resize(1024, 768);
    clear(frame.surface(), 0xff000000u);
    std::mt19937 random(3);
    struct Rect {
        int x, y, w, h;
    };
    std::vector<Rect> rects(1500);
    double area = 0;
    for (Rect& r : rects) {
        r = {static_cast<int>(random() % 1000), static_cast<int>(random() % 744), 4 + static_cast<int>(random() % 21),
             4 + static_cast<int>(random() % 21)};
        area += r.w * r.h;
    }
    const Paint paint{0xff336699u, opacity, kCopy};
    for (auto _ : state) {
        for (const Rect& r : rects) fillRect(frame.surface(), r.x, r.y, r.w, r.h, paint);
        benchmark::ClobberMemory();
    }
    state.counters["rects/s"] = benchmark::Counter(1500, benchmark::Counter::kIsIterationInvariantRate);
    setRate(state, area);
}
BENCHMARK(FillSmallRects)->ArgName("opacity%")->Arg(100)->Arg(50);

// A 200 × 200 round sprite with a transparent surround, turned 30 degrees, at half and double size, bilinear with
// the source's alpha, clipped to the source.
void RotatedSprite(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Bitmap sprite, frame;
    sprite.resize(200, 200);
    frame.resize(512, 512);
    fillNoise(sprite, 4, true);
    // A round sprite: opaque inside, transparent around (the knobs and lamps of the panel).
    const Surface s = sprite.surface();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if ((x - 100) * (x - 100) + (y - 100) * (y - 100) > 90 * 90) s.row(y)[x] &= 0x00ffffffu;
    clear(frame.surface(), 0xff000000u);
    const int mode = kCopy | kBlitFilterBilinear | kBlitUseAlpha;
    for (auto _ : state) {
        rotatedBlit(frame.surface(), sprite.surface(), 40, 40, size, size, 0, 0, 200, 200, 0.5235988f, true, 1.0f, mode,
                    0, 0);
        benchmark::ClobberMemory();
    }
    setRate(state, static_cast<double>(size) * size);
}
BENCHMARK(RotatedSprite)->ArgName("size")->Arg(100)->Arg(400);

}  // namespace
