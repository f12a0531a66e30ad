#pragma once
// Operations on 8-bit coverage masks for the font style effects. Each takes a mask with its box and
// returns the result with the box it now covers.
#include <cstdint>
#include <vector>

#include "gfx/text/font_face.h"

namespace jsfx::text {

struct Coverage {
    GlyphBox box;
    std::vector<std::uint8_t> pixels;  // box.w × box.h
};

// Hard edges: coverage of half or more becomes full, the rest nothing.
void threshold(Coverage& c) noexcept;
// 3 × 3 box blur; the box grows by one pixel on each side.
Coverage blur(const Coverage& c);
// Everything within `radius` pixels (a square) of covered pixels; the box grows by radius on each side.
Coverage dilate(const Coverage& c, int radius);
// The cell (0, top, width, height) with the glyph cut out: coverage 255 - c inside the cell.
Coverage invertInCell(const Coverage& c, int top, int width, int height);

// A quarter turn about the pen position: clockwise (the glyph's top faces right, for text running
// down) or anticlockwise (top facing left, for text running up).
GlyphBox turned(const GlyphBox& box, bool clockwise) noexcept;
Coverage turned(const Coverage& c, bool clockwise);

}  // namespace jsfx::text
