// Text drawing cost: a frame of 200 twelve-character strings from a warm glyph cache, the same frame
// measured only, and the first drawing at a size not seen before (the cache rebuilt and every glyph
// rasterised). The summing target reads every covered mask byte but leaves pixel blending out; the
// surface target blends into a bitmap through the pixel engine, as gfx_drawstr does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/pixel/bitmap.h"
#include "gfx/text/fonts.h"
#include "gfx/text/mask_compositor.h"
#include "gfx/text/text_routine.h"

namespace {

using namespace jsfx::text;

class SummingTarget final : public TextTarget {
public:
    void setClip(const TextRect& clip) override { clip_ = clip; }
    TextRect bounds() const override { return {0, 0, 800, 600}; }
    void coverage(int, int, const MaskView& mask, bool) override {
        const std::size_t n = static_cast<std::size_t>(mask.box.w) * static_cast<std::size_t>(mask.box.h);
        for (std::size_t i = 0; i < n; ++i) sum += mask.pixels[i];
    }
    void solid(int, int, int w, int h) override { sum += static_cast<unsigned>(w * h); }
    void builtinChar(int, int, unsigned char c) override { sum += c; }
    unsigned sum = 0;

private:
    TextRect clip_{};
};

std::vector<std::string> frameStrings() {
    std::vector<std::string> strings;
    const char* words[] = {"Pitch +12 st", "Mix 100 %   ", "Harmony 3rd ", "Tuner 440 Hz", "Octave down ",
                           "Dry/Wet 0.5 ", "LD engine   ", "Preset A/B  "};
    for (int i = 0; i < 200; ++i) strings.emplace_back(words[i % 8]);
    return strings;
}

void drawFrame(GlyphCache* font, const std::vector<std::string>& strings, TextTarget& target) {
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const int x = static_cast<int>(i % 8) * 100, y = static_cast<int>(i / 8) * 24;
        runText(font, strings[i], {x, y, 0, 0}, kNoClip, &target);
    }
}

void BM_TextFrameWarm(benchmark::State& state) {
    Fonts fonts;
    fonts.define(0, state.range(0) ? "Futura" : "Arial", 14, 0);
    fonts.select(0);
    const auto strings = frameStrings();
    SummingTarget target;
    drawFrame(fonts.currentFont(), strings, target);
    for (auto _ : state) {
        // A program sets its font every frame: the same definition costs a comparison.
        fonts.define(0, state.range(0) ? "Futura" : "Arial", 14, 0);
        fonts.select(0);
        drawFrame(fonts.currentFont(), strings, target);
    }
    benchmark::DoNotOptimize(target.sum);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TextFrameWarm)->Arg(0)->Arg(1)->ArgNames({"futura"})->Unit(benchmark::kMicrosecond);

void BM_TextFrameBlended(benchmark::State& state) {
    Fonts fonts;
    fonts.define(0, "Arial", 14, 0);
    fonts.select(0);
    const auto strings = frameStrings();
    jsfx::pixel::Bitmap frame;
    frame.resize(800, 600);
    SurfaceTextTarget target(frame.surface(), {0xffe0e0e0u, 1.0f, 0});
    drawFrame(fonts.currentFont(), strings, target);
    for (auto _ : state) drawFrame(fonts.currentFont(), strings, target);
    benchmark::DoNotOptimize(frame.surface().pixels[0]);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TextFrameBlended)->Unit(benchmark::kMicrosecond);

void BM_TextFrameMeasure(benchmark::State& state) {
    Fonts fonts;
    fonts.define(0, "Arial", 14, 0);
    fonts.select(0);
    const auto strings = frameStrings();
    int total = 0;
    for (auto _ : state) {
        for (const std::string& s : strings) total += runText(fonts.currentFont(), s, {}, 0, nullptr).width;
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TextFrameMeasure)->Unit(benchmark::kMicrosecond);

void BM_TextNewSize(benchmark::State& state) {
    Fonts fonts;
    SummingTarget target;
    int size = 8;
    for (auto _ : state) {
        // Two alternating sizes never match the slot's definition: every drawing starts from an empty cache.
        size = size == 8 + static_cast<int>(state.range(0)) ? 8 : 8 + static_cast<int>(state.range(0));
        fonts.define(0, "Arial", size, 0);
        fonts.select(0);
        runText(fonts.currentFont(), "Tuner 440 Hz", {10, 10, 0, 0}, kNoClip, &target);
    }
    benchmark::DoNotOptimize(target.sum);
}
BENCHMARK(BM_TextNewSize)->Arg(6)->Arg(16)->Arg(40)->ArgNames({"size_minus_8"})->Unit(benchmark::kMicrosecond);

}  // namespace
