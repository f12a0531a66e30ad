#pragma once
// The chunk structure of PNG data: every chunk whole and its CRC right, up to and including IEND.
// stb_image reads past CRCs, a missing end and some impossible headers, so damaged files are caught
// here before decoding.
#include <cstddef>
#include <cstdint>

namespace jsfx::image {

// CRC-32 as PNG and zlib use it (reflected polynomial 0xEDB88320), continued from `crc`.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) noexcept;

// True when the data after the 8-byte signature is a sequence of whole chunks with correct CRCs that
// starts with a valid IHDR (a bit depth its colour type allows) and ends with IEND (bytes after IEND
// are ignored).
bool pngChunksIntact(const std::uint8_t* data, std::size_t size) noexcept;

}  // namespace jsfx::image
