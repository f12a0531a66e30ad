// One frame shaped like the product's panel, drawn through the gfx functions: the 1024 × 1536 plate
// scaled to the whole window, about 1500 small rectangles, 40 anti-aliased discs, 20 anti-aliased
// lines and 8 rotated sprite blits (multiplied shadows and added highlights), at the panel's 1× and
// 2× window sizes. Targets: 2 ms at 460 × 690, 6 ms at 920 × 1380.
#include <benchmark/benchmark.h>

#include <cmath>

#include "gfx/frame_driver.h"
#include "gfx/gfx_builtins.h"

namespace {

using namespace jsfx;
using namespace jsfx::builtin;

class PanelFrame final : public DrawingProgram {
public:
    PanelFrame() : DrawingProgram(1024) {}

    double sectionGfx() override {
        if (!loaded_) load();
        const double sc = b.gfx_w.value / 460.0;
        // The plate over the whole window.
        gfx_set(*this, {1});
        gfx_blit(*this, {0, 1, 0, 0, 0, 1024, 1536, 0, 0, b.gfx_w.value, b.gfx_h.value});
        if (plateOnly) return 0;
        // Lamps, scale marks and read-out segments: small rectangles.
        for (int i = 0; i < 1500; ++i) {
            gfx_set(*this, {0.2 + (i % 7) * 0.1, 0.5, 0.9 - (i % 5) * 0.1, 0.8});
            gfx_rect(*this, {(20 + (i % 50) * 8) * sc, (40 + (i / 50) * 20) * sc, 4 * sc, 3 * sc});
        }
        // Knob faces and lamp glows.
        for (int i = 0; i < 40; ++i) {
            gfx_set(*this, {0.9, 0.4 + (i % 3) * 0.2, 0.2, 0.9});
            gfx_circle(*this, {(40 + (i % 8) * 50) * sc, (80 + (i / 8) * 120) * sc, (6 + i % 4 * 3) * sc, 1});
        }
        // Knob pointers.
        gfx_set(*this, {1, 1, 1});
        for (int i = 0; i < 20; ++i) {
            const double a = i * 0.31, cx = (60 + (i % 5) * 80) * sc, cy = (120 + (i / 5) * 140) * sc;
            gfx_line(*this, {cx, cy, cx + std::sin(a) * 22 * sc, cy - std::cos(a) * 22 * sc});
        }
        // Shadows (multiply) and highlights (add) of the turned knob caps.
        for (int i = 0; i < 8; ++i) {
            gfx_set(*this, {1, 1, 1, 0.8, i % 2 ? 1.0 : 48.0});  // add, or multiply (0x30)
            const double x = (30 + (i % 4) * 105) * sc, y = (150 + (i / 4) * 260) * sc;
            gfx_blit(*this, {1, 1, 0.4 * i + 0.2, 0, 0, 96, 96, x, y, 96 * sc, 96 * sc});
        }
        return 0;
    }

    bool plateOnly = false;  // only the scaled plate, the frame's largest single cost

private:
    void load() {
        // Plate and sprite filled with smooth colour, as decoded skin images would be.
        gfx_setimgdim(*this, 0, 1024, 1536);
        b.gfx_dest.value = 0;
        gfx_gradrect(*this, {0, 0, 1024, 1536, 0.2, 0.2, 0.25, 1, 0.0004, 0, 0.0002, 0, 0, 0.0003, 0, 0});
        gfx_setimgdim(*this, 1, 96, 96);
        b.gfx_dest.value = 1;
        gfx_set(*this, {0.6, 0.6, 0.6, 1, 0, 1, 0.7});
        gfx_circle(*this, {48, 48, 40, 1});
        b.gfx_dest.value = -1;
        loaded_ = true;
    }
    bool loaded_ = false;
};

void panelFrame(benchmark::State& state, bool plateOnly) {
    PanelFrame program;
    program.plateOnly = plateOnly;
    FrameDriver driver(program, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    program.b.gfx_clear.value = 0;
    driver.frame();  // loads the images
    for (auto _ : state) driver.frame();
    state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}
BENCHMARK_CAPTURE(panelFrame, whole, false)->Args({460, 690})->Args({920, 1380})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelFrame, plate_only, true)->Args({460, 690})->Args({920, 1380})->Unit(benchmark::kMillisecond);

}  // namespace
