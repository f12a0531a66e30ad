#pragma once
// A plain RGBA canvas that text can be drawn into without the pixel engine: masks blend the colour
// in by coverage (shadow and outline masks in black), built-in font cells are only recorded. Tests of
// the text routine use it to see where things land; the golden images are written from it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/text/text_routine.h"

namespace jsfx::text::testing {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Canvas final : public TextTarget {
public:
    struct Call {
        int x, y, w, h;
        bool effect;
    };
    struct Cell {
        int x, y;
        unsigned char c;
    };

    Canvas(int width, int height, Rgb background) : width_(width), height_(height), pixels_(std::size_t(width) * height, background) {}

    Rgb colour{255, 255, 255};
    std::vector<Call> masks;   // every coverage call
    std::vector<Call> solids;  // every solid call
    std::vector<Cell> cells;   // every built-in font cell
    std::vector<TextRect> clips;

    void setClip(const TextRect& clip) override {
        clip_ = clip;
        clips.push_back(clip);
    }
    TextRect bounds() const override { return {0, 0, width_, height_}; }
    void coverage(int x, int y, const MaskView& mask, bool effect) override {
        masks.push_back({x, y, mask.box.w, mask.box.h, effect});
        for (int j = 0; j < mask.box.h; ++j)
            for (int i = 0; i < mask.box.w; ++i) blend(x + i, y + j, mask.pixels[j * mask.box.w + i], effect ? Rgb{} : colour);
    }
    void solid(int x, int y, int w, int h) override {
        solids.push_back({x, y, w, h, false});
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) blend(x + i, y + j, 255, colour);
    }
    void builtinChar(int x, int y, unsigned char c) override { cells.push_back({x, y, c}); }

    // Outline of a rectangle (columns left..right-1, rows top..bottom-1), not clipped by the text clip.
    void frame(const TextRect& r, Rgb c) {
        for (int x = r.left; x < r.right; ++x) {
            put(x, r.top, c);
            put(x, r.bottom - 1, c);
        }
        for (int y = r.top; y < r.bottom; ++y) {
            put(r.left, y, c);
            put(r.right - 1, y, c);
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Rgb>& pixels() const { return pixels_; }
    Rgb at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    // Bytes of R, G, B per pixel, rows top-down.
    std::vector<std::uint8_t> rgb() const {
        std::vector<std::uint8_t> out;
        out.reserve(pixels_.size() * 3);
        for (const Rgb& p : pixels_) out.insert(out.end(), {p.r, p.g, p.b});
        return out;
    }

    // True when a pixel outside the rectangle differs from the background.
    bool inkOutside(const TextRect& r, Rgb background) const {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const Rgb p = at(x, y);
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (!inside && (p.r != background.r || p.g != background.g || p.b != background.b)) return true;
            }
        return false;
    }

private:
    void put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = c;
    }
    void blend(int x, int y, unsigned coverage, Rgb c) {
        if (coverage == 0 || x < clip_.left || y < clip_.top || x >= clip_.right || y >= clip_.bottom) return;
        Rgb& d = pixels_[std::size_t(y) * width_ + x];
        const auto mix = [coverage](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>((a * (255 - coverage) + b * coverage + 127) / 255);
        };
        d = {mix(d.r, c.r), mix(d.g, c.g), mix(d.b, c.b)};
    }

    int width_, height_;
    std::vector<Rgb> pixels_;
    TextRect clip_{};
};

}  // namespace jsfx::text::testing
