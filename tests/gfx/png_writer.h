#pragma once
// Builds PNG files byte by byte for the decoder's tests: any colour type, bit depth and chunk, image
// data in stored (uncompressed) deflate blocks, and damage of any kind.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/image/png_chunks.h"

namespace jsfx::test {

using Bytes = std::vector<std::uint8_t>;

inline void putBigEndian32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline Bytes pngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

inline void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    putBigEndian32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian32(png, image::crc32(png.data() + start, png.size() - start));
}

// A zlib stream holding `raw` in stored blocks.
inline Bytes zlibStored(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian32(out, b << 16 | a);
    return out;
}

inline Bytes ihdr(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace = 0) {
    Bytes data;
    putBigEndian32(data, width);
    putBigEndian32(data, height);
    data.insert(data.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0,
                             static_cast<std::uint8_t>(interlace)});
    return data;
}

struct Chunk {
    std::string type;
    Bytes data;
};

// A whole PNG: IHDR, the extra chunks (PLTE, tRNS, ...), the rows (each with its filter byte) in one
// IDAT, IEND.
inline Bytes makePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, const Bytes& rows,
                     const std::vector<Chunk>& extra = {}) {
    Bytes png = pngSignature();
    appendChunk(png, "IHDR", ihdr(width, height, bitDepth, colourType));
    for (const Chunk& c : extra) appendChunk(png, c.type.c_str(), c.data);
    appendChunk(png, "IDAT", zlibStored(rows));
    appendChunk(png, "IEND", {});
    return png;
}

// Recomputes every chunk's CRC (after a deliberate change inside a chunk), as far as the lengths allow.
inline void repairCrcs(Bytes& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
                                     std::uint32_t{png[at + 2]} << 8 | png[at + 3];
        if (length > png.size() - at - 12) return;
        const std::uint32_t crc = image::crc32(png.data() + at + 4, 4 + std::size_t{length});
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace jsfx::test
