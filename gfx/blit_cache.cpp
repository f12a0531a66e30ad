#include "gfx/blit_cache.h"

#include <algorithm>

#include "gfx/pixel/blend.h"

namespace jsfx {

namespace {

// Alpha 255 in every sample a row's run (or the whole row) holds.
bool allOpaque(pixel::Surface s, const std::vector<pixel::SampleRun>& runs) noexcept {
    pixel::Pixel all = 0xffffffffu;
    for (int y = 0; y < s.height; ++y) {
        const pixel::Pixel* row = s.row(y);
        const int from = runs.empty() ? 0 : runs[static_cast<std::size_t>(y)].from;
        const int to = runs.empty() ? s.width : runs[static_cast<std::size_t>(y)].to;
        for (int x = from; x < to; ++x) all &= row[x];
    }
    return (all >> 24) == 0xffu;
}

// The pixels the blit writes.
pixel::Box blitBox(pixel::Surface dst, pixel::Surface src, const BlitCall& c) noexcept {
    return c.rotated ? pixel::rotatedBlitBox(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.angle,
                                             c.rotxoff, c.rotyoff)
                     : pixel::scaledBlitBox(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh);
}

}  // namespace

void BlitCache::drawDirectly(pixel::Surface dst, pixel::Surface src, const BlitCall& c) noexcept {
    if (c.rotated)
        pixel::rotatedBlit(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.angle, true, c.opacity, c.mode,
                           c.rotxoff, c.rotyoff);
    else
        pixel::scaledBlit(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.opacity, c.mode);
}

BlitCache::Entry* BlitCache::find(const Key& key) noexcept {
    for (Entry& e : entries_)
        if (e.valid && e.key == key) return &e;
    return nullptr;
}

bool BlitCache::seenBefore(const Key& key) noexcept {
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return true;
    seen_[nextSeen_] = key;
    nextSeen_ = (nextSeen_ + 1) % kSeenKeys;
    return false;
}

// A window that changed size will not draw at its old size again soon: the samples kept for it go,
// so that resizing does not pile up window-sized entries.
void BlitCache::forgetOtherSizes(const pixel::Bitmap& destination) noexcept {
    for (Entry& e : entries_) {
        if (!e.valid || e.destination != &destination) continue;
        if (e.key.destinationWidth == destination.width() && e.key.destinationHeight == destination.height()) continue;
        e.valid = false;
        e.samples.resize(0, 0);
        e.runs = {};
    }
}

long long BlitCache::keptPixels() const noexcept {
    long long n = 0;
    for (const Entry& e : entries_)
        if (e.valid) n += static_cast<long long>(e.samples.width()) * e.samples.height();
    return n;
}

BlitCache::Entry* BlitCache::fill(const Key& key, pixel::Bitmap& destination, pixel::Surface src, const BlitCall& c) {
    forgetOtherSizes(destination);
    const pixel::Surface dst = destination.surface();
    const pixel::Box box = blitBox(dst, src, c);
    if (box.area() < kMinPixels) return nullptr;
    Entry* e = &entries_[0];
    for (Entry& candidate : entries_) {
        if (!candidate.valid) {
            e = &candidate;
            break;
        }
        if (candidate.lastUse < e->lastUse) e = &candidate;
    }
    e->valid = false;
    if (!e->samples.resize(box.x1 - box.x0, box.y1 - box.y0)) return nullptr;
    bool sampled;
    if (c.rotated) {
        e->runs.resize(static_cast<std::size_t>(box.y1 - box.y0));
        sampled = pixel::rotatedSamples(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.angle, c.rotxoff,
                                        c.rotyoff, c.mode, e->samples.surface(), e->runs.data());
    } else {
        e->runs.clear();
        sampled = pixel::scaledSamples(dst, src, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, c.mode,
                                       e->samples.surface());
    }
    if (!sampled) return nullptr;
    e->key = key;
    e->destination = &destination;
    e->box = box;
    e->opaque = allOpaque(e->samples.surface(), e->runs);
    e->serial = ++fills_;
    e->valid = true;
    return e;
}

void BlitCache::draw(pixel::Bitmap& destination, pixel::Bitmap& source, const BlitCall& c, Backdrop* backdrop) {
    const pixel::Surface dst = destination.surface(), src = source.surface();
    auto drawWithoutSamples = [&] {
        if (backdrop) {
            const pixel::Box box = blitBox(dst, src, c);
            backdrop->touch(destination, &box);
        }
        drawDirectly(dst, src, c);
    };
    if (&destination == &source || pixel::blend::weightOf(c.opacity) == 0) {
        drawWithoutSamples();
        return;
    }
    Key key{&source, source.revision(), dst.width, dst.height, c};
    key.sampling.opacity = 1;
    key.sampling.mode = c.mode & pixel::kBlitFilterBilinear;
    Entry* e = find(key);
    if (!e && seenBefore(key)) e = fill(key, destination, src, c);
    if (!e) {
        drawWithoutSamples();
        return;
    }
    e->lastUse = ++uses_;
    // Opaque samples weigh the same with or without the source's alpha.
    const int mode = e->opaque ? c.mode & ~pixel::kBlitUseAlpha : c.mode;
    if (backdrop) {
        // Samples copied as they are over every pixel of the box may be the backdrop.
        const bool replacesBox = pixel::samplesWrittenAsTheyAre(c.opacity, mode) && e->runs.empty();
        if (!replacesBox)
            backdrop->touch(destination, &e->box);
        else if (backdrop->blit(destination, e->serial, e->box, e->samples.surface()))
            return;
    }
    pixel::blendSamples(dst, e->box, e->samples.surface(), e->runs, c.opacity, mode);
}

}  // namespace jsfx
