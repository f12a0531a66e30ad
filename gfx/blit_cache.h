#pragma once
// Samples of recent blits, blended again without filtering.
//
// A scaled or rotated blit samples its source (the filtering) and then blends each sample into the
// destination. The samples depend only on the source's pixels and the blit's geometry, so a still
// window that draws the same images to the same places every frame (a backdrop, knobs, switches)
// would filter them again each time to get the same samples. The cache keeps the samples of recent
// blits and, while the source bitmap's revision is unchanged, blends them straight away; a copy of
// opaque samples at full opacity is then a plain copy of rows. The pixels drawn are the same either way.
//
// A blit is kept from its second drawing on (a key seen once is only remembered), so one-off blits
// cost a key comparison and nothing else.
#include <array>
#include <cstdint>
#include <vector>

#include "gfx/backdrop.h"
#include "gfx/pixel/bitmap.h"
#include "gfx/pixel/draw.h"

namespace jsfx {

// One blit as pixel::scaledBlit (rotated false) or pixel::rotatedBlit clipped to its source takes it.
struct BlitCall {
    int dx = 0, dy = 0, dw = 0, dh = 0;
    float sx = 0, sy = 0, sw = 0, sh = 0;
    float opacity = 1;
    int mode = 0;  // blend mode and blit flags
    bool rotated = false;
    float angle = 0, rotxoff = 0, rotyoff = 0;
    bool operator==(const BlitCall&) const = default;
};

class BlitCache {
public:
    // Smallest area kept: below it sampling costs about as much as blending the kept samples.
    static constexpr long long kMinPixels = 16 * 16;
    static constexpr std::size_t kEntries = 16;
    static constexpr std::size_t kSeenKeys = 32;

    // Draws the blit of `source` onto `destination`, as the pixel engine's blit would. `backdrop` is the
    // destination's when it is the framebuffer (told which pixels change, and may lay the blit itself).
    void draw(pixel::Bitmap& destination, pixel::Bitmap& source, const BlitCall& call, Backdrop* backdrop = nullptr);
    // Samples held, in pixels.
    long long keptPixels() const noexcept;

private:
    // What the samples depend on: the source and its revision, the destination's size (which clips),
    // and the call without its opacity and blend (its geometry and filter).
    struct Key {
        const pixel::Bitmap* source = nullptr;
        std::uint64_t revision = 0;
        int destinationWidth = 0, destinationHeight = 0;
        BlitCall sampling;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        const pixel::Bitmap* destination = nullptr;  // only compared
        pixel::Box box;
        pixel::Bitmap samples;
        std::vector<pixel::SampleRun> runs;  // per row of the box; empty when every row is whole
        bool opaque = false;                 // every sample drawn has alpha 255
        std::uint64_t lastUse = 0;
        std::uint64_t serial = 0;  // names these samples; a refilled entry gets a new one
        bool valid = false;
    };

    Entry* find(const Key& key) noexcept;
    bool seenBefore(const Key& key) noexcept;
    Entry* fill(const Key& key, pixel::Bitmap& destination, pixel::Surface source, const BlitCall& call);
    void forgetOtherSizes(const pixel::Bitmap& destination) noexcept;
    static void drawDirectly(pixel::Surface destination, pixel::Surface source, const BlitCall& call) noexcept;

    std::array<Entry, kEntries> entries_;
    std::array<Key, kSeenKeys> seen_{};
    std::size_t nextSeen_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t fills_ = 0;
};

}  // namespace jsfx
