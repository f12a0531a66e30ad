#pragma once
// The 128 font slots of a drawing surface and the current font.
//
// Slots are numbered 1..128 by programs and stored at 0..127; -1 is the built-in 8 × 8 font. A slot is
// defined by a face name, a size and style flags; defining it again with the same three values costs
// one comparison and keeps its glyph cache. A program that moves one slot between a few sizes every
// frame would otherwise rasterise its glyphs again each time: the glyph caches of the last
// kKeptDefinitions definitions a slot gave up are kept and return when any slot asks for one of them.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/text/glyph_cache.h"

namespace jsfx::text {

// How sizes become pixels and whether text is anti-aliased, from JSFX_WIN_FONT_K (default 0.95) and
// JSFX_WIN_FONT_QUALITY (3 draws without anti-aliasing; default 4).
struct FontSettings {
    double k = 0.95;
    int quality = 4;

    // The process's settings, read from the environment once.
    static const FontSettings& process();
    bool antialias() const noexcept { return quality != 3; }
    // The GDI-style height a size asks for: -max(1, round(size × k)) (a character height) when k > 0,
    // else size (a cell height).
    int heightFor(int size) const noexcept;
};

// The style bits the flags argument of gfx_setfont asks for: each byte from the lowest up to the
// highest non-zero one, upper-cased, names a style; other characters are ignored.
int styleFromArgument(double flags) noexcept;

class Fonts {
public:
    static constexpr int kSlots = 128;
    static constexpr int kBuiltin = -1;
    static constexpr std::size_t kMaxFaceBytes = 127;
    static constexpr std::size_t kKeptDefinitions = 16;

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Defines slot 0..127 unless face (first 127 bytes), size and style equal its current definition.
    void define(int slot, std::string_view face, int size, int style);
    // Makes slot 0..127 current: true when it is usable. A slot whose definition failed leaves the
    // current font unchanged (false); a slot never defined, or any other index, selects the built-in font.
    bool select(int slot) noexcept;

    // Height in pixels of the current font: 8 for the built-in font or a slot that cannot be used.
    int currentHeight() const noexcept;
    // The current font's glyphs, or null for the built-in font.
    GlyphCache* currentFont() noexcept;

    FontSettings settings = FontSettings::process();
    int current = kBuiltin;

private:
    struct Definition;
    struct Slot;
    struct Kept;
    void keep(Definition definition, std::unique_ptr<GlyphCache> glyphs);
    std::unique_ptr<GlyphCache> takeKept(const Definition& definition);

    std::array<std::unique_ptr<Slot>, kSlots> slots_;
    std::vector<Kept> kept_;  // at most kKeptDefinitions, in the order they were given up
};

}  // namespace jsfx::text
