#include "gfx/text/mask_compositor.h"

#include <algorithm>

#include "gfx/pixel/blend.h"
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

// Adds the part of the rectangle inside the clip to the touched box.
void SurfaceTextTarget::touch(int x, int y, int w, int h) noexcept {
    const pixel::Box b = pixel::boxOf(x, y, w, h);
    const int x0 = std::max(b.x0, clip_.left), x1 = std::min(b.x1, clip_.right);
    const int y0 = std::max(b.y0, clip_.top), y1 = std::min(b.y1, clip_.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    touched_ = touched_.empty() ? pixel::Box{x0, y0, x1, y1}
                                : pixel::Box{std::min(touched_.x0, x0), std::min(touched_.y0, y0),
                                             std::max(touched_.x1, x1), std::max(touched_.y1, y1)};
}

void SurfaceTextTarget::coverage(int x, int y, const MaskView& mask, bool effect) {
    touch(x, y, mask.box.w, mask.box.h);
    const int x0 = std::max({x, clip_.left, 0}), x1 = std::min({x + mask.box.w, clip_.right, surface_.width});
    const int y0 = std::max({y, clip_.top, 0}), y1 = std::min({y + mask.box.h, clip_.bottom, surface_.height});
    if (x0 >= x1 || y0 >= y1) return;
    const pixel::Pixel colour = effect ? effectColour_ : paint_.colour;
    const float perLevel = paint_.opacity / 255.0f;
    const int full = pixel::blend::weightOf(paint_.opacity);
    // Each covered pixel blends with the paint's opacity scaled by its coverage level.
    pixel::blend::dispatchBlend(paint_.mode, [&](auto blendType) {
        using B = decltype(blendType);
        for (int py = y0; py < y1; ++py) {
            const std::uint8_t* level = mask.pixels + static_cast<std::ptrdiff_t>(py - y) * mask.box.w - x;
            pixel::Pixel* out = surface_.row(py);
            for (int px = x0; px < x1; ++px) {
                const unsigned c = level[px];
                if (c == 0) continue;
                const int k = c == 255 ? full : pixel::blend::weightOf(perLevel * static_cast<float>(c));
                if (k > 0) out[px] = B::apply(out[px], colour, k);
            }
        }
    });
}

void SurfaceTextTarget::solid(int x, int y, int w, int h) {
    touch(x, y, w, h);
    const pixel::Surface s = clipped();
    pixel::fillRect(s, x - std::max(clip_.left, 0), y - std::max(clip_.top, 0), w, h, paint_);
}

void SurfaceTextTarget::builtinChar(int x, int y, unsigned char c) {
    touch(x, y, pixel::kBuiltinFontSize, pixel::kBuiltinFontSize);
    const pixel::Surface s = clipped();
    pixel::drawChar(s, x - std::max(clip_.left, 0), y - std::max(clip_.top, 0), c, paint_.colour, paint_.opacity,
                    paint_.mode);
}

}  // namespace jsfx::text
