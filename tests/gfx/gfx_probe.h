#pragma once
// A probe program for drawing tests: its drawing section runs whatever the test gives it, through the
// headless frame driver, into a small framebuffer.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "gfx/frame_driver.h"
#include "gfx/gfx_builtins.h"
#include "gfx/pixel/bitmap.h"
#include "runtime/test_program.h"

namespace jsfx::test {

class GfxProbe {
public:
    explicit GfxProbe(int width = 32, int height = 32, double displayScale = 1.0)
        : program(std::make_unique<TestProgram>(4096)), driver(*program, width, height, displayScale) {
        program->b.gfx_clear.value = -1;  // a probe sees exactly what it drew
    }

    // Runs one frame whose drawing section is `draw`.
    GfxProbe& frame(std::function<void(Program&)> draw) {
        program->onGfx = [this, d = std::move(draw)] {
            d(*program);
            return 0.0;
        };
        driver.frame();
        return *this;
    }

    Program& p() { return *program; }
    Gfx& gfx() { return driver.gfx(); }
    pixel::Pixel at(int x, int y) { return driver.framebuffer().surface().row(y)[x]; }
    pixel::Pixel imageAt(int slot, int x, int y) {
        return gfx().images[static_cast<std::size_t>(slot)]->surface().row(y)[x];
    }
    // Pixels of the framebuffer equal to `colour`.
    int count(pixel::Pixel colour) {
        int n = 0;
        const pixel::Surface s = driver.framebuffer().surface();
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) n += s.row(y)[x] == colour;
        }
        return n;
    }

    std::unique_ptr<TestProgram> program;
    FrameDriver driver;
};

inline constexpr pixel::Pixel kWhite = 0xffffffffu;
inline constexpr pixel::Pixel kBlack = 0xff000000u;
inline constexpr pixel::Pixel kNothing = 0x00000000u;

}  // namespace jsfx::test
