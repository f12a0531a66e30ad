// Gradient rectangles: every pixel's colour and opacity are linear in its position, clamped to 0..1.
// The alpha component is both the opacity of the combine and the alpha byte of the source colour, so
// in copy mode the destination's alpha moves towards it like the colour channels.
#include "gfx/pixel/draw.h"
#include "gfx/pixel/span.h"

namespace jsfx::pixel {
namespace {

// Truncated like the gfx colour variables; NaN gives 0.
int toByte(float v) noexcept {
    if (!(v > 0.0f)) return 0;
    return v >= 1.0f ? 255 : static_cast<int>(v * 255.0f);
}

template <class B>
void shade(const Surface& dst, const Box& box, long long x0, long long y0, const Gradient& g) noexcept {
    for (int y = box.y0; y < box.y1; ++y) {
        const float ry = static_cast<float>(y - y0);
        Pixel* out = dst.row(y);
        for (int x = box.x0; x < box.x1; ++x) {
            const float rx = static_cast<float>(x - x0);
            const float a = g.a + g.dadx * rx + g.dady * ry;
            const int k = blend::weightOf(a);
            if (k == 0) continue;
            const int r = toByte(g.r + g.drdx * rx + g.drdy * ry);
            const int gr = toByte(g.g + g.dgdx * rx + g.dgdy * ry);
            const int b = toByte(g.b + g.dbdx * rx + g.dbdy * ry);
            out[x] = B::apply(out[x], argb(static_cast<unsigned>(toByte(a)), static_cast<unsigned>(r),
                                           static_cast<unsigned>(gr), static_cast<unsigned>(b)), k);
        }
    }
}

}  // namespace

void gradRect(Surface dst, int x, int y, int w, int h, const Gradient& gradient, int mode) noexcept {
    const float values[] = {gradient.r,    gradient.g,    gradient.b,    gradient.a,    gradient.drdx, gradient.dgdx,
                            gradient.dbdx, gradient.dadx, gradient.drdy, gradient.dgdy, gradient.dbdy, gradient.dady};
    for (float v : values)
        if (!std::isfinite(v)) return;
    const Box box = detail::clipBox(dst, x, y, w, h);
    if (box.empty()) return;
    blend::dispatchBlend(mode, [&](auto b) { shade<decltype(b)>(dst, box, x, y, gradient); });
}

}  // namespace jsfx::pixel
