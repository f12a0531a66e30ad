#include "gfx/image/png_chunks.h"

#include <array>
#include <cstring>

namespace jsfx::image {

namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t bigEndian32(const std::uint8_t* p) noexcept {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The header's bit depth fits its colour type, and the methods are the only ones PNG defines.
bool headerValid(const std::uint8_t* data, std::uint32_t length) noexcept {
    if (length != 13) return false;
    const unsigned depth = data[8], colourType = data[9];
    const bool depthFits = [&] {
        switch (colourType) {
            case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
            case 2:
            case 4:
            case 6: return depth == 8 || depth == 16;
            default: return false;
        }
    }();
    return depthFits && data[10] == 0 && data[11] == 0 && data[12] <= 1;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) noexcept {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

bool pngChunksIntact(const std::uint8_t* data, std::size_t size) noexcept {
    constexpr std::size_t kSignature = 8, kFrame = 12;  // length, type and CRC around the chunk's data
    std::size_t at = kSignature;
    while (at <= size && size - at >= kFrame) {
        const std::uint32_t length = bigEndian32(data + at);
        if (length > 0x7fffffffu || length > size - at - kFrame) return false;
        const std::uint8_t* typeAndData = data + at + 4;
        if (crc32(typeAndData, 4 + std::size_t{length}) != bigEndian32(typeAndData + 4 + length)) return false;
        if (at == kSignature && (std::memcmp(typeAndData, "IHDR", 4) != 0 || !headerValid(typeAndData + 4, length)))
            return false;
        if (std::memcmp(typeAndData, "IEND", 4) == 0) return true;
        at += kFrame + length;
    }
    return false;
}

}  // namespace jsfx::image
