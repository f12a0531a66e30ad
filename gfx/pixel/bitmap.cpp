#include "gfx/pixel/bitmap.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace jsfx::pixel {

Surface Surface::sub(int x, int y, int w, int h) const noexcept {
    if (empty() || w <= 0 || h <= 0) return {};
    // 64-bit edges so that huge sizes cannot overflow.
    const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, width);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, height);
    if (x0 >= x1 || y0 >= y1) return {};
    return {pixels + y0 * span + x0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), span};
}

std::uint64_t Bitmap::nextRevision() noexcept {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Bitmap::markChanged() noexcept { revision_ = nextRevision(); }

bool Bitmap::resize(int width, int height) noexcept {
    markChanged();
    if (width <= 0 || height <= 0) {
        // An empty bitmap holds no memory.
        pixels_.clear();
        pixels_.shrink_to_fit();
        width_ = height_ = 0;
        return true;
    }
    if (width == width_ && height == height_) return true;
    try {
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // A bitmap that shrank (a window made smaller) gives its memory back.
        if (pixels_.capacity() > 2 * pixels_.size()) pixels_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        pixels_.shrink_to_fit();
        width_ = height_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace jsfx::pixel
