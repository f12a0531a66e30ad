#pragma once
// Pixels and bitmaps of the pixel engine.
//
// A pixel is 32-bit 0xAARRGGBB with straight (not premultiplied) alpha. Rows are stored top-down.
// A Surface is a non-owning view of pixels (a whole bitmap or a rectangle inside one); every drawing
// function of the engine takes a Surface and never writes outside it. A Bitmap owns its pixels and has
// a stable address for as long as it lives (the anti-aliased batch and the image slots refer to it).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace jsfx::pixel {

using Pixel = std::uint32_t;

constexpr Pixel argb(unsigned a, unsigned r, unsigned g, unsigned b) noexcept {
    return (a & 0xffu) << 24 | (r & 0xffu) << 16 | (g & 0xffu) << 8 | (b & 0xffu);
}
constexpr unsigned alphaOf(Pixel p) noexcept { return p >> 24; }
constexpr unsigned redOf(Pixel p) noexcept { return (p >> 16) & 0xffu; }
constexpr unsigned greenOf(Pixel p) noexcept { return (p >> 8) & 0xffu; }
constexpr unsigned blueOf(Pixel p) noexcept { return p & 0xffu; }

struct Surface {
    Pixel* pixels = nullptr;
    int width = 0;
    int height = 0;
    int span = 0;  // pixels from one row to the next

    bool empty() const noexcept { return pixels == nullptr || width <= 0 || height <= 0; }
    Pixel* row(int y) const noexcept { return pixels + static_cast<std::ptrdiff_t>(y) * span; }
    // The rectangle (x, y, w, h) cut to this surface's bounds; empty when nothing is left.
    Surface sub(int x, int y, int w, int h) const noexcept;
};

// A rectangle of whole pixels: columns x0..x1-1, rows y0..y1-1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const noexcept { return x0 >= x1 || y0 >= y1; }
    long long area() const noexcept { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool operator==(const Box&) const = default;
};

// The box of the rectangle at (x, y) with size w by h; ends beyond the int range stop at its limit.
inline Box boxOf(int x, int y, int w, int h) noexcept {
    auto end = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return {x, y, end(static_cast<long long>(x) + w), end(static_cast<long long>(y) + h)};
}

class Bitmap {
    static std::uint64_t nextRevision() noexcept;

public:
    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Sets the size; the pixels are then undefined unless the size did not change. Sizes of 0 or less
    // make an empty bitmap, which frees its memory. Returns false, leaving the bitmap empty, when
    // memory cannot be had.
    bool resize(int width, int height) noexcept;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    Surface surface() noexcept { return {pixels_.data(), width_, height_, width_}; }

    // A number that changes whenever the pixels may have changed, unique across all bitmaps of the
    // process (so a new bitmap at a freed one's address never repeats it). resize changes it; the
    // drawing functions call markChanged on their destination before they draw, and any other code
    // that writes through surface() must do the same. Caches of derived pixels compare it.
    std::uint64_t revision() const noexcept { return revision_; }
    void markChanged() noexcept;

private:
    std::vector<Pixel> pixels_;
    std::uint64_t revision_ = nextRevision();
    int width_ = 0;
    int height_ = 0;
};

}  // namespace jsfx::pixel
