// gfx_blit and single-pixel access.
#include <algorithm>
#include <cmath>

#include "gfx/builtin_call.h"
#include "gfx/gfx_builtins.h"
#include "gfx/pixel/draw.h"

namespace jsfx::builtin {

using drawing::argOr;
using drawing::narrowed;
using drawing::truncated;

namespace {

constexpr double kRotationThreshold = 1e-9;

struct Span1d {
    double from, to;  // from <= to
};
Span1d ordered(double start, double length) noexcept {
    const double end = start + length;
    return start <= end ? Span1d{start, end} : Span1d{end, start};
}
bool overlaps(Span1d a, Span1d b) noexcept { return !(a.to <= b.from || b.to <= a.from); }

// A copy of the whole source, so that a blit of an image onto itself reads pixels it has not yet
// overwritten.
pixel::Bitmap* selfBlitCopy(Gfx& gfx, pixel::Bitmap& source) {
    if (!gfx.selfBlitScratch_) gfx.selfBlitScratch_ = std::make_unique<pixel::Bitmap>();
    pixel::Bitmap& scratch = *gfx.selfBlitScratch_;
    if (!scratch.resize(source.width(), source.height())) return nullptr;
    const pixel::Surface from = source.surface(), to = scratch.surface();
    for (int y = 0; y < from.height; ++y) std::copy(from.row(y), from.row(y) + from.width, to.row(y));
    return &scratch;
}

}  // namespace

double gfx_blit(Program& p, std::span<const double> args) {
    if (args.size() < 3) return 0.0;
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    const double sourceNumber = args[0];
    pixel::Bitmap* dst = drawing::destination(p, *gfx);
    pixel::Bitmap* src = drawing::bitmapNamed(*gfx, sourceNumber);
    if (!dst || !src) return sourceNumber;
    gfx->flushPending();

    const double bw = src->width(), bh = src->height();
    const double scale = args[1], rotation = args[2];
    const double srcx = argOr(args, 3, 0.0), srcy = argOr(args, 4, 0.0);
    const double srcw = argOr(args, 5, bw), srch = argOr(args, 6, bh);
    const double destx = argOr(args, 7, p.b.gfx_x.value), desty = argOr(args, 8, p.b.gfx_y.value);
    const double destw = argOr(args, 9, srcw * scale), desth = argOr(args, 10, srch * scale);
    drawing::markDrawn(p, *gfx, *dst, drawing::Cover::Reported);
    gfx->settle(*src);  // the framebuffer as the source is read as it stands

    if (src == dst && args.size() > 3 && overlaps(ordered(srcx, srcw), ordered(destx, destw)) &&
        overlaps(ordered(srcy, srch), ordered(desty, desth))) {
        src = selfBlitCopy(*gfx, *src);
        if (!src) return sourceNumber;
    }

    const int gfxMode = truncated(p.b.gfx_mode.value);
    int mode = drawing::blendMode(p.b.gfx_mode.value);
    if (src != &gfx->framebuffer_ && !(gfxMode & 2)) mode |= pixel::kBlitUseAlpha;
    if (!(gfxMode & 4)) mode |= pixel::kBlitFilterBilinear;
    const float opacity = drawing::paintOf(p).opacity;

    BlitCall call{truncated(destx), truncated(desty), truncated(destw), truncated(desth),
                  narrowed(srcx),   narrowed(srcy),   narrowed(srcw),   narrowed(srch),
                  opacity,          mode};
    if (std::fabs(rotation) > kRotationThreshold) {
        call.rotated = true;
        call.angle = narrowed(rotation);
        call.rotxoff = narrowed(argOr(args, 11, 0.0));
        call.rotyoff = narrowed(argOr(args, 12, 0.0));
    }
    gfx->blits_.draw(*dst, *src, call, dst == &gfx->framebuffer_ ? &gfx->backdrop_ : nullptr);
    return sourceNumber;
}

double gfx_setpixel(Program& p, double r, double g, double b) {
    pixel::Bitmap* const destination = drawing::beginDirectDrawing(p);
    if (!destination) return r;
    const pixel::Paint paint = drawing::paintOf(p);
    const pixel::Pixel colour =
        pixel::argb(255, drawing::colourByte(r), drawing::colourByte(g), drawing::colourByte(b));
    pixel::putPixel(destination->surface(), drawing::floored(p.b.gfx_x.value),
                    drawing::floored(p.b.gfx_y.value), colour, paint.opacity, paint.mode);
    return r;
}

double gfx_getpixel(Program& p, double& r, double& g, double& b) {
    const drawing::DirectCall call = drawing::beginDirect(p);
    if (!call.destination) return r;
    call.gfx->settle(*call.destination);  // the framebuffer is read as it stands
    const pixel::Pixel px =
        pixel::getPixel(call.destination->surface(), truncated(p.b.gfx_x.value), truncated(p.b.gfx_y.value));
    r = pixel::redOf(px) / 255.0;
    g = pixel::greenOf(px) / 255.0;
    b = pixel::blueOf(px) / 255.0;
    return r;
}

}  // namespace jsfx::builtin
