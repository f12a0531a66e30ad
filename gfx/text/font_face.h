#pragma once
// One embedded typeface read by stb_truetype: character map, metrics, kerning and outlines turned
// into 8-bit coverage. Each file is parsed once per process (thread-safe) and shared read-only.
#include <cstdint>
#include <vector>

#include "gfx/text/font_files.h"

namespace jsfx::text {

// Coverage of one glyph: w × h bytes, row after row, the top-left pixel at (x0, y0) from the pen
// position on the baseline (y downwards).
struct GlyphBox {
    int x0 = 0, y0 = 0, w = 0, h = 0;
};

class FontFace {
public:
    // The parsed face of `file`, or null when stb_truetype cannot read it.
    static const FontFace* of(const FontFile& file) noexcept;

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Glyph index of a code point; 0 (the missing-glyph box) when the face has none.
    int glyphIndex(char32_t codePoint) const noexcept;
    int glyphCount() const noexcept { return glyphCount_; }

    // Scale from font units to pixels for an em of `pixels` (the character height a negative GDI
    // height asks for), and for a cell (ascent + descent) of `pixels`.
    float scaleForEm(float pixels) const noexcept;
    float scaleForCell(float pixels) const noexcept;

    // Cell metrics in font units (the Windows ascent and descent, both positive).
    int ascent() const noexcept { return ascent_; }
    int descent() const noexcept { return descent_; }
    // Underline offset below the baseline and thickness, in font units.
    int underlinePosition() const noexcept { return underlinePosition_; }
    int underlineThickness() const noexcept { return underlineThickness_; }

    int advance(int glyph) const noexcept;
    bool hasKerning() const noexcept;
    // Kerning between two glyphs in font units (kern table or GPOS pair adjustment).
    int kerning(int left, int right) const noexcept;

    // The pixel box of a glyph at `scale`, slanted by `shear` (x += shear × height above baseline).
    GlyphBox box(int glyph, float scale, float shear) const noexcept;
    // Rasterises the glyph into `coverage` (resized to box.w × box.h).
    void rasterise(int glyph, float scale, float shear, const GlyphBox& box,
                   std::vector<std::uint8_t>& coverage) const;

private:
    FontFace() = default;
    bool load(const FontFile& file) noexcept;
    struct Info;
    Info* info_ = nullptr;
    int glyphCount_ = 0;
    int ascent_ = 0, descent_ = 0;
    int underlinePosition_ = 0, underlineThickness_ = 0;
};

}  // namespace jsfx::text
