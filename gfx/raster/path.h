#pragma once
// Shapes of the anti-aliased path as closed polygons in floating-point destination pixels (the centre
// of pixel (i, j) is (i + 0.5, j + 0.5)). Curves keep their chord error at about 0.02 pixel.
// Builders append contours to a Path so that one Path can be reused frame after frame.
#include <vector>

#include "gfx/pixel/bitmap.h"

namespace jsfx::raster {

struct Point {
    double x, y;
};
using Contour = std::vector<Point>;

struct Path {
    std::vector<Contour> contours;
    void clear() noexcept { contours.clear(); }
    bool empty() const noexcept { return contours.empty(); }
};

// The pixels that filling the path can give coverage to: its points' bounds widened by a pixel each
// way, or every pixel when a point is not finite.
pixel::Box coverageBox(const Path& path) noexcept;

// Angles in radians, 0 pointing up, increasing clockwise.
void addDisc(Path& path, double cx, double cy, double r);
void addRing(Path& path, double cx, double cy, double rIn, double rOut);
void addRingSector(Path& path, double cx, double cy, double rIn, double rOut, double a0, double a1);
enum class Cap { Flat, Round, Square };
void addStroke(Path& path, double x0, double y0, double x1, double y1, double width, Cap cap);
void addFilledRoundedRect(Path& path, double x, double y, double w, double h, double radius);
void addRoundedOutline(Path& path, double x, double y, double w, double h, double radius, double lineWidth);
void addPolygon(Path& path, const Point* points, int count);
// The area between a polyline and the horizontal line y = base: the points (xs[i], ys[i]) shifted by
// +0.5, widened by `pad` on both sides, closed along base + 0.5. Nothing for fewer than two points.
void addArea(Path& path, const double* xs, const double* ys, int count, double base, double pad);

}  // namespace jsfx::raster
