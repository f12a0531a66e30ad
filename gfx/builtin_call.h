#pragma once
// The opening steps the gfx built-ins share: trace the call, find the surface, and either composite
// pending anti-aliased shapes before drawing directly, or add a shape to the anti-aliased batch.
#include <cmath>
#include <initializer_list>
#include <span>

#include "gfx/drawing_call.h"
#include "gfx/raster/path.h"
#include "runtime/program.h"

namespace jsfx::drawing {

// A call that draws directly (not through the anti-aliased batch). Pending anti-aliased shapes are
// composited first, so drawing order is kept. `destination` is null when there is nothing to draw into.
struct DirectCall {
    Gfx* gfx = nullptr;
    pixel::Bitmap* destination = nullptr;
};

inline DirectCall beginDirect(Program& program) noexcept {
    Gfx* gfx = surfaceOf(program);
    if (!gfx) return {};
    gfx->flushPending();
    return {gfx, destination(program, *gfx)};
}

// beginDirect for a call that will draw: the destination is marked as drawn (the framebuffer's lazy
// clear happens here). Null when there is nothing to draw into.
inline pixel::Bitmap* beginDirectDrawing(Program& program) noexcept {
    const DirectCall call = beginDirect(program);
    if (call.destination) markDrawn(program, *call.gfx, *call.destination);
    return call.destination;
}

// Traces the call when tracing is on (only when a surface is attached).
inline void traceCall(Program& program, const char* name, std::span<const double> args) {
    if (traceOn() && surfaceOf(program)) trace(program, name, args);
}

// Adds the path to the anti-aliased batch of the destination gfx_dest names.
inline void fillAntiAliased(Program& program, Gfx& gfx, const raster::Path& path) {
    if (path.empty()) return;
    pixel::Bitmap* dst = destination(program, gfx);
    if (!dst) return;
    markDrawn(program, gfx, *dst, raster::coverageBox(path));
    gfx.fillPath(*dst, paintOf(program), path);
}

// Shapes of the anti-aliased path are built from these values; NaN or an infinity among them gives
// no shape at all rather than a polygon the rasteriser cannot place.
inline bool allFinite(std::span<const double> values) noexcept {
    for (const double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}
inline bool allFinite(std::initializer_list<double> values) noexcept {
    return allFinite(std::span<const double>(values.begin(), values.size()));
}

// The argument at `index`, or `fallback` when fewer were given.
inline double argOr(std::span<const double> args, std::size_t index, double fallback) noexcept {
    return index < args.size() ? args[index] : fallback;
}

}  // namespace jsfx::drawing
