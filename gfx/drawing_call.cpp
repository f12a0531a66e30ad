#include "gfx/drawing_call.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "gfx/pixel/draw.h"
#include "platform/paths.h"
#include "runtime/program.h"

namespace jsfx::drawing {

namespace {

// Destination numbers: (-2, 0) is the framebuffer, 0..1023 an image slot, anything else nothing.
pixel::Bitmap* resolve(Gfx& gfx, double d) noexcept {
    if (!(d > -2.0)) return nullptr;  // also NaN
    if (d < 0.0) return &gfx.framebuffer_;
    if (d >= Gfx::kImageSlots) return nullptr;
    return gfx.images[static_cast<std::size_t>(d)].get();
}

}  // namespace

Gfx* surfaceOf(Program& program) noexcept { return program.drawContext; }

pixel::Bitmap* destination(Program& program, Gfx& gfx) noexcept {
    return resolve(gfx, program.b.gfx_dest.value);
}

pixel::Bitmap* bitmapNamed(Gfx& gfx, double number) noexcept { return resolve(gfx, number); }

std::int32_t truncated(double x) noexcept {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

std::int32_t floored(double x) noexcept { return truncated(std::floor(x)); }

float narrowed(double x) noexcept {
    if (x > FLT_MAX) return FLT_MAX;
    if (x < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(x);
}

unsigned colourByte(double component) noexcept {
    const std::int32_t v = truncated(component * 255.0);
    return v < 0 ? 0u : v > 255 ? 255u : static_cast<unsigned>(v);
}

int blendMode(double mode) noexcept {
    const std::int32_t bits = truncated(mode);
    const int m = (bits >> 4) & 15;
    return (m >= pixel::kAdd && m <= pixel::kHsvAdjust) ? m : (bits & 1);
}

pixel::Paint paintOf(const Program& program) noexcept {
    const BuiltinVariables& v = program.b;
    pixel::Paint paint;
    paint.colour = pixel::argb(colourByte(v.gfx_a2.value), colourByte(v.gfx_r.value), colourByte(v.gfx_g.value),
                               colourByte(v.gfx_b.value));
    // The engine treats opacity above 1 as 1 and 0 or less (NaN included) as nothing.
    const double a = v.gfx_a.value;
    paint.opacity = a > 0.0 ? narrowed(a) : 0.0f;
    paint.mode = blendMode(v.gfx_mode.value);
    return paint;
}

bool clearToBackground(const Program& program, pixel::Bitmap& bitmap) noexcept {
    const double background = program.b.gfx_clear.value;
    if (!(background > -1.0)) return false;
    const auto c = static_cast<std::uint32_t>(truncated(background));
    pixel::clear(bitmap.surface(), (c & 0xffu) << 16 | (c & 0xff00u) | ((c >> 16) & 0xffu));
    return true;
}

namespace {

void markDrawn(Program& program, Gfx& gfx, pixel::Bitmap& destination, Cover cover, const pixel::Box* area) noexcept {
    destination.markChanged();
    if (&destination != &gfx.framebuffer_) return;
    if (!gfx.framebufferDrawn_) {
        gfx.framebufferDrawn_ = true;
        if (cover != Cover::All && clearToBackground(program, destination)) gfx.backdrop_.touch(destination, nullptr);
    }
    if (cover == Cover::Part) gfx.backdrop_.touch(destination, area);
}

}  // namespace

void markDrawn(Program& program, Gfx& gfx, pixel::Bitmap& destination, Cover cover) noexcept {
    markDrawn(program, gfx, destination, cover, nullptr);
}

void markDrawn(Program& program, Gfx& gfx, pixel::Bitmap& destination, const pixel::Box& area) noexcept {
    markDrawn(program, gfx, destination, Cover::Part, &area);
}

bool traceOn() noexcept {
    static const bool on = platform::environment("JSFX_GFX_TRACE").has_value();
    return on;
}

void trace(const Program& program, const char* name, std::span<const double> args) {
    std::string line = name;
    line += '(';
    char number[64];
    const char* separator = "";
    for (const double a : args) {
        std::snprintf(number, sizeof number, "%s%.17g", separator, a);
        line += number;
        separator = ", ";
    }
    const BuiltinVariables& v = program.b;
    char state[512];
    std::snprintf(state, sizeof state, ") rgba=%g,%g,%g,%g mode=%g dest=%g x=%g y=%g\n", v.gfx_r.value,
                  v.gfx_g.value, v.gfx_b.value, v.gfx_a.value, v.gfx_mode.value, v.gfx_dest.value,
                  v.gfx_x.value, v.gfx_y.value);
    line += state;
    // One write per line, so that lines of several instances do not interleave.
    std::fputs(line.c_str(), stderr);
}

}  // namespace jsfx::drawing
