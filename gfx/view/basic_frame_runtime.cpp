#include "gfx/view/basic_frame_runtime.h"

#include <algorithm>

#include "runtime/program.h"

namespace jsfx::view {

void BasicFrameRuntime::beginFrame(Program& program, int width, int height, double scale) {
    scale_ = scale;
    drawn_ = false;
    if (framebuffer_.width() != width || framebuffer_.height() != height) framebuffer_.resize(width, height);
    program.b.gfx_w = width;
    program.b.gfx_h = height;
    program.drawContext = this;
    // gfx_clear is an RGB triple packed as r + 256 g + 65536 b; below -1 the frame is not cleared.
    const double clear = program.b.gfx_clear;
    if (clear > -1.0) {
        const auto rgb = static_cast<std::uint32_t>(std::clamp(clear, 0.0, 16777215.0));
        const pixel::Pixel colour = pixel::argb(255, rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
        const pixel::Surface s = framebuffer_.surface();
        for (int y = 0; y < s.height; ++y) std::fill_n(s.row(y), s.width, colour);
        drawn_ = true;
    }
}

}  // namespace jsfx::view
