// Circles, arcs and rounded rectangles. Integer coordinates name pixel centres (pixel (i, j) is the
// point (i, j)). The aliased disc of radius r is the set of pixels whose centre lies closer than r + 0.5
// to the centre; the aliased outline is that disc's boundary (its pixels with a 4-neighbour outside), so
// outline and fill agree and every outline pixel is drawn once. The anti-aliased forms weigh pixels by
// their distance to the curve: a one-pixel-wide ring at radius r, or the disc's edge at r + 0.5.
#include <numbers>

#include "gfx/pixel/draw.h"
#include "gfx/pixel/span.h"

namespace jsfx::pixel {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

// Pixels a..b of row y whose centres lie inside the circle (cx, cy, R); empty when a > b.
struct Run {
    long long a = 1, b = 0;
    bool empty() const noexcept { return a > b; }
};
Run discRow(double cx, double cy, double R, long long y) noexcept {
    const double dy = static_cast<double>(y) - cy;
    const double t = R * R - dy * dy;
    if (!(t > 0.0)) return {};
    const double half = std::sqrt(t);
    return {detail::floorTo(cx - half) + 1, detail::ceilTo(cx + half) - 1};
}

// The boundary pixels of the disc's row y: the row minus the pixels whose upper and lower neighbours
// are both in the disc (and that are not the row's ends). Up to two runs.
int outlineRow(double cx, double cy, double R, long long y, Run runs[2]) noexcept {
    const Run row = discRow(cx, cy, R, y);
    if (row.empty()) return 0;
    const Run up = discRow(cx, cy, R, y - 1), down = discRow(cx, cy, R, y + 1);
    if (up.empty() || down.empty()) {
        runs[0] = row;
        return 1;
    }
    const long long innerA = std::max({up.a, down.a, row.a + 1}), innerB = std::min({up.b, down.b, row.b - 1});
    if (innerA > innerB) {
        runs[0] = row;
        return 1;
    }
    runs[0] = {row.a, innerA - 1};
    runs[1] = {innerB + 1, row.b};
    return runs[0].empty() ? (runs[0] = runs[1], runs[1].empty() ? 0 : 1) : (runs[1].empty() ? 1 : 2);
}

// Rows of the surface that a circle of radius R about cy can touch.
void rowsOf(const Surface& dst, double cy, double R, long long& first, long long& last) noexcept {
    first = std::max(detail::floorTo(cy - R), 0LL);
    last = std::min(detail::ceilTo(cy + R), static_cast<long long>(dst.height) - 1);
}

// Whether the angle of (dx, dy) from the centre (0 up, clockwise) lies in start..start+sweep.
struct AngleRange {
    double start = 0.0, sweep = kTurn;
    bool full() const noexcept { return sweep >= kTurn; }
    bool contains(double dx, double dy) const noexcept {
        if (full()) return true;
        double rel = std::atan2(dx, -dy) - start;
        rel = std::fmod(rel, kTurn);
        if (rel < 0.0) rel += kTurn;
        return rel <= sweep;
    }
};
AngleRange angleRange(double a1, double a2) noexcept {
    if (a1 > a2) std::swap(a1, a2);
    AngleRange range;
    range.sweep = std::min(a2 - a1, kTurn);
    range.start = std::fmod(a1, kTurn);
    return range;
}

// The aliased outline, optionally limited to an angle range, to columns colMin..colMax and rows
// rowMin..rowMax (the corner of a rounded rectangle).
struct Limits {
    long long colMin, colMax, rowMin, rowMax;
};
constexpr Limits kNoLimits{-(1LL << 62), 1LL << 62, -(1LL << 62), 1LL << 62};

template <class B>
void outline(const Surface& dst, double cx, double cy, double r, const AngleRange& angles, const Limits& lim,
             Pixel colour, int k) noexcept {
    const double R = r + 0.5;
    long long first, last;
    rowsOf(dst, cy, R, first, last);
    first = std::max(first, lim.rowMin), last = std::min(last, lim.rowMax);
    for (long long y = first; y <= last; ++y) {
        Run runs[2];
        const int n = outlineRow(cx, cy, R, y, runs);
        for (int i = 0; i < n; ++i) {
            const long long a = std::max({runs[i].a, lim.colMin, 0LL});
            const long long b = std::min({runs[i].b, lim.colMax, static_cast<long long>(dst.width) - 1});
            if (angles.full()) {
                detail::rowSpan<B>(dst, y, a, b, colour, k);
                continue;
            }
            for (long long x = a; x <= b; ++x)
                if (angles.contains(static_cast<double>(x) - cx, static_cast<double>(y) - cy))
                    detail::plot<B>(dst, x, y, colour, k);
        }
    }
}

// Anti-aliased ring: coverage 1 − |distance − r|, one pixel wide, centred on the circle.
template <class B>
void smoothRing(const Surface& dst, double cx, double cy, double r, const AngleRange& angles, Pixel colour,
                int k) noexcept {
    long long first, last;
    rowsOf(dst, cy, r + 1.0, first, last);
    for (long long y = first; y <= last; ++y) {
        const Run outer = discRow(cx, cy, r + 1.0, y);
        if (outer.empty()) continue;
        const Run hole = r > 1.0 ? discRow(cx, cy, r - 1.0, y) : Run{};
        const Run parts[2] = {hole.empty() ? outer : Run{outer.a, hole.a - 1}, hole.empty() ? Run{} : Run{hole.b + 1, outer.b}};
        for (const Run& part : parts) {
            const long long a = std::max(part.a, 0LL), b = std::min(part.b, static_cast<long long>(dst.width) - 1);
            for (long long x = a; x <= b; ++x) {
                const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (!angles.contains(dx, dy)) continue;
                detail::plot<B>(dst, x, y, colour, detail::scaleWeight(static_cast<float>(1.0 - std::abs(d - r)), k));
            }
        }
    }
}

// Anti-aliased disc: full inside r − 0.5, fading to nothing at r + 0.5.
template <class B>
void smoothDisc(const Surface& dst, double cx, double cy, double r, Pixel colour, int k) noexcept {
    long long first, last;
    rowsOf(dst, cy, r + 0.5, first, last);
    for (long long y = first; y <= last; ++y) {
        const Run outer = discRow(cx, cy, r + 0.5, y);
        if (outer.empty()) continue;
        const Run inner = r > 0.5 ? discRow(cx, cy, r - 0.5, y) : Run{};
        if (!inner.empty()) detail::rowSpan<B>(dst, y, inner.a, inner.b, colour, k);
        const Run parts[2] = {inner.empty() ? outer : Run{outer.a, inner.a - 1}, inner.empty() ? Run{} : Run{inner.b + 1, outer.b}};
        for (const Run& part : parts) {
            const long long a = std::max(part.a, 0LL), b = std::min(part.b, static_cast<long long>(dst.width) - 1);
            for (long long x = a; x <= b; ++x) {
                const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
                const float cover = static_cast<float>(r + 0.5 - std::sqrt(dx * dx + dy * dy));
                detail::plot<B>(dst, x, y, colour, detail::scaleWeight(cover, k));
            }
        }
    }
}

bool usable(const Surface& dst, int k, std::initializer_list<float> values) noexcept {
    if (k == 0 || dst.empty()) return false;
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

void circle(Surface dst, float cx, float cy, float r, const Paint& paint, bool aa) noexcept {
    const int k = blend::weightOf(paint.opacity);
    if (!usable(dst, k, {cx, cy, r}) || r < 0.0f) return;
    blend::dispatchBlend(paint.mode, [&](auto b) {
        if (aa)
            smoothRing<decltype(b)>(dst, cx, cy, r, AngleRange{}, paint.colour, k);
        else
            outline<decltype(b)>(dst, cx, cy, r, AngleRange{}, kNoLimits, paint.colour, k);
    });
}

void fillCircle(Surface dst, float cx, float cy, float r, const Paint& paint, bool aa) noexcept {
    const int k = blend::weightOf(paint.opacity);
    if (!usable(dst, k, {cx, cy, r}) || r < 0.0f) return;
    blend::dispatchBlend(paint.mode, [&](auto b) {
        using B = decltype(b);
        if (aa) {
            smoothDisc<B>(dst, cx, cy, r, paint.colour, k);
            return;
        }
        long long first, last;
        rowsOf(dst, cy, r + 0.5, first, last);
        for (long long y = first; y <= last; ++y) {
            const Run row = discRow(cx, cy, r + 0.5, y);
            if (!row.empty()) detail::rowSpan<B>(dst, y, row.a, row.b, paint.colour, k);
        }
    });
}

void arc(Surface dst, float cx, float cy, float r, float a1, float a2, const Paint& paint, bool aa) noexcept {
    const int k = blend::weightOf(paint.opacity);
    if (!usable(dst, k, {cx, cy, r, a1, a2}) || r < 0.0f) return;
    const AngleRange angles = angleRange(a1, a2);
    blend::dispatchBlend(paint.mode, [&](auto b) {
        if (aa)
            smoothRing<decltype(b)>(dst, cx, cy, r, angles, paint.colour, k);
        else
            outline<decltype(b)>(dst, cx, cy, r, angles, kNoLimits, paint.colour, k);
    });
}

namespace {

// Signed distance from (px, py) to the rounded rectangle with corners (x0, y0), (x1, y1) and radius r.
double roundedDistance(double px, double py, double x0, double y0, double x1, double y1, double r) noexcept {
    const double mx = (x0 + x1) * 0.5, my = (y0 + y1) * 0.5;
    const double qx = std::abs(px - mx) - ((x1 - x0) * 0.5 - r), qy = std::abs(py - my) - ((y1 - y0) * 0.5 - r);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

template <class B>
void smoothRoundRect(const Surface& dst, double x0, double y0, double x1, double y1, double r, Pixel colour,
                     int k) noexcept {
    const long long rowA = std::max(detail::floorTo(y0) - 1, 0LL);
    const long long rowB = std::min(detail::ceilTo(y1) + 1, static_cast<long long>(dst.height) - 1);
    const long long colA = std::max(detail::floorTo(x0) - 1, 0LL);
    const long long colB = std::min(detail::ceilTo(x1) + 1, static_cast<long long>(dst.width) - 1);
    auto shade = [&](long long x, long long y) {
        const double d = roundedDistance(static_cast<double>(x), static_cast<double>(y), x0, y0, x1, y1, r);
        detail::plot<B>(dst, x, y, colour, detail::scaleWeight(static_cast<float>(1.0 - std::abs(d)), k));
    };
    for (long long y = rowA; y <= rowB; ++y) {
        const double fy = static_cast<double>(y);
        if (fy < y0 + r + 1.0 || fy > y1 - r - 1.0) {
            // Rows through the corners or the top and bottom edges: every column may be touched.
            for (long long x = colA; x <= colB; ++x) shade(x, y);
            continue;
        }
        // Rows between the corners touch only the two side columns and their neighbours.
        const long long leftEnd = std::min(detail::ceilTo(x0) + 1, colB);
        for (long long x = colA; x <= leftEnd; ++x) shade(x, y);
        for (long long x = std::max(detail::floorTo(x1) - 1, leftEnd + 1); x <= colB; ++x) shade(x, y);
    }
}

}  // namespace

void roundRect(Surface dst, float x, float y, float w, float h, int radius, const Paint& paint, bool aa) noexcept {
    const int k = blend::weightOf(paint.opacity);
    if (!usable(dst, k, {x, y, w, h}) || w < 0.0f || h < 0.0f) return;
    // Edges, held far outside the surface when they lie beyond it.
    const double left = std::clamp(static_cast<double>(x), -detail::kFar, detail::kFar);
    const double top = std::clamp(static_cast<double>(y), -detail::kFar, detail::kFar);
    const double right = std::clamp(static_cast<double>(x) + w, -detail::kFar, detail::kFar);
    const double bottom = std::clamp(static_cast<double>(y) + h, -detail::kFar, detail::kFar);
    if (aa) {
        const double r = std::clamp(static_cast<double>(radius), 0.0, std::min(right - left, bottom - top) * 0.5);
        blend::dispatchBlend(paint.mode, [&](auto b) {
            smoothRoundRect<decltype(b)>(dst, left, top, right, bottom, r, paint.colour, k);
        });
        return;
    }
    const long long x0 = detail::floorTo(left), y0 = detail::floorTo(top);
    const long long x1 = detail::floorTo(right), y1 = detail::floorTo(bottom);
    const long long r = std::clamp<long long>(radius, 0, std::min(x1 - x0, y1 - y0) / 2);
    // Corner centres. When the straight part between two corners is empty, the right (lower) corners
    // start one column (row) after the left (upper) ones, so no pixel is drawn twice.
    const long long cxL = x0 + r, cxR = x1 - r, cyT = y0 + r, cyB = y1 - r;
    const Limits topLeft{-(1LL << 62), cxL, -(1LL << 62), cyT};
    const Limits topRight{std::max(cxR, cxL + 1), 1LL << 62, -(1LL << 62), cyT};
    const Limits bottomLeft{-(1LL << 62), cxL, std::max(cyB, cyT + 1), 1LL << 62};
    const Limits bottomRight{topRight.colMin, 1LL << 62, bottomLeft.rowMin, 1LL << 62};
    blend::dispatchBlend(paint.mode, [&](auto b) {
        using B = decltype(b);
        const double rr = static_cast<double>(r);
        outline<B>(dst, static_cast<double>(cxL), static_cast<double>(cyT), rr, AngleRange{}, topLeft, paint.colour, k);
        outline<B>(dst, static_cast<double>(cxR), static_cast<double>(cyT), rr, AngleRange{}, topRight, paint.colour, k);
        outline<B>(dst, static_cast<double>(cxL), static_cast<double>(cyB), rr, AngleRange{}, bottomLeft, paint.colour, k);
        outline<B>(dst, static_cast<double>(cxR), static_cast<double>(cyB), rr, AngleRange{}, bottomRight, paint.colour, k);
        // Straight edges between the corners.
        detail::rowSpan<B>(dst, y0, cxL + 1, cxR - 1, paint.colour, k);
        if (y1 > y0) detail::rowSpan<B>(dst, y1, cxL + 1, cxR - 1, paint.colour, k);
        const long long rowA = std::max(cyT + 1, 0LL), rowB = std::min(cyB - 1, static_cast<long long>(dst.height) - 1);
        for (long long row = rowA; row <= rowB; ++row) {
            detail::plot<B>(dst, x0, row, paint.colour, k);
            if (x1 > x0) detail::plot<B>(dst, x1, row, paint.colour, k);
        }
    });
}

}  // namespace jsfx::pixel
