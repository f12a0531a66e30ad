#include "gfx/text/glyph_effects.h"

#include <algorithm>

namespace jsfx::text {
namespace {

Coverage grown(const Coverage& c, int by) {
    Coverage out;
    out.box = {c.box.x0 - by, c.box.y0 - by, c.box.w + 2 * by, c.box.h + 2 * by};
    out.pixels.assign(static_cast<std::size_t>(out.box.w) * static_cast<std::size_t>(out.box.h), 0);
    return out;
}

std::uint8_t at(const Coverage& c, int x, int y) noexcept {
    if (x < 0 || y < 0 || x >= c.box.w || y >= c.box.h) return 0;
    return c.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.box.w) + static_cast<std::size_t>(x)];
}

}  // namespace

void threshold(Coverage& c) noexcept {
    for (std::uint8_t& v : c.pixels) v = v >= 128 ? 255 : 0;
}

Coverage blur(const Coverage& c) {
    if (c.box.w <= 0 || c.box.h <= 0) return c;
    Coverage out = grown(c, 1);
    for (int y = 0; y < out.box.h; ++y) {
        for (int x = 0; x < out.box.w; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += at(c, x - 1 + dx, y - 1 + dy);
            out.pixels[static_cast<std::size_t>(y * out.box.w + x)] = static_cast<std::uint8_t>((sum + 4) / 9);
        }
    }
    return out;
}

Coverage dilate(const Coverage& c, int radius) {
    if (c.box.w <= 0 || c.box.h <= 0) return c;
    Coverage out = grown(c, radius);
    for (int y = 0; y < out.box.h; ++y) {
        for (int x = 0; x < out.box.w; ++x) {
            std::uint8_t m = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) m = std::max(m, at(c, x - radius + dx, y - radius + dy));
            out.pixels[static_cast<std::size_t>(y * out.box.w + x)] = m;
        }
    }
    return out;
}

Coverage invertInCell(const Coverage& c, int top, int width, int height) {
    Coverage out;
    if (width <= 0 || height <= 0) return out;
    out.box = {0, top, width, height};
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = at(c, x - c.box.x0, top + y - c.box.y0);
            out.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(255 - v);
        }
    }
    return out;
}

GlyphBox turned(const GlyphBox& b, bool clockwise) noexcept {
    // Clockwise (x, y) -> (-y, x); anticlockwise (x, y) -> (y, -x).
    if (clockwise) return {-(b.y0 + b.h - 1), b.x0, b.h, b.w};
    return {b.y0, -(b.x0 + b.w - 1), b.h, b.w};
}

Coverage turned(const Coverage& c, bool clockwise) {
    Coverage out;
    out.box = turned(c.box, clockwise);
    out.pixels.resize(c.pixels.size());
    const int w = c.box.w, h = c.box.h;
    for (int j = 0; j < out.box.h; ++j) {
        for (int i = 0; i < out.box.w; ++i) {
            const std::uint8_t v = clockwise ? at(c, j, h - 1 - i) : at(c, w - 1 - j, i);
            out.pixels[static_cast<std::size_t>(j * out.box.w + i)] = v;
        }
    }
    return out;
}

}  // namespace jsfx::text
