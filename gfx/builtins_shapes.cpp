// gfx_set and the ordinary shape functions: drawn directly by the pixel engine, or through the
// anti-aliased batch while the high-quality flag is set and the call's anti-alias argument allows it.
#include <algorithm>
#include <array>
#include <cstdint>

#include "gfx/builtin_call.h"
#include "gfx/gfx_builtins.h"
#include "gfx/pixel/blend.h"
#include "gfx/pixel/draw.h"

namespace jsfx::builtin {

using drawing::allFinite;
using drawing::argOr;
using drawing::floored;
using drawing::narrowed;

namespace {

// The opening of the rectangle functions: trace, flush, destination, floor() of x, y, w, h, and
// nothing (no destination) for an empty rectangle; the destination is marked as drawn otherwise.
// `fill` is the paint of a solid fill, which replaces every pixel it covers when it is a copy at full
// opacity; null for the others.
struct RectCall {
    Gfx* gfx = nullptr;
    pixel::Bitmap* destination = nullptr;
    std::array<int, 4> rect{};
    bool replacesAll = false;
};

RectCall beginRectCall(Program& p, const char* name, std::span<const double> args, const pixel::Paint* fill) {
    drawing::traceCall(p, name, args);
    const drawing::DirectCall call = drawing::beginDirect(p);
    if (!call.destination) return {};
    const std::array<int, 4> rect{floored(args[0]), floored(args[1]), floored(args[2]), floored(args[3])};
    if (rect[2] <= 0 || rect[3] <= 0) return {};
    const pixel::Bitmap& d = *call.destination;
    const bool replacesAll = fill && (fill->mode & pixel::kBlendMask) == pixel::kCopy &&
                             pixel::blend::weightOf(fill->opacity) == 256 && rect[0] <= 0 && rect[1] <= 0 &&
                             static_cast<long long>(rect[0]) + rect[2] >= d.width() &&
                             static_cast<long long>(rect[1]) + rect[3] >= d.height();
    if (replacesAll)
        drawing::markDrawn(p, *call.gfx, *call.destination, drawing::Cover::All);
    else
        drawing::markDrawn(p, *call.gfx, *call.destination, pixel::boxOf(rect[0], rect[1], rect[2], rect[3]));
    return {call.gfx, call.destination, rect, replacesAll};
}

constexpr int kMaxPolygonPoints = 512;

// A line between unrounded points; `aa` is the call's anti-alias argument. Axis-parallel lines (after
// flooring) are always drawn directly: the anti-aliased stroke would only blur them.
void drawLine(Program& p, Gfx& gfx, double x1, double y1, double x2, double y2, bool aa) {
    int ix1 = floored(x1), iy1 = floored(y1), ix2 = floored(x2), iy2 = floored(y2);
    if (gfx.highQuality && aa && ix1 != ix2 && iy1 != iy2) {
        if (!allFinite({x1, y1, x2, y2})) return;
        gfx.path_.clear();
        raster::addStroke(gfx.path_, x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5, 1.0, raster::Cap::Square);
        drawing::fillAntiAliased(p, gfx, gfx.path_);
        return;
    }
    gfx.flushPending();
    pixel::Bitmap* dst = drawing::destination(p, gfx);
    if (!dst) return;
    if (!pixel::clipLine(ix1, iy1, ix2, iy2, dst->width(), dst->height())) {
        drawing::markDrawn(p, gfx, *dst, pixel::Box{});
        return;
    }
    // The anti-aliased line may shade the pixels beside its ends.
    drawing::markDrawn(p, gfx, *dst,
                       pixel::Box{std::min(ix1, ix2) - 1, std::min(iy1, iy2) - 1, std::max(ix1, ix2) + 2,
                                  std::max(iy1, iy2) + 2});
    pixel::line(dst->surface(), static_cast<float>(ix1), static_cast<float>(iy1), static_cast<float>(ix2),
                static_cast<float>(iy2), drawing::paintOf(p), aa);
}

}  // namespace

double gfx_set(Program& p, std::span<const double> args) {
    if (args.empty() || !drawing::surfaceOf(p)) return 0.0;
    BuiltinVariables& v = p.b;
    const double r = args[0];
    v.gfx_r = r;
    v.gfx_g = argOr(args, 1, r);
    v.gfx_b = argOr(args, 2, r);
    v.gfx_a = argOr(args, 3, 1.0);
    v.gfx_mode = argOr(args, 4, 0.0);
    if (args.size() > 5) v.gfx_dest = args[5];
    v.gfx_a2 = argOr(args, 6, 1.0);
    return 0.0;
}

double gfx_rect(Program& p, std::span<const double> args) {
    if (args.size() < 4) return 0.0;
    const pixel::Paint paint = drawing::paintOf(p);
    const bool filled = args.size() <= 4 || args[4] > 0.5;
    const RectCall call = beginRectCall(p, "gfx_rect", args, filled ? &paint : nullptr);
    if (!call.destination) return 0.0;
    const auto [x, y, w, h] = call.rect;
    // A still window's backdrop fill may wait for the blit that covers it (see Backdrop).
    if (call.replacesAll && call.destination == &call.gfx->framebuffer_ &&
        call.gfx->backdrop_.fill(*call.destination, paint.colour))
        return 0.0;
    if (filled) {
        pixel::fillRect(call.destination->surface(), x, y, w, h, paint);
    } else {
        pixel::drawRect(call.destination->surface(), x, y, w - 1, h - 1, paint);
    }
    return 0.0;
}

double gfx_line(Program& p, std::span<const double> args) {
    if (args.size() < 4) return 0.0;
    drawing::traceCall(p, "gfx_line", args);
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    const bool aa = args.size() <= 4 || args[4] > 0.5;
    drawLine(p, *gfx, args[0], args[1], args[2], args[3], aa);
    return 0.0;
}

double gfx_lineto(Program& p, std::span<const double> args) {
    if (args.size() < 2) return args.empty() ? 0.0 : args[0];
    drawing::traceCall(p, "gfx_lineto", args);
    const double x = args[0], y = args[1];
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return x;
    if (!drawing::destination(p, *gfx)) return x;
    const bool aa = args.size() < 3 || args[2] > 0.5;
    drawLine(p, *gfx, x, y, p.b.gfx_x.value, p.b.gfx_y.value, aa);
    p.b.gfx_x = x;
    p.b.gfx_y = y;
    return x;
}

double gfx_circle(Program& p, std::span<const double> args) {
    if (args.size() < 3) return 0.0;
    drawing::traceCall(p, "gfx_circle", args);
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    const double x = args[0], y = args[1], r = args[2];
    const bool fill = args.size() >= 4 && args[3] > 0.5;
    const bool aa = args.size() < 5 || args[4] > 0.5;
    if (gfx->highQuality && aa) {
        if (!allFinite({x, y, r})) return 0.0;
        gfx->path_.clear();
        if (fill) {
            raster::addDisc(gfx->path_, x + 0.5, y + 0.5, r + 0.45);
        } else {
            raster::addRing(gfx->path_, x + 0.5, y + 0.5, r - 0.5, r + 0.5);
        }
        drawing::fillAntiAliased(p, *gfx, gfx->path_);
        return 0.0;
    }
    pixel::Bitmap* const destination = drawing::beginDirectDrawing(p);
    if (!destination) return 0.0;
    const pixel::Paint paint = drawing::paintOf(p);
    if (fill) {
        pixel::fillCircle(destination->surface(), narrowed(x), narrowed(y), narrowed(r), paint, aa);
    } else {
        pixel::circle(destination->surface(), narrowed(x), narrowed(y), narrowed(r), paint, aa);
    }
    return 0.0;
}

double gfx_arc(Program& p, std::span<const double> args) {
    if (args.size() < 5) return 0.0;
    drawing::traceCall(p, "gfx_arc", args);
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    const double x = args[0], y = args[1], r = args[2], a1 = args[3], a2 = args[4];
    const bool aa = args.size() <= 5 || args[5] > 0.5;
    if (gfx->highQuality && aa) {
        if (!allFinite(args.first(5))) return 0.0;
        gfx->path_.clear();
        raster::addRingSector(gfx->path_, x + 0.5, y + 0.5, r - 0.5, r + 0.5, a1, a2);
        drawing::fillAntiAliased(p, *gfx, gfx->path_);
        return 0.0;
    }
    pixel::Bitmap* const destination = drawing::beginDirectDrawing(p);
    if (!destination) return 0.0;
    pixel::arc(destination->surface(), narrowed(x), narrowed(y), narrowed(r), narrowed(a1), narrowed(a2),
               drawing::paintOf(p), aa);
    return 0.0;
}

double gfx_roundrect(Program& p, std::span<const double> args) {
    if (args.size() < 5) return 0.0;
    drawing::traceCall(p, "gfx_roundrect", args);
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    const double x = args[0], y = args[1], w = args[2], h = args[3];
    if (!(w > 0.0 && h > 0.0)) return 0.0;
    const int radius = drawing::truncated(args[4]);
    const bool aa = args.size() <= 5 || args[5] > 0.5;
    if (gfx->highQuality && aa) {
        if (!allFinite(args.first(4))) return 0.0;
        gfx->path_.clear();
        raster::addRoundedOutline(gfx->path_, x + 0.5, y + 0.5, w, h, radius, 1.0);
        drawing::fillAntiAliased(p, *gfx, gfx->path_);
        return 0.0;
    }
    pixel::Bitmap* const destination = drawing::beginDirectDrawing(p);
    if (!destination) return 0.0;
    pixel::roundRect(destination->surface(), narrowed(x), narrowed(y), narrowed(w), narrowed(h), radius,
                     drawing::paintOf(p), aa);
    return 0.0;
}

double gfx_triangle(Program& p, std::span<const double> args) {
    if (args.size() < 6) return 0.0;
    drawing::traceCall(p, "gfx_triangle", args);
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    const int count = static_cast<int>(std::min<std::size_t>(args.size() / 2, kMaxPolygonPoints));
    if (gfx->highQuality) {
        if (!allFinite(args.first(static_cast<std::size_t>(count) * 2))) return 0.0;
        std::array<raster::Point, kMaxPolygonPoints> points;
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i) * 2;
            points[static_cast<std::size_t>(i)] = {args[k] + 0.5, args[k + 1] + 0.5};
        }
        gfx->path_.clear();
        raster::addPolygon(gfx->path_, points.data(), count);
        drawing::fillAntiAliased(p, *gfx, gfx->path_);
        return 0.0;
    }
    pixel::Bitmap* const destination = drawing::beginDirectDrawing(p);
    if (!destination) return 0.0;
    const pixel::Paint paint = drawing::paintOf(p);
    std::array<int, kMaxPolygonPoints> xs, ys;
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i) * 2;
        xs[static_cast<std::size_t>(i)] = drawing::truncated(args[k]);
        ys[static_cast<std::size_t>(i)] = drawing::truncated(args[k + 1]);
    }
    if (args.size() <= 7) {
        pixel::fillTriangle(destination->surface(), xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], paint);
    } else {
        pixel::fillConvexPolygon(destination->surface(), xs.data(), ys.data(), count, paint);
    }
    return 0.0;
}

double gfx_gradrect(Program& p, std::span<const double> args) {
    if (args.size() < 4) return 0.0;
    const RectCall call = beginRectCall(p, "gfx_gradrect", args, nullptr);
    if (!call.destination) return 0.0;
    const auto [x, y, w, h] = call.rect;
    if (args.size() < 8) return 0.0;
    std::array<float, 12> c{};
    for (std::size_t i = 4; i < std::min<std::size_t>(args.size(), 16); ++i) c[i - 4] = narrowed(args[i]);
    const pixel::Gradient gradient{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11]};
    pixel::gradRect(call.destination->surface(), x, y, w, h, gradient, drawing::blendMode(p.b.gfx_mode.value));
    return 0.0;
}

}  // namespace jsfx::builtin
