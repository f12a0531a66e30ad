#include "gfx/text/text_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "gfx/builtin_call.h"
#include "gfx/drawing_call.h"
#include "gfx/text/mask_compositor.h"
#include "gfx/text/text_routine.h"

namespace jsfx::builtin {
namespace {

using drawing::floored;
using drawing::truncated;
using text::TextRect;

std::string_view textOf(const std::string* s) noexcept { return s != nullptr ? std::string_view(*s) : "<bad string>"; }

double selectBuiltinFont(Program& p, Gfx& gfx) noexcept {
    gfx.fonts.current = text::Fonts::kBuiltin;
    p.b.gfx_texth = 8;
    return 1;
}

}  // namespace

double gfx_setfont(Program& p, std::span<const double> args) {
    drawing::traceCall(p, "gfx_setfont", args);
    Gfx* gfx = drawing::surfaceOf(p);
    if (gfx == nullptr) return 0;
    if (args.empty()) return selectBuiltinFont(p, *gfx);
    const double number = std::floor(args[0]);
    if (!(number >= 1 && number <= text::Fonts::kSlots)) return selectBuiltinFont(p, *gfx);
    const int slot = static_cast<int>(number) - 1;
    if (args.size() >= 2) {
        const std::string* face = p.strings.read(args[1]);
        const int size = args.size() >= 3 ? truncated(args[2]) : 10;
        const int style = args.size() >= 4 ? text::styleFromArgument(args[3]) : 0;
        gfx->fonts.define(slot, face != nullptr && !face->empty() ? std::string_view(*face) : "Arial", size, style);
    }
    if (!gfx->fonts.select(slot)) return 0;
    p.b.gfx_texth = gfx->fonts.currentHeight();
    return 1;
}

double gfx_drawstr(Program& p, std::span<const double> args) {
    if (args.empty()) return 0;
    const double str = args[0];
    Gfx* gfx = drawing::surfaceOf(p);
    if (gfx == nullptr) return str;
    const std::string* s = p.strings.read(str);
    if (drawing::traceOn()) {
        std::fprintf(stderr, "gfx_drawstr '%s' ", s != nullptr ? s->c_str() : "?");
        drawing::trace(p, "", args);
    }
    const std::string_view text = textOf(s);
    pixel::Bitmap* destination = drawing::destination(p, *gfx);
    if (destination == nullptr || text.empty()) return str;
    gfx->flushPending();
    TextRect rect{floored(p.b.gfx_x), floored(p.b.gfx_y), 0, 0};
    int flags = text::kNoClip;
    if (args.size() >= 4) {
        flags = truncated(args[1]) & 0x10F;
        rect.right = truncated(args[2]);
        rect.bottom = truncated(args[3]);
    }
    drawing::markDrawn(p, *gfx, *destination, drawing::Cover::Reported);
    gfx->settle(*destination);
    text::SurfaceTextTarget target(destination->surface(), drawing::paintOf(p));
    const text::TextResult r = text::runText(gfx->fonts.currentFont(), text, rect, flags, &target);
    gfx->reportDrawn(*destination, target.touched());
    p.b.gfx_x = r.endX;
    p.b.gfx_y = r.lastTop;
    return str;
}

double gfx_measurestr(Program& p, double str, double& w, double& h) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (gfx == nullptr) return str;
    const std::string_view text = textOf(p.strings.read(str));
    if (drawing::destination(p, *gfx) == nullptr || text.empty()) return str;
    const text::TextResult r = text::runText(gfx->fonts.currentFont(), text, {}, 0, nullptr);
    w = r.width;
    h = r.height;
    return str;
}

std::string formatNumber(double n, double ndigits) {
    const int digits = std::clamp(truncated(ndigits + 0.5), 0, 16);
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", digits, n);
    return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof buffer) - 1)));
}

double gfx_drawnumber(Program& p, double n, double ndigits) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (gfx == nullptr) return n;
    pixel::Bitmap* destination = drawing::destination(p, *gfx);
    if (destination == nullptr) return n;
    gfx->flushPending();
    drawing::markDrawn(p, *gfx, *destination, drawing::Cover::Reported);
    gfx->settle(*destination);
    const std::string digits = formatNumber(n, ndigits);
    text::SurfaceTextTarget target(destination->surface(), drawing::paintOf(p));
    const text::TextRect rect{floored(p.b.gfx_x), floored(p.b.gfx_y), 0, 0};
    p.b.gfx_x = text::runText(gfx->fonts.currentFont(), digits, rect, text::kNoClip, &target).endX;
    gfx->reportDrawn(*destination, target.touched());
    return n;
}

}  // namespace jsfx::builtin
