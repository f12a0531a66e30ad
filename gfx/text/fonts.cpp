#include "gfx/text/fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/paths.h"

namespace jsfx::text {

// What a glyph cache was defined with: a cache is reused only for exactly the same definition.
struct Fonts::Definition {
    std::string face;
    int size = 0;
    int style = 0;
    int gdiHeight = 0;
    bool antialias = true;
    bool operator==(const Definition&) const = default;
};

struct Fonts::Slot {
    Definition definition;
    int height = 0;  // 0: cannot be used
    std::unique_ptr<GlyphCache> glyphs;
};

struct Fonts::Kept {
    Definition definition;
    std::unique_ptr<GlyphCache> glyphs;
};

const FontSettings& FontSettings::process() {
    static const FontSettings settings = [] {
        FontSettings s;
        if (const auto v = platform::environment("JSFX_WIN_FONT_QUALITY")) s.quality = std::atoi(v->c_str());
        if (const auto v = platform::environment("JSFX_WIN_FONT_K")) s.k = std::strtod(v->c_str(), nullptr);
        return s;
    }();
    return settings;
}

int FontSettings::heightFor(int size) const noexcept {
    if (!(k > 0)) return size;
    // Sizes are capped long before this; the limit only keeps the rounding defined.
    const double scaled = std::clamp(static_cast<double>(size) * k, -1e9, 1e9);
    return -std::max(1L, std::lround(scaled));
}

int styleFromArgument(double flags) noexcept {
    if (!(flags > 0)) return 0;
    const std::uint32_t v = flags >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(flags);
    int style = 0;
    for (std::uint32_t rest = v; rest != 0; rest >>= 8) {
        switch (std::toupper(static_cast<int>(rest & 0xFFu))) {
            case 'B': style |= kStyleBold; break;
            case 'I': style |= kStyleItalic; break;
            case 'U': style |= kStyleUnderline; break;
            case 'R': style |= kStyleBlur; break;
            case 'V': style |= kStyleInvert; break;
            case 'M': style |= kStyleMonochrome; break;
            case 'S': style |= kStyleShadow; break;
            case 'O': style |= kStyleOutline; break;
            case 'Z': style |= kStyleVertical; break;
            case 'Y': style |= kStyleVerticalUp; break;
            default: break;
        }
    }
    return style;
}

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

void Fonts::define(int slot, std::string_view face, int size, int style) {
    if (slot < 0 || slot >= kSlots) return;
    face = face.substr(0, kMaxFaceBytes);
    auto& s = slots_[static_cast<std::size_t>(slot)];
    if (s && s->glyphs && s->definition.face == face && s->definition.size == size && s->definition.style == style)
        return;
    if (!s) s = std::make_unique<Slot>();
    Definition wanted{std::string(face), size, style, settings.heightFor(size), settings.antialias()};
    // The slot's glyphs are kept for a later definition like theirs; glyphs kept from an earlier
    // definition like this one come back without being rasterised again.
    if (s->glyphs && s->height > 0) keep(std::move(s->definition), std::move(s->glyphs));
    s->glyphs = takeKept(wanted);
    s->definition = std::move(wanted);
    bool made = s->glyphs != nullptr;
    if (!made) {
        s->glyphs = std::make_unique<GlyphCache>();
        made = s->glyphs->define(face, s->definition.gdiHeight, style, s->definition.antialias);
    }
    s->height = made ? std::max(size, 1) : 0;
    if (made && size < 2) s->height = 1;
}

void Fonts::keep(Definition definition, std::unique_ptr<GlyphCache> glyphs) {
    if (kept_.size() == kKeptDefinitions) kept_.erase(kept_.begin());  // the longest kept
    kept_.push_back({std::move(definition), std::move(glyphs)});
}

std::unique_ptr<GlyphCache> Fonts::takeKept(const Definition& definition) {
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.definition == definition; });
    if (found == kept_.end()) return nullptr;
    std::unique_ptr<GlyphCache> glyphs = std::move(found->glyphs);
    kept_.erase(found);
    return glyphs;
}

bool Fonts::select(int slot) noexcept {
    if (slot >= 0 && slot < kSlots) {
        const auto& s = slots_[static_cast<std::size_t>(slot)];
        if (s && s->glyphs) {
            if (s->height <= 0) return false;
            current = slot;
            return true;
        }
    }
    current = kBuiltin;
    return true;
}

int Fonts::currentHeight() const noexcept {
    if (current < 0 || current >= kSlots || !slots_[static_cast<std::size_t>(current)]) return 8;
    const int h = slots_[static_cast<std::size_t>(current)]->height;
    return h > 0 ? h : 8;
}

GlyphCache* Fonts::currentFont() noexcept {
    if (current < 0 || current >= kSlots) return nullptr;
    const auto& s = slots_[static_cast<std::size_t>(current)];
    return s && s->height > 0 ? s->glyphs.get() : nullptr;
}

}  // namespace jsfx::text
