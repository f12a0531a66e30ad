#include "gfx/scaled_blit_cache.h"

#include <algorithm>

#include "gfx/pixel/blend.h"
#include "gfx/pixel/draw.h"

namespace jsfx {

namespace {

bool allOpaque(pixel::Surface s) noexcept {
    pixel::Pixel all = 0xffffffffu;
    for (int y = 0; y < s.height; ++y) {
        const pixel::Pixel* row = s.row(y);
        for (int x = 0; x < s.width; ++x) all &= row[x];
    }
    return (all >> 24) == 0xffu;
}

}  // namespace

ScaledBlitCache::Entry* ScaledBlitCache::find(const Key& key) noexcept {
    for (Entry& e : entries_)
        if (e.valid && e.key == key) return &e;
    return nullptr;
}

bool ScaledBlitCache::seenBefore(const Key& key) noexcept {
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return true;
    seen_[nextSeen_] = key;
    nextSeen_ = (nextSeen_ + 1) % kSeenKeys;
    return false;
}

ScaledBlitCache::Entry* ScaledBlitCache::fill(const Key& key, pixel::Surface dst, pixel::Surface src,
                                              const ScaledBlitCall& c) {
    const pixel::ScaledBlitArea area = pixel::scaledBlitArea(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh);
    if (area.written.area() < kMinPixels) return nullptr;
    Entry* e = &entries_[0];
    for (Entry& candidate : entries_) {
        if (!candidate.valid) {
            e = &candidate;
            break;
        }
        if (candidate.lastUse < e->lastUse) e = &candidate;
    }
    e->valid = false;
    const pixel::Box& w = area.written;
    if (!e->samples.resize(w.x1 - w.x0, w.y1 - w.y0)) return nullptr;
    if (!pixel::scaledSamples(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.mode, e->samples.surface()))
        return nullptr;
    e->key = key;
    e->written = w;
    e->opaque = allOpaque(e->samples.surface());
    e->valid = true;
    return e;
}

void ScaledBlitCache::draw(pixel::Bitmap& destination, pixel::Bitmap& source, const ScaledBlitCall& c) {
    const pixel::Surface dst = destination.surface(), src = source.surface();
    if (&destination == &source || pixel::blend::weightOf(c.opacity) == 0) {
        pixel::scaledBlit(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.opacity, c.mode);
        return;
    }
    const Key key{&source, source.revision(), dst.width, dst.height, c.dx, c.dy, c.dw, c.dh,
                  c.sx, c.sy, c.sw, c.sh, (c.mode & pixel::kBlitFilterBilinear) != 0};
    Entry* e = find(key);
    if (!e && seenBefore(key)) e = fill(key, dst, src, c);
    if (!e) {
        pixel::scaledBlit(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.opacity, c.mode);
        return;
    }
    e->lastUse = ++uses_;
    // Opaque samples weigh the same with or without the source's alpha.
    const int mode = e->opaque ? c.mode & ~pixel::kBlitUseAlpha : c.mode;
    pixel::blendSamples(dst, e->written, e->samples.surface(), c.opacity, mode);
}

}  // namespace jsfx
