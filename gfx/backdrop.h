#pragma once
// The framebuffer's backdrop: a still window lays again only what was drawn over it.
//
// A program that starts each frame by filling the whole window with one colour and blitting an opaque
// image over it (a panel's plate) rewrites every pixel twice a frame, although almost all of them end
// the frame as they started it. The backdrop remembers that fill and blit (the colour and the kept
// samples) and, per row, the span of columns other drawing has touched since it was laid: the damage.
// Outside the damage the framebuffer holds the backdrop. So the next such fill waits, and when the
// same blit follows it, only the damaged spans are laid again; the framebuffer then holds what fill and
// blit would have left. Anything else after a waiting fill, reading the framebuffer included, makes the
// fill happen first.
//
// It also knows where a frame that laid the backdrop again can differ from the frame before (the damage
// of both), so that change detection compares only those spans.
#include <cstdint>
#include <vector>

#include "gfx/pixel/bitmap.h"

namespace jsfx {

class Backdrop {
public:
    // Columns from..to-1 of one row; empty when from >= to.
    struct Span {
        int from = 0, to = 0;
    };

    // An opaque copy fill of the whole framebuffer with `colour`. True: it waits and the caller draws
    // nothing; false: the caller draws it now.
    bool fill(pixel::Bitmap& framebuffer, pixel::Pixel colour) noexcept;
    // A copy of kept samples onto `box` of the framebuffer that replaces every pixel of the box with its
    // sample (copy mode at full opacity); `serial` names the samples. True: laid here; false: the caller
    // draws it, and the backdrop may begin with it.
    bool blit(pixel::Bitmap& framebuffer, std::uint64_t serial, const pixel::Box& box, pixel::Surface samples) noexcept;
    // Any other drawing into the framebuffer, changing pixels within `area` only (null: anywhere). A
    // waiting fill happens first.
    void touch(pixel::Bitmap& framebuffer, const pixel::Box* area) noexcept;
    // A waiting fill happens now (before the framebuffer's pixels are read or drawn over).
    void settle(pixel::Bitmap& framebuffer) noexcept;
    // End of a frame: the waiting fill happens, and the spans that may differ from the previous frame
    // are worked out.
    void endFrame(pixel::Bitmap& framebuffer) noexcept;
    // The framebuffer was resized or replaced: nothing is known about its pixels.
    void forget() noexcept;

    // Per row, the columns where the last frame's pixels may differ from the frame before it; null when
    // they may differ anywhere.
    const std::vector<Span>* changedSpans() const noexcept { return changedKnown_ ? &changed_ : nullptr; }

private:
    enum class Phase {
        Idle,     // nothing pending
        Waiting,  // the fill waits
        Filled,   // the framebuffer is just the fill's colour, nothing drawn over it yet this frame
    };

    void lay(pixel::Bitmap& framebuffer, pixel::Surface samples) noexcept;
    bool clearDamage(int height) noexcept;

    Phase phase_ = Phase::Idle;
    bool held_ = false;  // outside the damage, the framebuffer holds the backdrop
    pixel::Pixel colour_ = 0;
    std::uint64_t serial_ = 0;
    pixel::Box box_;
    std::vector<Span> damage_, laidAgain_, changed_;
    bool laidThisFrame_ = false;
    bool changedKnown_ = false;
};

}  // namespace jsfx
