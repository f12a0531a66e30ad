#pragma once
// Draws the text routine's output into a pixel-engine surface with a paint: coverage masks blend
// the paint's colour with the paint's opacity scaled by coverage, through the engine's blend modes;
// shadow and outline masks use black with the paint's alpha byte.
#include "gfx/pixel/paint.h"
#include "gfx/text/text_routine.h"

namespace jsfx::text {

class SurfaceTextTarget final : public TextTarget {
public:
    SurfaceTextTarget(pixel::Surface surface, const pixel::Paint& paint) noexcept;

    void setClip(const TextRect& clip) override { clip_ = clip; }
    TextRect bounds() const override { return {0, 0, surface_.width, surface_.height}; }
    void coverage(int x, int y, const MaskView& mask, bool effect) override;
    void solid(int x, int y, int w, int h) override;
    void builtinChar(int x, int y, unsigned char c) override;

    // The pixels drawing may have changed so far.
    pixel::Box touched() const noexcept { return touched_; }

private:
    pixel::Surface clipped() const noexcept;
    void touch(int x, int y, int w, int h) noexcept;

    pixel::Surface surface_;
    pixel::Paint paint_;
    pixel::Pixel effectColour_;
    TextRect clip_;
    pixel::Box touched_;
};

}  // namespace jsfx::text
