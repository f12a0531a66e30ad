#pragma once
// PNG data from memory into straight-alpha 0xAARRGGBB pixels, through stb_image.
//
// The header's size is checked before any pixel memory is allocated: images wider or taller than
// kMaxImageSide are refused, so no input can make the decoder allocate more than
// kMaxImageSide² × 4 bytes for pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/pixel/bitmap.h"

namespace jsfx::image {

inline constexpr int kMaxImageSide = 8192;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<pixel::Pixel> pixels;  // rows top-down, width × height
};

// Any valid PNG (grey, grey + alpha, palette, RGB, RGBA, 16-bit, transparency chunks); images without
// alpha get 255. Nothing for data that is not a PNG, damaged, or too large.
std::optional<DecodedImage> decodePng(const std::uint8_t* data, std::size_t size);

}  // namespace jsfx::image
