// Scaled and rotated blits: every destination pixel samples the source under its centre (nearest or
// bilinear) and is combined in the call's blend mode. The blend mode, filter and use-alpha flag are
// chosen once per call; rows run in 16.16 fixed point.
#include <cstring>

#include "gfx/pixel/draw.h"
#include "gfx/pixel/sampling.h"

namespace jsfx::pixel {
namespace {

using detail::SourceAxis;

bool finiteAll(std::initializer_list<float> values) noexcept {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Calls f with the blend type and the filter and alpha flags as compile-time constants.
template <class F>
void dispatchBlit(int mode, F&& f) {
    const bool bilinear = (mode & kBlitFilterBilinear) != 0, useAlpha = (mode & kBlitUseAlpha) != 0;
    blend::dispatchBlend(mode, [&](auto b) {
        if (bilinear && useAlpha) f(b, std::true_type{}, std::true_type{});
        else if (bilinear) f(b, std::true_type{}, std::false_type{});
        else if (useAlpha) f(b, std::false_type{}, std::true_type{});
        else f(b, std::false_type{}, std::false_type{});
    });
}

// One destination row of a scaled blit: source rows upper/lower (the same row for nearest), the
// vertical fraction fy, and the horizontal sample position P stepping by dP.
template <class B, bool Bilinear, bool UseAlpha>
void scaledRow(Pixel* out, int count, const Pixel* upper, const Pixel* lower, int fy, long long P, long long dP,
               const SourceAxis& ax, int k) noexcept {
    for (int i = 0; i < count; ++i, P += dP) {
        Pixel s;
        if constexpr (Bilinear) {
            const detail::Taps t = detail::taps(P, ax.first, ax.last);
            s = detail::bilinear(upper[t.j0], upper[t.j1], lower[t.j0], lower[t.j1], t.f, fy);
        } else {
            s = upper[detail::nearestIndex(P, ax.first, ax.last)];
        }
        detail::put<B, UseAlpha>(out[i], s, k);
    }
}

}  // namespace

void scaledBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                float opacity, int mode) noexcept {
    const int k = blend::weightOf(opacity);
    if (k == 0 || dst.empty() || src.empty() || dw == 0 || dh == 0 || !finiteAll({sx, sy, sw, sh})) return;
    double srcX = sx, srcY = sy, srcW = sw, srcH = sh;
    long long x0 = dx, y0 = dy, w = dw, h = dh;
    // A negative size mirrors: the destination rectangle ends at dx, and the source is read backwards.
    if (w < 0) x0 += w, w = -w, srcX += srcW, srcW = -srcW;
    if (h < 0) y0 += h, h = -h, srcY += srcH, srcH = -srcH;
    SourceAxis ax, ay;
    if (!detail::sourceAxis(srcX, srcW, src.width, ax) || !detail::sourceAxis(srcY, srcH, src.height, ay)) return;

    // Destination columns and rows that lie on the surface and sample inside the source rectangle.
    const double stepX = srcW / static_cast<double>(w), stepY = srcH / static_cast<double>(h);
    auto sampleX = [&](long long x) { return srcX + (static_cast<double>(x - x0) + 0.5) * stepX; };
    auto sampleY = [&](long long y) { return srcY + (static_cast<double>(y - y0) + 0.5) * stepY; };
    long long xb = std::max(x0, 0LL), xe = std::min(x0 + w, static_cast<long long>(dst.width));
    long long yb = std::max(y0, 0LL), ye = std::min(y0 + h, static_cast<long long>(dst.height));
    if (xb >= xe || yb >= ye) return;
    if (!detail::narrowRun(xb, xe, sampleX(xb), stepX, ax.lo, ax.hi)) return;
    if (!detail::narrowRun(yb, ye, sampleY(yb), stepY, ay.lo, ay.hi)) return;

    const int count = static_cast<int>(xe - xb);
    const long long P0 = detail::toFixed(sampleX(xb)), dP = detail::toFixed(stepX);
    // Whole-pixel steps on pixel centres sample exactly one source pixel each: no filtering needed.
    const bool aligned = dP == (1LL << detail::kFixedShift) && (P0 & 0xffff) == 0x8000 &&
                         std::abs(stepY) == 1.0 && (detail::toFixed(sampleY(yb)) & 0xffff) == 0x8000;
    const int blitMode = aligned ? mode & ~kBlitFilterBilinear : mode;
    dispatchBlit(blitMode, [&](auto b, auto bilinear, auto useAlpha) {
        using B = decltype(b);
        constexpr bool kBilinear = decltype(bilinear)::value, kUseAlpha = decltype(useAlpha)::value;
        for (long long y = yb; y < ye; ++y) {
            Pixel* out = dst.row(static_cast<int>(y)) + xb;
            const double v = sampleY(y);
            if constexpr (kBilinear) {
                const detail::Taps t = detail::taps(detail::toFixed(v), ay.first, ay.last);
                scaledRow<B, true, kUseAlpha>(out, count, src.row(t.j0), src.row(t.j1), t.f, P0, dP, ax, k);
            } else {
                const Pixel* in = src.row(detail::nearestIndex(detail::toFixed(v), ay.first, ay.last));
                if (std::is_same_v<B, blend::Copy> && !kUseAlpha && k == 256 && aligned && dP > 0) {
                    std::memcpy(out, in + (P0 >> detail::kFixedShift), static_cast<std::size_t>(count) * sizeof(Pixel));
                    continue;
                }
                scaledRow<B, false, kUseAlpha>(out, count, in, in, 0, P0, dP, ax, k);
            }
        }
    });
}

namespace {

// One run of a rotated blit's row: both source coordinates step per destination pixel.
template <class B, bool Bilinear, bool UseAlpha>
void rotatedRowClipped(Pixel* out, int count, const Surface& src, long long P, long long Q, long long dP,
                       long long dQ, const SourceAxis& ax, const SourceAxis& ay, int k) noexcept {
    for (int i = 0; i < count; ++i, P += dP, Q += dQ) {
        Pixel s;
        if constexpr (Bilinear) {
            const detail::Taps tx = detail::taps(P, ax.first, ax.last), ty = detail::taps(Q, ay.first, ay.last);
            const Pixel* upper = src.row(ty.j0);
            const Pixel* lower = src.row(ty.j1);
            s = detail::bilinear(upper[tx.j0], upper[tx.j1], lower[tx.j0], lower[tx.j1], tx.f, ty.f);
        } else {
            s = src.row(detail::nearestIndex(Q, ay.first, ay.last))[detail::nearestIndex(P, ax.first, ax.last)];
        }
        detail::put<B, UseAlpha>(out[i], s, k);
    }
}

}  // namespace

void rotatedBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                 float angle, bool clipToSource, float opacity, int mode, float rotxoff, float rotyoff) noexcept {
    const int k = blend::weightOf(opacity);
    if (k == 0 || dst.empty() || src.empty() || dw == 0 || dh == 0 ||
        !finiteAll({sx, sy, sw, sh, angle, rotxoff, rotyoff}))
        return;
    double srcX = sx, srcY = sy, srcW = sw, srcH = sh;
    long long x0 = dx, y0 = dy, w = dw, h = dh;
    if (w < 0) x0 += w, w = -w, srcX += srcW, srcW = -srcW;
    if (h < 0) y0 += h, h = -h, srcY += srcH, srcH = -srcH;
    SourceAxis ax, ay;
    if (!detail::sourceAxis(srcX, srcW, src.width, ax) || !detail::sourceAxis(srcY, srcH, src.height, ay)) return;
    const detail::Box box = detail::clipBox(dst, x0, y0, w, h);
    if (box.empty()) return;

    // Destination point (X, Y) turns back by the angle about the centre (cx, cy) to the unturned
    // point (cx + ax, cy + ay), which the unturned scaled blit maps into the source.
    const double cx = static_cast<double>(x0) + static_cast<double>(w) * 0.5 + rotxoff;
    const double cy = static_cast<double>(y0) + static_cast<double>(h) * 0.5 + rotyoff;
    const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    const double scaleX = srcW / static_cast<double>(w), scaleY = srcH / static_cast<double>(h);
    auto sourceAt = [&](double X, double Y, double& p, double& q) {
        const double ux = X - cx, uy = Y - cy;
        p = srcX + (cx + ux * c + uy * s - static_cast<double>(x0)) * scaleX;
        q = srcY + (cy - ux * s + uy * c - static_cast<double>(y0)) * scaleY;
    };
    const double dpx = c * scaleX, dqx = -s * scaleY;

    dispatchBlit(mode, [&](auto b, auto bilinear, auto useAlpha) {
        using B = decltype(b);
        constexpr bool kBilinear = decltype(bilinear)::value, kUseAlpha = decltype(useAlpha)::value;
        for (int y = box.y0; y < box.y1; ++y) {
            Pixel* out = dst.row(y);
            double p, q;
            sourceAt(box.x0 + 0.5, y + 0.5, p, q);
            long long xb = box.x0, xe = box.x1;
            if (clipToSource) {
                // Only the pixels whose source point falls inside the source rectangle.
                if (!detail::narrowRun(xb, xe, p, dpx, ax.lo, ax.hi)) continue;
                sourceAt(static_cast<double>(xb) + 0.5, y + 0.5, p, q);
                if (!detail::narrowRun(xb, xe, q, dqx, ay.lo, ay.hi)) continue;
                sourceAt(static_cast<double>(xb) + 0.5, y + 0.5, p, q);
                rotatedRowClipped<B, kBilinear, kUseAlpha>(out + xb, static_cast<int>(xe - xb), src, detail::toFixed(p),
                                                            detail::toFixed(q), detail::toFixed(dpx),
                                                            detail::toFixed(dqx), ax, ay, k);
            } else {
                // Points outside the source take its nearest edge: positions are held to the source
                // rectangle before they become fixed point.
                for (long long x = xb; x < xe; ++x) {
                    double px, qx;
                    sourceAt(static_cast<double>(x) + 0.5, y + 0.5, px, qx);
                    const long long P = detail::toFixed(std::clamp(px, ax.lo, ax.hi));
                    const long long Q = detail::toFixed(std::clamp(qx, ay.lo, ay.hi));
                    rotatedRowClipped<B, kBilinear, kUseAlpha>(out + x, 1, src, P, Q, 0, 0, ax, ay, k);
                }
            }
        }
    });
}

}  // namespace jsfx::pixel
