#pragma once
// The one routine behind gfx_drawstr, gfx_measurestr and gfx_drawnumber: draws or measures a byte
// string (UTF-8 for defined fonts; bytes for the built-in 8 × 8 font) in a rectangle, with the
// Windows text-drawing alignment flags, and reports where the text ends.
//
// Lines are split at newline bytes (a final newline starts no line). With a defined font every line
// is measured on its own, aligned in what is left of the rectangle, drawn, and the rectangle's top
// moves down by the line height. Vertical fonts run each line down (or up) with the glyphs turned; a
// line then takes the line height across and its length down. With the built-in font the whole text is aligned as one block, tab
// moves 40 pixels, carriage return goes back to the line start and a line is 8 pixels high.
#include <cstdint>
#include <string_view>

#include "gfx/text/glyph_cache.h"

namespace jsfx::text {

struct TextRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

enum TextFlags : int {
    kAlignCentre = 1,
    kAlignRight = 2,
    kAlignMiddle = 4,
    kAlignBottom = 8,
    kNoClip = 256,
};

// Where drawn text goes; coordinates are those of the destination. The routine culls what lies
// outside clip() before asking for masks; the target still cuts everything it draws to clip().
class TextTarget {
public:
    virtual ~TextTarget() = default;
    // Everything drawn from now on is cut to this rectangle (already inside the destination).
    virtual void setClip(const TextRect& clip) = 0;
    virtual TextRect bounds() const = 0;
    // A coverage mask with its top-left pixel at (x, y); `effect` masks (shadow, outline) take the
    // effect colour instead of the text colour.
    virtual void coverage(int x, int y, const MaskView& mask, bool effect) = 0;
    virtual void solid(int x, int y, int w, int h) = 0;
    // One cell of the built-in font with its top-left corner at (x, y).
    virtual void builtinChar(int x, int y, unsigned char c) = 0;
};

struct TextResult {
    int endX = 0;     // the left edge plus the width of the last line
    int lastTop = 0;  // top of the last line
    int width = 0;    // measuring: the widest line
    int height = 0;   // measuring: the sum of the line heights
};

// font null: the built-in font. target null: measure only.
TextResult runText(GlyphCache* font, std::string_view text, const TextRect& rect, int flags, TextTarget* target);

}  // namespace jsfx::text
