// Clearing, filled and outlined rectangles, and single-pixel access.
#include "gfx/pixel/draw.h"
#include "gfx/pixel/span.h"

namespace jsfx::pixel {

using detail::clipBox;

void clear(Surface dst, Pixel colour) noexcept {
    if (dst.empty()) return;
    for (int y = 0; y < dst.height; ++y) blend::fillSpan(dst.row(y), dst.width, colour);
}

void fillRect(Surface dst, int x, int y, int w, int h, const Paint& paint) noexcept {
    const int k = blend::weightOf(paint.opacity);
    const Box box = clipBox(dst, x, y, w, h);
    if (k == 0 || box.empty()) return;
    blend::dispatchBlend(paint.mode, [&](auto b) { detail::fillBox<decltype(b)>(dst, box, paint.colour, k); });
}

void drawRect(Surface dst, int x, int y, int w, int h, const Paint& paint) noexcept {
    const int k = blend::weightOf(paint.opacity);
    if (k == 0 || dst.empty() || w < 0 || h < 0) return;
    const long long x0 = x, y0 = y, x1 = x0 + w, y1 = y0 + h;
    // Top and bottom rows whole; the side columns only between them, so that no pixel is drawn twice.
    Box edges[4] = {clipBox(dst, x0, y0, w + 1LL, 1), {}, {}, {}};
    if (h > 0) edges[1] = clipBox(dst, x0, y1, w + 1LL, 1);
    if (h > 1) {
        edges[2] = clipBox(dst, x0, y0 + 1, 1, h - 1LL);
        if (w > 0) edges[3] = clipBox(dst, x1, y0 + 1, 1, h - 1LL);
    }
    blend::dispatchBlend(paint.mode, [&](auto b) {
        for (const Box& box : edges)
            if (!box.empty()) detail::fillBox<decltype(b)>(dst, box, paint.colour, k);
    });
}

void putPixel(Surface dst, int x, int y, Pixel colour, float opacity, int mode) noexcept {
    const int k = blend::weightOf(opacity);
    if (k == 0 || dst.empty() || x < 0 || y < 0 || x >= dst.width || y >= dst.height) return;
    blend::dispatchBlend(mode, [&](auto b) { detail::plot<decltype(b)>(dst, x, y, colour, k); });
}

Pixel getPixel(Surface dst, int x, int y) noexcept {
    if (dst.empty() || x < 0 || y < 0 || x >= dst.width || y >= dst.height) return 0;
    return dst.row(y)[x];
}

}  // namespace jsfx::pixel
