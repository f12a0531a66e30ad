#pragma once
// A test canvas: a surface inside a larger bitmap whose border is painted with a guard colour, so that
// any write outside the surface shows; and a picture of the surface as text ('#' where a pixel differs
// from the background) for exact-pixel checks.
#include <string>

#include "gfx/pixel/bitmap.h"
#include "gfx/pixel/draw.h"

namespace jsfx::pixel::testing {

class Canvas {
public:
    static constexpr Pixel kGuard = 0x5a1e2d3cu;

    Canvas(int width, int height, Pixel background = 0, int guard = 0) : guard_(guard) {
        bitmap_.resize(width + 2 * guard, height + 2 * guard);
        clear(bitmap_.surface(), kGuard);
        surface = bitmap_.surface().sub(guard, guard, width, height);
        clear(surface, background);
        background_ = background;
    }

    Surface surface;

    Pixel at(int x, int y) const { return getPixel(surface, x, y); }

    // True while no pixel outside the surface has changed.
    bool guardIntact() {
        const Surface all = bitmap_.surface();
        for (int y = 0; y < all.height; ++y)
            for (int x = 0; x < all.width; ++x) {
                const bool inside = x >= guard_ && y >= guard_ && x < guard_ + surface.width && y < guard_ + surface.height;
                if (!inside && all.row(y)[x] != kGuard) return false;
            }
        return true;
    }

    // One text line per row: '#' where the pixel is not the background.
    std::string picture() const {
        std::string text;
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) text += surface.row(y)[x] == background_ ? '.' : '#';
            text += '\n';
        }
        return text;
    }

    int changed() const {
        int n = 0;
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x) n += surface.row(y)[x] != background_;
        return n;
    }

private:
    Bitmap bitmap_;
    int guard_;
    Pixel background_ = 0;
};

// Rows joined by newlines, for writing expected pictures one row per line.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) (text += line) += '\n';
    return text;
}

}  // namespace jsfx::pixel::testing
