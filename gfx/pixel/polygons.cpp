// Filled triangles and convex polygons with integer vertices. Pixel (i, j) is the point (i, j); it is
// filled when it lies inside, or on a top or left edge (the top-left rule): each edge covers the rows
// ytop..ybottom-1 and each row is filled from the first pixel at or right of its left crossing to the
// last pixel strictly left of its right crossing. Polygons that share an edge therefore never draw a
// pixel twice, and degenerate polygons draw nothing.
#include "gfx/pixel/draw.h"
#include "gfx/pixel/span.h"

namespace jsfx::pixel {
namespace {

__extension__ typedef __int128 Wide;  // products of two 33-bit coordinate differences

// ceil(n / d) for d > 0.
long long ceilDiv(Wide n, Wide d) noexcept {
    Wide q = n / d;
    if (n % d != 0 && n > 0) ++q;
    return static_cast<long long>(q);
}

template <class B>
void fillPolygon(const Surface& dst, const int* xs, const int* ys, int count, Pixel colour, int k) noexcept {
    long long top = ys[0], bottom = ys[0];
    for (int i = 1; i < count; ++i) top = std::min<long long>(top, ys[i]), bottom = std::max<long long>(bottom, ys[i]);
    const long long firstRow = std::max(top, 0LL), endRow = std::min(bottom, static_cast<long long>(dst.height));
    for (long long y = firstRow; y < endRow; ++y) {
        // The leftmost and rightmost crossings of this row, as the first column at or right of each.
        long long left = 1LL << 62, right = -(1LL << 62);
        for (int i = 0; i < count; ++i) {
            const int j = i + 1 == count ? 0 : i + 1;
            long long xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
            if (ya == yb) continue;
            if (ya > yb) std::swap(xa, xb), std::swap(ya, yb);
            if (y < ya || y >= yb) continue;
            const long long column = xa + ceilDiv(static_cast<Wide>(y - ya) * (xb - xa), yb - ya);
            left = std::min(left, column), right = std::max(right, column);
        }
        if (left < right) detail::rowSpan<B>(dst, y, left, right - 1, colour, k);
    }
}

}  // namespace

void fillTriangle(Surface dst, int x1, int y1, int x2, int y2, int x3, int y3, const Paint& paint) noexcept {
    const int xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
    fillConvexPolygon(dst, xs, ys, 3, paint);
}

void fillConvexPolygon(Surface dst, const int* xs, const int* ys, int count, const Paint& paint) noexcept {
    const int k = blend::weightOf(paint.opacity);
    if (k == 0 || dst.empty() || xs == nullptr || ys == nullptr || count < 3) return;
    blend::dispatchBlend(paint.mode, [&](auto b) { fillPolygon<decltype(b)>(dst, xs, ys, count, paint.colour, k); });
}

}  // namespace jsfx::pixel
