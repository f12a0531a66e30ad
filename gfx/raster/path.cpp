#include "gfx/raster/path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace jsfx::raster {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Chords of at most about 0.02 pixel deviation from the circle.
int arcSegments(double r, double span) {
    if (r <= 0.02) return 1;
    const double step = std::max(0.001, 2.0 * std::acos(std::max(-1.0, 1.0 - 0.02 / r)));
    const double n = std::ceil(std::fabs(span) / step);
    // NaN or unbounded spans (only from NaN or infinite arguments) still give a finite point count.
    if (!(n >= 2.0)) return 2;
    return n > 1.0e5 ? 100000 : static_cast<int>(n);
}

// Points on the circle from angle a0 to a1 inclusive (0 up, clockwise); without the last point when
// the arc closes on its start.
void appendArc(Contour& c, double cx, double cy, double r, double a0, double a1, bool withoutLast = false) {
    const int segments = arcSegments(r, a1 - a0);
    const int last = withoutLast ? segments - 1 : segments;
    const double step = (a1 - a0) / segments;
    c.reserve(c.size() + static_cast<std::size_t>(last) + 1);
    for (int i = 0; i <= last; ++i) {
        const double a = a0 + i * step;
        c.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
    }
}

// The outline of a rectangle with quarter-circle corners, clockwise on screen from the top-right corner.
void appendRoundedRect(Contour& c, double x, double y, double w, double h, double radius) {
    const double r = std::max(std::min(radius, std::min(w, h) / 2.0), 0.0);
    if (!(r > 1e-9)) {
        c.insert(c.end(), {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        return;
    }
    appendArc(c, x + w - r, y + r, r, 0.0, kPi / 2.0);
    appendArc(c, x + w - r, y + h - r, r, kPi / 2.0, kPi);
    appendArc(c, x + r, y + h - r, r, kPi, 3.0 * kPi / 2.0);
    appendArc(c, x + r, y + r, r, 3.0 * kPi / 2.0, kTwoPi);
}

Contour& newContour(Path& path) { return path.contours.emplace_back(); }

}  // namespace

void addDisc(Path& path, double cx, double cy, double r) {
    if (!(r > 0.0)) return;
    appendArc(newContour(path), cx, cy, r, 0.0, kTwoPi, true);
}

void addRing(Path& path, double cx, double cy, double rIn, double rOut) {
    addDisc(path, cx, cy, rOut);
    // The inner circle runs the other way, so it cuts a hole.
    if (rIn > 0.0) appendArc(newContour(path), cx, cy, rIn, kTwoPi, 0.0, true);
}

void addRingSector(Path& path, double cx, double cy, double rIn, double rOut, double a0, double a1) {
    if (a0 > a1) std::swap(a0, a1);
    if (a1 - a0 >= 6.283185306179586) {
        addRing(path, cx, cy, rIn, rOut);
        return;
    }
    Contour& c = newContour(path);
    appendArc(c, cx, cy, rOut, a0, a1);
    if (rIn > 0.0)
        appendArc(c, cx, cy, rIn, a1, a0);
    else
        c.push_back({cx, cy});  // a pie slice
}

void addStroke(Path& path, double x0, double y0, double x1, double y1, double width, Cap cap) {
    const double half = width / 2.0;
    double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    if (length < 1e-9) {
        if (cap == Cap::Round) {
            addDisc(path, x0, y0, half);
        } else {
            newContour(path) = {{x0 - half, y0 - half}, {x0 + half, y0 - half}, {x0 + half, y0 + half},
                                {x0 - half, y0 + half}};
        }
        return;
    }
    dx /= length;
    dy /= length;
    if (cap == Cap::Round) {
        const double theta = std::atan2(dx, -dy);  // direction of travel, 0 up, clockwise
        Contour& c = newContour(path);
        appendArc(c, x1, y1, half, theta - kPi / 2.0, theta + kPi / 2.0);
        appendArc(c, x0, y0, half, theta + kPi / 2.0, theta + 3.0 * kPi / 2.0);
        return;
    }
    if (cap == Cap::Square) {
        x0 -= dx * half;
        y0 -= dy * half;
        x1 += dx * half;
        y1 += dy * half;
    }
    const double nx = -dy * half, ny = dx * half;
    newContour(path) = {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}};
}

void addFilledRoundedRect(Path& path, double x, double y, double w, double h, double radius) {
    if (!(w > 0.0) || !(h > 0.0)) return;
    appendRoundedRect(newContour(path), x, y, w, h, radius);
}

void addRoundedOutline(Path& path, double x, double y, double w, double h, double radius, double lineWidth) {
    const double hs = lineWidth / 2.0;
    addFilledRoundedRect(path, x - hs, y - hs, w + lineWidth, h + lineWidth, radius + hs);
    if (w > lineWidth && h > lineWidth) {
        Contour& hole = newContour(path);
        appendRoundedRect(hole, x + hs, y + hs, w - lineWidth, h - lineWidth, std::max(radius - hs, 0.0));
        std::reverse(hole.begin(), hole.end());
    }
}

void addPolygon(Path& path, const Point* points, int count) {
    if (points == nullptr || count <= 0) return;
    newContour(path).assign(points, points + count);
}

void addArea(Path& path, const double* xs, const double* ys, int count, double base, double pad) {
    if (xs == nullptr || ys == nullptr || count <= 1) return;
    const double b = base + 0.5;
    Contour& c = newContour(path);
    c.reserve(static_cast<std::size_t>(count) + 4);
    c.push_back({xs[0] + 0.5 - pad, ys[0] + 0.5});
    for (int i = 0; i < count; ++i) c.push_back({xs[i] + 0.5, ys[i] + 0.5});
    const double xLast = xs[count - 1] + 0.5 + pad;
    c.push_back({xLast, ys[count - 1] + 0.5});
    c.push_back({xLast, b});
    c.push_back({xs[0] + 0.5 - pad, b});
}

pixel::Box coverageBox(const Path& path) noexcept {
    constexpr int kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();
    double x0 = kMost, y0 = kMost, x1 = kLeast, y1 = kLeast;
    for (const Contour& contour : path.contours) {
        for (const Point& p : contour) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {kLeast, kLeast, kMost, kMost};
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    if (x0 > x1) return {};
    auto pixel = [](double v) { return static_cast<int>(std::clamp<double>(v, kLeast, kMost)); };
    return {pixel(std::floor(x0) - 1), pixel(std::floor(y0) - 1), pixel(std::ceil(x1) + 2), pixel(std::ceil(y1) + 2)};
}

}  // namespace jsfx::raster
