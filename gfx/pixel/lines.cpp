// Lines: aliased lines on an exact integer path, their clipping, and Wu-style anti-aliased lines. Pixel (i, j) is the
// point (i, j): integer coordinates name pixels, as the gfx functions pass them.
#include "gfx/pixel/draw.h"
#include "gfx/pixel/span.h"

namespace jsfx::pixel {
namespace {

// Cuts the segment to the box xmin..xmax × ymin..ymax in floating point (Liang–Barsky); false when
// nothing is left.
bool cutToBox(double& ax, double& ay, double& bx, double& by, double xmin, double ymin, double xmax,
              double ymax) noexcept {
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    auto edge = [&](double p, double q) {
        if (p == 0.0) return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, ax - xmin) || !edge(dx, xmax - ax) || !edge(-dy, ay - ymin) || !edge(dy, ymax - ay)) return false;
    const double nax = ax + t0 * dx, nay = ay + t0 * dy;
    bx = ax + t1 * dx, by = ay + t1 * dy;
    ax = nax, ay = nay;
    return true;
}

// Lines that reach beyond ±2^30 are cut in floating point to a box well around the surface first, so
// that the integer steps that follow cannot overflow.
bool tame(double& ax, double& ay, double& bx, double& by, const Surface& dst) noexcept {
    constexpr double kLimit = 1073741824.0;
    if (std::max({std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by)}) < kLimit) return true;
    return cutToBox(ax, ay, bx, by, -4.0, -4.0, dst.width + 4.0, dst.height + 4.0);
}

__extension__ typedef __int128 Wide;  // products of two 41-bit coordinate differences

long long floorDiv(Wide n, Wide d) noexcept {  // d > 0
    Wide q = n / d;
    if (n % d != 0 && n < 0) --q;
    return static_cast<long long>(q);
}

// The pixels of an aliased line: one per step along its major axis m (the axis of the larger extent),
// the minor coordinate rounded from the exact line, halves upwards:
//   n(m) = n1 + floor((2 (m − m1) dn + dm) / (2 dm)).
// Because every pixel follows from the end points alone, a line cut by the surface keeps the path of
// the whole line.
struct LinePath {
    bool steep;
    long long m1, n1, m2, dm, dn;  // m1 <= m2

    LinePath(long long x1, long long y1, long long x2, long long y2) noexcept {
        steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        if (steep) std::swap(x1, y1), std::swap(x2, y2);
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        m1 = x1, n1 = y1, m2 = x2, dm = x2 - x1, dn = y2 - y1;
    }
    long long minorAt(long long m) const noexcept {
        if (dm == 0) return n1;
        return n1 + floorDiv(Wide{2} * (m - m1) * dn + dm, Wide{2} * dm);
    }
    // The first and last steps whose pixel lies inside majorExtent × minorExtent; false when none.
    bool visible(long long majorExtent, long long minorExtent, long long& first, long long& last) const noexcept {
        long long lo = std::max(m1, 0LL), hi = std::min(m2, majorExtent - 1);
        if (lo > hi) return false;
        // n(m) is monotonic: search for the ends of the run inside 0..minorExtent-1.
        const bool rising = dn >= 0;
        auto below = [&](long long m) { return minorAt(m) < 0; };
        auto above = [&](long long m) { return minorAt(m) >= minorExtent; };
        auto firstWhere = [&](long long a, long long b, auto outside) {  // first m in a..b not outside, or b+1
            while (a <= b) {
                const long long mid = a + (b - a) / 2;
                if (outside(mid)) a = mid + 1;
                else b = mid - 1;
            }
            return a;
        };
        auto lastWhere = [&](long long a, long long b, auto outside) {  // last m in a..b not outside, or a-1
            while (a <= b) {
                const long long mid = a + (b - a) / 2;
                if (outside(mid)) b = mid - 1;
                else a = mid + 1;
            }
            return b;
        };
        if (rising) {
            lo = firstWhere(lo, hi, below);
            hi = lastWhere(lo, hi, above);
        } else {
            lo = firstWhere(lo, hi, above);
            hi = lastWhere(lo, hi, below);
        }
        if (lo > hi) return false;
        first = lo, last = hi;
        return true;
    }
};

template <class B>
void drawPath(const Surface& dst, const LinePath& path, Pixel colour, int k) noexcept {
    const long long majorExtent = path.steep ? dst.height : dst.width;
    const long long minorExtent = path.steep ? dst.width : dst.height;
    long long first, last;
    if (!path.visible(majorExtent, minorExtent, first, last)) return;
    if (path.dn == 0 && !path.steep) {
        detail::rowSpan<B>(dst, path.n1, first, last, colour, k);
        return;
    }
    // Step the exact rounding incrementally: n = n1 + q, with remainder r in 0..2dm-1.
    const long long twoDm = 2 * std::max(path.dm, 1LL), twoDn = 2 * path.dn;
    const Wide start = Wide{2} * (first - path.m1) * path.dn + path.dm;
    long long q = floorDiv(start, twoDm);
    long long r = static_cast<long long>(start - Wide{q} * twoDm);
    for (long long m = first; m <= last; ++m) {
        const long long n = path.n1 + q;
        Pixel& p = path.steep ? dst.row(static_cast<int>(m))[n] : dst.row(static_cast<int>(n))[m];
        p = B::apply(p, colour, k);
        r += twoDn;
        while (r >= twoDm) r -= twoDm, ++q;
        while (r < 0) r += twoDm, --q;
    }
}

// Wu's line: along the major axis one step per pixel; the two pixels straddling the exact minor
// coordinate share the coverage.
template <class B>
void wuLine(const Surface& dst, double ax, double ay, double bx, double by, Pixel colour, int k) noexcept {
    const bool steep = std::abs(by - ay) > std::abs(bx - ax);
    if (steep) std::swap(ax, ay), std::swap(bx, by);
    if (ax > bx) std::swap(ax, bx), std::swap(ay, by);
    const double run = bx - ax;
    const double gradient = run > 0.0 ? (by - ay) / run : 0.0;
    const long long major = steep ? dst.height : dst.width;
    const long long first = std::max(detail::floorTo(ax + 0.5), 0LL);
    const long long last = std::min(detail::floorTo(bx + 0.5), major - 1);
    for (long long m = first; m <= last; ++m) {
        const double minor = ay + (static_cast<double>(m) - ax) * gradient;
        const long long j = detail::floorTo(minor);
        const float f = static_cast<float>(minor - static_cast<double>(j));
        const int k0 = detail::scaleWeight(1.0f - f, k), k1 = detail::scaleWeight(f, k);
        if (steep) {
            detail::plot<B>(dst, j, m, colour, k0);
            detail::plot<B>(dst, j + 1, m, colour, k1);
        } else {
            detail::plot<B>(dst, m, j, colour, k0);
            detail::plot<B>(dst, m, j + 1, colour, k1);
        }
    }
}

}  // namespace

bool clipLine(int& x1, int& y1, int& x2, int& y2, int width, int height) noexcept {
    if (width <= 0 || height <= 0) return false;
    const LinePath path(x1, y1, x2, y2);
    long long first, last;
    if (!path.visible(path.steep ? height : width, path.steep ? width : height, first, last)) return false;
    // The first and last visible pixels of the line's own path, in the line's direction.
    auto pixelAt = [&](long long m, int& x, int& y) {
        const long long n = path.minorAt(m);
        x = static_cast<int>(path.steep ? n : m), y = static_cast<int>(path.steep ? m : n);
    };
    const bool reversed = path.steep ? y1 > y2 : x1 > x2;
    int ax, ay, bx, by;
    pixelAt(first, ax, ay);
    pixelAt(last, bx, by);
    if (reversed) std::swap(ax, bx), std::swap(ay, by);
    x1 = ax, y1 = ay, x2 = bx, y2 = by;
    return true;
}

void line(Surface dst, float x1, float y1, float x2, float y2, const Paint& paint, bool aa) noexcept {
    const int k = blend::weightOf(paint.opacity);
    if (k == 0 || dst.empty() || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!tame(ax, ay, bx, by, dst)) return;
    if (aa) {
        blend::dispatchBlend(paint.mode, [&](auto b) { wuLine<decltype(b)>(dst, ax, ay, bx, by, paint.colour, k); });
        return;
    }
    const LinePath path(detail::floorTo(ax), detail::floorTo(ay), detail::floorTo(bx), detail::floorTo(by));
    blend::dispatchBlend(paint.mode, [&](auto b) { drawPath<decltype(b)>(dst, path, paint.colour, k); });
}

}  // namespace jsfx::pixel
