// The anti-aliased rasteriser on frames of the panel's kind: many short strokes in one batch, filled
// discs, and rounded rectangles, each composited onto a 1024 × 768 bitmap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gfx/raster/batch.h"

namespace {

using namespace jsfx;

constexpr int kWidth = 1024, kHeight = 768;

struct Frame {
    pixel::Bitmap bitmap;
    raster::Batch batch;
    raster::Path path;
    Frame() { bitmap.resize(kWidth, kHeight); }
};

// A polyline of 1000 one-pixel strokes winding across the bitmap (an oscilloscope trace).
void BM_Strokes1000(benchmark::State& state) {
    Frame frame;
    const pixel::Paint paint{0xff40c0ffu, 0.8f, static_cast<int>(state.range(0))};
    std::vector<raster::Point> trace(1001);
    for (int i = 0; i <= 1000; ++i)
        trace[i] = {12.0 + i * 1.0, 384.0 + 300.0 * std::sin(i * 0.031) * std::cos(i * 0.0047)};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            frame.path.clear();
            raster::addStroke(frame.path, trace[i].x, trace[i].y, trace[i + 1].x, trace[i + 1].y, 1.0,
                              raster::Cap::Square);
            frame.batch.add(frame.bitmap, paint, frame.path);
        }
        frame.batch.flush();
        benchmark::DoNotOptimize(frame.bitmap.surface().pixels);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Strokes1000)->Arg(pixel::kCopy)->Arg(pixel::kAdd)->Unit(benchmark::kMicrosecond);

// Discs of the given radius in a grid, one batch.
void BM_Discs(benchmark::State& state) {
    Frame frame;
    const double r = static_cast<double>(state.range(0));
    const pixel::Paint paint{0xffe0e0e0u, 1.0f, pixel::kCopy};
    for (auto _ : state) {
        for (double y = r + 1; y + r < kHeight; y += 2.5 * r)
            for (double x = r + 1; x + r < kWidth; x += 2.5 * r) {
                frame.path.clear();
                raster::addDisc(frame.path, x + 0.3, y + 0.7, r);
                frame.batch.add(frame.bitmap, paint, frame.path);
            }
        frame.batch.flush();
        benchmark::DoNotOptimize(frame.bitmap.surface().pixels);
    }
}
BENCHMARK(BM_Discs)->Arg(4)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// A large filled rounded rectangle: mostly full-coverage runs.
void BM_RoundedRect(benchmark::State& state) {
    Frame frame;
    const pixel::Paint paint{0xff202020u, static_cast<float>(state.range(0)) / 100.0f, pixel::kCopy};
    for (auto _ : state) {
        frame.path.clear();
        raster::addFilledRoundedRect(frame.path, 10.5, 10.5, 1000, 740, 24);
        frame.batch.add(frame.bitmap, paint, frame.path);
        frame.batch.flush();
        benchmark::DoNotOptimize(frame.bitmap.surface().pixels);
    }
}
BENCHMARK(BM_RoundedRect)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
