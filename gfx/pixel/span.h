#pragma once
// Helpers shared by the pixel engine's drawing files: rectangles and row spans cut to a surface in
// 64-bit arithmetic (so that no coordinate sum can overflow), and guarded float-to-integer steps.
#include <algorithm>
#include <cmath>

#include "gfx/pixel/blend.h"

namespace jsfx::pixel::detail {

// Coordinates far beyond any surface are held at ±2^40: still far outside, and every sum or product of
// two of them stays inside 64 bits.
inline constexpr double kFar = 1099511627776.0;

// floor(v) as an integer, held to ±kFar; v must not be NaN.
inline long long floorTo(double v) noexcept { return static_cast<long long>(std::floor(std::clamp(v, -kFar, kFar))); }
inline long long ceilTo(double v) noexcept { return static_cast<long long>(std::ceil(std::clamp(v, -kFar, kFar))); }

inline bool finite(float v) noexcept { return std::isfinite(v); }

using pixel::Box;

// The rectangle (x, y, w, h) cut to the surface.
inline Box clipBox(const Surface& s, long long x, long long y, long long w, long long h) noexcept {
    if (s.empty() || w <= 0 || h <= 0) return {};
    const long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    const long long x1 = std::min(x + w, static_cast<long long>(s.width));
    const long long y1 = std::min(y + h, static_cast<long long>(s.height));
    if (x0 >= x1 || y0 >= y1) return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

template <class B>
inline void fillBox(const Surface& s, const Box& box, Pixel colour, int k) noexcept {
    for (int y = box.y0; y < box.y1; ++y) blend::blendSpan<B>(s.row(y) + box.x0, box.x1 - box.x0, colour, k);
}

// Columns x0..x1 (inclusive) of row y, cut to the surface.
template <class B>
inline void rowSpan(const Surface& s, long long y, long long x0, long long x1, Pixel colour, int k) noexcept {
    if (y < 0 || y >= s.height) return;
    x0 = std::max(x0, 0LL);
    x1 = std::min(x1, static_cast<long long>(s.width) - 1);
    if (x0 > x1) return;
    blend::blendSpan<B>(s.row(static_cast<int>(y)) + x0, static_cast<int>(x1 - x0 + 1), colour, k);
}

// One pixel, when it lies inside the surface.
template <class B>
inline void plot(const Surface& s, long long x, long long y, Pixel colour, int k) noexcept {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height || k <= 0) return;
    Pixel& p = s.row(static_cast<int>(y))[x];
    p = B::apply(p, colour, k);
}

// A coverage 0..1 applied to a weight: round(coverage × k).
inline int scaleWeight(float coverage, int k) noexcept {
    if (!(coverage > 0.0f)) return 0;
    if (coverage >= 1.0f) return k;
    return static_cast<int>(coverage * static_cast<float>(k) + 0.5f);
}

}  // namespace jsfx::pixel::detail
