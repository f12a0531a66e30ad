// PNG data as the image loader decodes it: the input as it is (most damage is caught by the chunk
// check), and the same input with every chunk's CRC made right, so that damaged headers, palettes
// and compressed data reach the decoder itself. A decoded image is never larger than the size limit
// and holds exactly width x height pixels.
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "gfx/image/png_chunks.h"
#include "gfx/image/png_decode.h"

namespace {

using korvante::fuzz::check;

std::uint32_t be32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

// Rewrites the CRC of every whole chunk after the signature; stops at the first chunk cut short.
std::vector<std::uint8_t> withCrcsMadeRight(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(data, data + size);
    std::size_t at = 8;
    while (at + 12 <= out.size()) {
        const std::size_t length = be32(&out[at]);
        if (length > out.size() - at - 12) break;
        const std::uint32_t crc = jsfx::image::crc32(&out[at + 4], 4 + length);
        for (int i = 0; i < 4; ++i) out[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return out;
}

void decode(const std::uint8_t* data, std::size_t size) {
    const auto image = jsfx::image::decodePng(data, size);
    if (!image) return;
    check(image->width > 0 && image->height > 0, "an empty image decoded");
    check(image->width <= jsfx::image::kMaxImageSide && image->height <= jsfx::image::kMaxImageSide,
          "an image above the size limit decoded");
    check(image->pixels.size() == static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height),
          "pixel count differs from the size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode(data, size);
    if (size > 8) {
        const auto repaired = withCrcsMadeRight(data, size);
        if (std::memcmp(repaired.data(), data, size) != 0) decode(repaired.data(), repaired.size());
    }
    return 0;
}
