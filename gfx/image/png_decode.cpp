#include "gfx/image/png_decode.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include <stb/stb_image.h>

#include "gfx/image/png_chunks.h"
#include "gfx/image/stb_allocation.h"

namespace jsfx::image {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct StbFree {
    void operator()(stbi_uc* pixels) const noexcept { stbi_image_free(pixels); }
};

// The largest block a sound decode of this file needs: the compressed data gathered from its chunks
// (grown by doubling), or the image at 16 bits per sample and four channels with a filter byte per row.
std::size_t allocationLimitFor(std::size_t fileSize, int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return std::max(2 * fileSize + 4096, 8 * pixels + static_cast<std::size_t>(height) + 4096);
}

}  // namespace

std::optional<DecodedImage> decodePng(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < sizeof kPngSignature || size > INT_MAX) return std::nullopt;
    if (std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) return std::nullopt;
    if (!pngChunksIntact(data, size)) return std::nullopt;
    const int length = static_cast<int>(size);

    // The header alone decides whether the image may be decoded at all.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return std::nullopt;

    const StbAllocationLimit limit(allocationLimitFor(size, width, height));
    int decodedWidth = 0, decodedHeight = 0;
    const std::unique_ptr<stbi_uc, StbFree> rgba(
        stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels, 4));
    if (!rgba || decodedWidth != width || decodedHeight != height) return std::nullopt;

    DecodedImage image;
    try {
        image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    image.width = width;
    image.height = height;
    const stbi_uc* p = rgba.get();
    for (pixel::Pixel& out : image.pixels) {
        out = pixel::argb(p[3], p[0], p[1], p[2]);
        p += 4;
    }
    return image;
}

}  // namespace jsfx::image
