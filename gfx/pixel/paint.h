#pragma once
// How a drawing call combines its colour or source with the destination.
//
// mode = blend (low byte) | flags. Opacity 0..1 scales the source; values above 1 act as 1, 0 or less
// draws nothing. Every blend writes all four channels, alpha included (the alpha-write rule): the
// destination's alpha byte moves towards the source's alpha byte exactly as the colour channels do.
#include "gfx/pixel/bitmap.h"

namespace jsfx::pixel {

enum Blend : int {
    kCopy = 0,
    kAdd = 1,
    kDodge = 2,
    kMultiply = 3,
    kOverlay = 4,
    kHsvAdjust = 5,
};
inline constexpr int kBlendMask = 0xff;
inline constexpr int kBlitFilterBilinear = 0x100;  // blits: bilinear filtering when scaling or rotating
inline constexpr int kBlitUseAlpha = 0x10000;      // blits: the source's alpha multiplies the opacity

struct Paint {
    Pixel colour = 0xffffffffu;
    float opacity = 1.0f;
    int mode = kCopy;
};

}  // namespace jsfx::pixel
