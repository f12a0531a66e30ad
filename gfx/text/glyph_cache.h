#pragma once
// A defined font slot's typeface at one size and style, and the glyphs drawn with it so far.
//
// Metrics of a glyph are found on first use; its coverage mask is rasterised on its first drawing
// (measuring never rasterises, and glyphs that fall outside the visible area are not rasterised
// either). Masks stay cached until the definition changes, or until they outgrow kMaskBudget, when the
// cache starts again. Glyphs a face lacks come from Liberation Sans of the same style; a code point
// neither has is drawn as U+FFFD, else as the missing-glyph box.
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/text/font_face.h"

namespace jsfx::text {

// Style bits of a font slot (the bytes of the flags argument of gfx_setfont, upper-cased).
enum FontStyle : int {
    kStyleVertical = 0x1,
    kStyleVerticalUp = 0x3,
    kStyleBlur = 0x10,
    kStyleInvert = 0x20,
    kStyleMonochrome = 0x40,
    kStyleShadow = 0x80,
    kStyleOutline = 0x100,
    kStyleBold = 0x1000000,
    kStyleItalic = 0x2000000,
    kStyleUnderline = 0x4000000,
};

// A coverage mask placed relative to the pen on the baseline.
struct MaskView {
    const std::uint8_t* pixels = nullptr;
    GlyphBox box;
    bool empty() const noexcept { return pixels == nullptr || box.w <= 0 || box.h <= 0; }
};

class GlyphCache {
public:
    // Largest em in pixels: larger requests are drawn at this size (bounds memory and time).
    static constexpr int kMaxEmPixels = 2048;
    static constexpr std::size_t kMaskBudget = 64u << 20;

    struct Glyph {
        int advance = 0;  // pixels
        GlyphBox bounds;  // everything drawing the glyph may touch, effects included
        GlyphBox box;     // of the glyph mask, once rasterised
        GlyphBox effectBox;
        int index = 0;      // in its face
        std::uint8_t face = 0;  // 0 the slot's face, 1 the stand-in, 2 nothing (control characters)
        bool rasterised = false;
        std::uint32_t mask = 0;  // offsets into the mask store
        std::uint32_t effectMask = 0;
    };

    // Defines the font the way a GDI height asks: negative, that character (em) height; positive, that
    // cell height; 0 a default cell of 16 pixels. Returns false when the typeface cannot be read.
    bool define(std::string_view face, int gdiHeight, int style, bool antialias);

    int lineHeight() const noexcept { return ascent_ + descent_; }
    int ascent() const noexcept { return ascent_; }
    int style() const noexcept { return style_; }
    // Writing direction: left to right, or (the vertical styles) down or up with glyphs turned.
    enum class Direction { Right, Down, Up };
    Direction direction() const noexcept {
        if ((style_ & kStyleVerticalUp) == kStyleVerticalUp) return Direction::Up;
        return (style_ & kStyleVertical) ? Direction::Down : Direction::Right;
    }

    // The glyph for a code point (never null; control characters are empty and have no width).
    const Glyph& glyph(char32_t codePoint);
    // Kerning in pixels between two neighbouring glyphs.
    int kerning(const Glyph& left, const Glyph& right);
    // The glyph's coverage (and the shadow or outline mask), rasterised on first need. The views stay
    // valid until the next call of mask or effectMask.
    MaskView mask(const Glyph& glyph);
    MaskView effectMask(const Glyph& glyph);
    // Underline below the baseline: offset and thickness in pixels.
    int underlineOffset() const noexcept { return underlineOffset_; }
    int underlineThickness() const noexcept { return underlineThickness_; }
    // Offset of the shadow from the glyph.
    int shadowOffset() const noexcept { return shadowOffset_; }

private:
    struct FaceAtSize {
        const FontFace* face = nullptr;
        float scale = 0;
        std::vector<Glyph> glyphs;    // by glyph index
        std::vector<bool> known;
    };
    Glyph& glyphOf(int faceSlot, int index);
    void rasterise(Glyph& g);
    std::uint32_t store(const std::vector<std::uint8_t>& pixels);
    void clearMasks() noexcept;

    std::array<FaceAtSize, 2> faces_{};
    float shear_ = 0;
    int style_ = 0;
    bool antialias_ = true;
    int ascent_ = 0, descent_ = 0;
    int underlineOffset_ = 0, underlineThickness_ = 1, shadowOffset_ = 1;
    Glyph empty_{0, {}, {}, {}, 0, 2};
    // Glyph of a code point as face << 24 | index, plus one (0 = not yet looked up).
    std::array<std::uint32_t, 0x500> direct_{};
    std::unordered_map<char32_t, std::uint32_t> others_;
    std::vector<std::uint8_t> masks_;
    // Kerning of recent pairs (direct-mapped; the font's own look-up is slow): key 0 is empty.
    struct KernEntry {
        std::uint64_t key = 0;
        int pixels = 0;
    };
    std::vector<KernEntry> kerns_;
};

}  // namespace jsfx::text
