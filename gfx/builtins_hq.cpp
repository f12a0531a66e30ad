// The always anti-aliased shapes: strokes with caps, thick arcs, filled rounded rectangles, discs and
// the area under a polyline kept in program memory.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/builtin_call.h"
#include "gfx/gfx_builtins.h"

namespace jsfx::builtin {

using drawing::allFinite;
using drawing::argOr;

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

raster::Cap capOf(std::span<const double> args) noexcept {
    const int cap = args.size() >= 6 ? drawing::truncated(args[5]) : 1;
    return cap == 1 ? raster::Cap::Round : cap == 2 ? raster::Cap::Square : raster::Cap::Flat;
}

// The surface and its cleared scratch path when a shape is to be built, else null.
Gfx* beginShape(Program& p, const char* name, std::span<const double> args) {
    drawing::traceCall(p, name, args);
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx || !allFinite(args)) return nullptr;
    gfx->path_.clear();
    return gfx;
}

}  // namespace

double gfx_hq_line(Program& p, std::span<const double> args) {
    if (args.size() < 5) return 0.0;
    Gfx* gfx = beginShape(p, "gfx_hq_line", args);
    if (!gfx) return 0.0;
    raster::addStroke(gfx->path_, args[0] + 0.5, args[1] + 0.5, args[2] + 0.5, args[3] + 0.5,
                      std::max(args[4], 0.0), capOf(args));
    drawing::fillAntiAliased(p, *gfx, gfx->path_);
    return 0.0;
}

double gfx_hq_arc(Program& p, std::span<const double> args) {
    if (args.size() < 6) return 0.0;
    Gfx* gfx = beginShape(p, "gfx_hq_arc", args);
    if (!gfx) return 0.0;
    const double cx = args[0] + 0.5, cy = args[1] + 0.5, r = args[2], a1 = args[3], a2 = args[4];
    const double w = std::max(args[5], 0.0);
    raster::addRingSector(gfx->path_, cx, cy, std::max(r - w / 2, 0.0), r + w / 2, a1, a2);
    if (args.size() >= 7 && args[6] > 0.5 && std::fabs(a2 - a1) < kFullTurn) {
        for (const double a : {a1, a2}) raster::addDisc(gfx->path_, cx + std::sin(a) * r, cy - std::cos(a) * r, w / 2);
    }
    drawing::fillAntiAliased(p, *gfx, gfx->path_);
    return 0.0;
}

double gfx_hq_rrect(Program& p, double x, double y, double w, double h, double radius) {
    const double args[] = {x, y, w, h, radius};
    Gfx* gfx = beginShape(p, "gfx_hq_rrect", args);
    if (!gfx || !(w > 0.0 && h > 0.0)) return 0.0;
    raster::addFilledRoundedRect(gfx->path_, x, y, w, h, std::clamp(radius, 0.0, std::min(w, h) / 2));
    drawing::fillAntiAliased(p, *gfx, gfx->path_);
    return 0.0;
}

double gfx_hq_disc(Program& p, double x, double y, double r) {
    const double args[] = {x, y, r};
    Gfx* gfx = beginShape(p, "gfx_hq_disc", args);
    if (!gfx || !(r > 0.0)) return 0.0;
    raster::addDisc(gfx->path_, x + 0.5, y + 0.5, r);
    drawing::fillAntiAliased(p, *gfx, gfx->path_);
    return 0.0;
}

double gfx_hq_area(Program& p, std::span<const double> args) {
    if (args.size() < 4) return 0.0;
    Gfx* gfx = beginShape(p, "gfx_hq_area", args);
    if (!gfx) return 0.0;
    const double xs = args[0], ys = args[1], base = args[3], pad = argOr(args, 4, 0.0);
    // Points past the end of memory all read the dummy slot; more of them than memory holds add
    // nothing but time and memory, so the count is bounded there.
    const std::int64_t n = std::min<std::int64_t>(drawing::truncated(args[2]), std::int64_t{p.memory.size()} + 1);
    if (n <= 1) return 0.0;

    raster::Contour contour;
    contour.reserve(static_cast<std::size_t>(n) + 3);
    const auto pointAt = [&](std::int64_t i) {
        return raster::Point{p.memory[static_cast<double>(i) + xs] + 0.5, p.memory[static_cast<double>(i) + ys] + 0.5};
    };
    const raster::Point first = pointAt(0), last = pointAt(n - 1);
    const double b = base + 0.5;
    contour.push_back({first.x - pad, first.y});
    for (std::int64_t i = 0; i < n; ++i) contour.push_back(pointAt(i));
    contour.push_back({last.x + pad, last.y});
    contour.push_back({last.x + pad, b});
    contour.push_back({first.x - pad, b});
    for (const raster::Point& q : contour) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return 0.0;
    }
    gfx->path_.contours.push_back(std::move(contour));
    drawing::fillAntiAliased(p, *gfx, gfx->path_);
    return 0.0;
}

}  // namespace jsfx::builtin
