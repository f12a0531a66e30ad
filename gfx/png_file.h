#pragma once
// Frames as PNG files, for tests and tools: writing a bitmap, reading one back, comparing a frame with
// a committed golden image.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/pixel/bitmap.h"

namespace jsfx::png {

// How the alpha byte reaches the file: as the window shows a frame (opaque, an RGB file), or kept (an
// RGBA file, for images whose alpha matters).
enum class Alpha { Opaque, Keep };

// The bitmap as PNG file bytes; empty when the bitmap is empty.
std::vector<std::uint8_t> encode(const pixel::Bitmap& bitmap, Alpha alpha = Alpha::Opaque);
// Writes the bitmap; false when the file cannot be written or the bitmap is empty.
bool write(const pixel::Bitmap& bitmap, const std::filesystem::path& path, Alpha alpha = Alpha::Opaque);
// Reads a PNG file into a bitmap; nothing when it cannot be read or decoded.
std::unique_ptr<pixel::Bitmap> read(const std::filesystem::path& path);

// Compares a frame pixel for pixel (alpha forced opaque, as written) with the golden PNG. On a
// mismatch the actual frame and a difference image (differing pixels red over a dimmed copy of the
// frame) are written into `outputDir` and the message names them. With the environment variable
// KORVANTE_UPDATE_GOLDEN=1 the golden file is rewritten from the frame instead and the check passes.
struct GoldenCheck {
    bool matches = false;
    std::string message;
};
GoldenCheck checkGolden(const pixel::Bitmap& frame, const std::filesystem::path& golden,
                        const std::filesystem::path& outputDir);

}  // namespace jsfx::png
