#include "gfx/text/mask_compositor.h"

#include <algorithm>

#include "gfx/pixel/draw.h"

namespace jsfx::text {

SurfaceTextTarget::SurfaceTextTarget(pixel::Surface surface, const pixel::Paint& paint) noexcept
    : surface_(surface),
      paint_(paint),
      effectColour_(pixel::argb(pixel::alphaOf(paint.colour), 0, 0, 0)),
      clip_{0, 0, surface.width, surface.height} {}

pixel::Surface SurfaceTextTarget::clipped() const noexcept {
    return surface_.sub(clip_.left, clip_.top, clip_.right - clip_.left, clip_.bottom - clip_.top);
}

void SurfaceTextTarget::coverage(int x, int y, const MaskView& mask, bool effect) {
    const int x0 = std::max(x, clip_.left), x1 = std::min(x + mask.box.w, clip_.right);
    const int y0 = std::max(y, clip_.top), y1 = std::min(y + mask.box.h, clip_.bottom);
    const pixel::Pixel colour = effect ? effectColour_ : paint_.colour;
    const float perLevel = paint_.opacity / 255.0f;
    for (int py = y0; py < y1; ++py) {
        const std::uint8_t* row = mask.pixels + static_cast<std::ptrdiff_t>(py - y) * mask.box.w - x;
        for (int px = x0; px < x1; ++px) {
            const unsigned c = row[px];
            if (c == 0) continue;
            pixel::putPixel(surface_, px, py, colour, c == 255 ? paint_.opacity : perLevel * static_cast<float>(c),
                            paint_.mode);
        }
    }
}

void SurfaceTextTarget::solid(int x, int y, int w, int h) {
    const pixel::Surface s = clipped();
    pixel::fillRect(s, x - std::max(clip_.left, 0), y - std::max(clip_.top, 0), w, h, paint_);
}

void SurfaceTextTarget::builtinChar(int x, int y, unsigned char c) {
    const pixel::Surface s = clipped();
    pixel::drawChar(s, x - std::max(clip_.left, 0), y - std::max(clip_.top, 0), c, paint_.colour, paint_.opacity,
                    paint_.mode);
}

}  // namespace jsfx::text
