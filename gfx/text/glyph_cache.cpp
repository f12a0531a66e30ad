#include "gfx/text/glyph_cache.h"

#include <algorithm>
#include <cmath>

#include "gfx/text/font_files.h"
#include "gfx/text/glyph_effects.h"
#include "gfx/text/utf8.h"

namespace jsfx::text {
namespace {

// Slant of synthesised italics (about 11 degrees), for faces without an italic file.
constexpr float kSyntheticSlant = 0.2f;
constexpr std::size_t kMaxMappedCodePoints = 65536;
constexpr std::uint8_t kNoFace = 2;
constexpr std::size_t kKernEntries = 1024;

bool isControl(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

int roundToInt(float v) noexcept { return static_cast<int>(std::lround(v)); }

GlyphBox unite(const GlyphBox& a, const GlyphBox& b) noexcept {
    if (a.w <= 0 || a.h <= 0) return b;
    const int x0 = std::min(a.x0, b.x0), y0 = std::min(a.y0, b.y0);
    return {x0, y0, std::max(a.x0 + a.w, b.x0 + b.w) - x0, std::max(a.y0 + a.h, b.y0 + b.h) - y0};
}

}  // namespace

bool GlyphCache::define(std::string_view face, int gdiHeight, int style, bool antialias) {
    const bool bold = (style & kStyleBold) != 0, italic = (style & kStyleItalic) != 0;
    const Family family = familyForFace(face);
    const FontFile& file = fontFile(family, bold, italic);
    const FontFile& standIn = fontFile(Family::Sans, bold, italic);
    const FontFace* primary = FontFace::of(file);
    const FontFace* secondary = FontFace::of(standIn);
    if (primary == nullptr) return false;

    faces_ = {};
    kerns_.clear();
    direct_.fill(0);
    others_.clear();
    clearMasks();
    style_ = style;
    antialias_ = antialias && (style & kStyleMonochrome) == 0;
    shear_ = italic && !file.italic ? kSyntheticSlant : 0.0f;

    const int magnitude = std::min(gdiHeight == 0 ? 16 : std::abs(gdiHeight), kMaxEmPixels);
    const float scale = gdiHeight < 0 ? primary->scaleForEm(static_cast<float>(magnitude))
                                      : primary->scaleForCell(static_cast<float>(magnitude));
    faces_[0].face = primary;
    faces_[0].scale = scale;
    if (secondary != nullptr && secondary != primary) {
        // The stand-in at the same em size.
        faces_[1].face = secondary;
        faces_[1].scale = secondary->scaleForEm(1.0f) * (scale / primary->scaleForEm(1.0f));
    }
    ascent_ = std::max(0, roundToInt(static_cast<float>(primary->ascent()) * scale));
    descent_ = std::max(0, roundToInt(static_cast<float>(primary->descent()) * scale));
    if (ascent_ + descent_ < 1) ascent_ = 1;
    underlineOffset_ = std::max(1, roundToInt(static_cast<float>(primary->underlinePosition()) * scale));
    underlineThickness_ = std::max(1, roundToInt(static_cast<float>(primary->underlineThickness()) * scale));
    underlineOffset_ = std::min(underlineOffset_, std::max(1, descent_ - underlineThickness_));
    shadowOffset_ = std::max(1, lineHeight() / 16);
    return true;
}

GlyphCache::Glyph& GlyphCache::glyphOf(int faceSlot, int index) {
    FaceAtSize& f = faces_[static_cast<std::size_t>(faceSlot)];
    if (f.glyphs.empty()) {
        f.glyphs.resize(static_cast<std::size_t>(std::max(1, f.face->glyphCount())));
        f.known.assign(f.glyphs.size(), false);
    }
    const auto i = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(f.glyphs.size()) - 1));
    Glyph& g = f.glyphs[i];
    if (!f.known[i]) {
        f.known[i] = true;
        g.index = static_cast<int>(i);
        g.face = static_cast<std::uint8_t>(faceSlot);
        g.advance = roundToInt(static_cast<float>(f.face->advance(g.index)) * f.scale);
        // Effects widen what the glyph touches: blur by a pixel, outline and shadow by their offset.
        const GlyphBox b = f.face->box(g.index, f.scale, shear_);
        const int grow = ((style_ & kStyleBlur) ? 1 : 0) + ((style_ & (kStyleOutline | kStyleShadow)) ? shadowOffset_ : 0);
        g.bounds = {b.x0 - grow, b.y0 - grow, b.w + 2 * grow, b.h + 2 * grow};
        if (style_ & kStyleInvert) g.bounds = unite(g.bounds, {0, -ascent_, g.advance, lineHeight()});
        if (direction() != Direction::Right) g.bounds = turned(g.bounds, direction() == Direction::Down);
    }
    return g;
}

const GlyphCache::Glyph& GlyphCache::glyph(char32_t codePoint) {
    if (isControl(codePoint)) return empty_;
    std::uint32_t* slot = nullptr;
    if (codePoint < direct_.size()) {
        slot = &direct_[codePoint];
    } else {
        if (others_.size() >= kMaxMappedCodePoints) others_.clear();
        slot = &others_[codePoint];
    }
    if (*slot == 0) {
        int faceSlot = 0;
        int index = faces_[0].face->glyphIndex(codePoint);
        const auto lookIn = [&](char32_t c) {
            for (int f = 0; f < 2 && index == 0; ++f) {
                if (faces_[static_cast<std::size_t>(f)].face == nullptr) continue;
                index = faces_[static_cast<std::size_t>(f)].face->glyphIndex(c);
                faceSlot = f;
            }
        };
        if (index == 0) lookIn(codePoint);
        if (index == 0) lookIn(kReplacementCharacter);
        if (index == 0) faceSlot = faces_[1].face != nullptr ? 1 : 0;  // the missing-glyph box
        *slot = (static_cast<std::uint32_t>(faceSlot) << 24 | static_cast<std::uint32_t>(index)) + 1;
    }
    const std::uint32_t v = *slot - 1;
    return glyphOf(static_cast<int>(v >> 24), static_cast<int>(v & 0xFFFFFFu));
}

int GlyphCache::kerning(const Glyph& left, const Glyph& right) {
    if (left.face != right.face || left.face == kNoFace) return 0;
    const FaceAtSize& f = faces_[left.face];
    if (!f.face->hasKerning()) return 0;
    const std::uint64_t key = (static_cast<std::uint64_t>(left.face) << 48 |
                               static_cast<std::uint64_t>(left.index) << 24 | static_cast<std::uint64_t>(right.index)) + 1;
    if (kerns_.empty()) kerns_.resize(kKernEntries);
    KernEntry& e = kerns_[(static_cast<std::size_t>(left.index) * 193 + static_cast<std::size_t>(right.index)) % kKernEntries];
    if (e.key != key) {
        e.key = key;
        e.pixels = roundToInt(static_cast<float>(f.face->kerning(left.index, right.index)) * f.scale);
    }
    return e.pixels;
}

std::uint32_t GlyphCache::store(const std::vector<std::uint8_t>& pixels) {
    const auto offset = static_cast<std::uint32_t>(masks_.size());
    masks_.insert(masks_.end(), pixels.begin(), pixels.end());
    return offset;
}

void GlyphCache::clearMasks() noexcept {
    masks_.clear();
    for (FaceAtSize& f : faces_) {
        for (Glyph& g : f.glyphs) g.rasterised = false;
    }
}

void GlyphCache::rasterise(Glyph& g) {
    const FaceAtSize& f = faces_[g.face];
    Coverage c;
    c.box = f.face->box(g.index, f.scale, shear_);
    f.face->rasterise(g.index, f.scale, shear_, c.box, c.pixels);
    if (!antialias_) threshold(c);
    if (style_ & kStyleBlur) c = blur(c);
    if (style_ & kStyleInvert) c = invertInCell(c, -ascent_, g.advance, lineHeight());

    Coverage effect;
    if (style_ & kStyleOutline) {
        effect = dilate(c, 1);
    } else if (style_ & kStyleShadow) {
        effect.box = {c.box.x0 + shadowOffset_, c.box.y0 + shadowOffset_, c.box.w, c.box.h};
        effect.pixels = c.pixels;
    }
    if (direction() != Direction::Right) {
        const bool clockwise = direction() == Direction::Down;
        c = turned(c, clockwise);
        if (!effect.pixels.empty()) effect = turned(effect, clockwise);
    }
    if (masks_.size() + c.pixels.size() + effect.pixels.size() > kMaskBudget) clearMasks();
    g.mask = store(c.pixels);
    g.box = c.box;
    g.effectMask = store(effect.pixels);
    g.effectBox = effect.box;
    g.rasterised = true;
}

MaskView GlyphCache::mask(const Glyph& glyph) {
    if (glyph.face == kNoFace) return {};
    Glyph& g = glyphOf(glyph.face, glyph.index);
    if (!g.rasterised) rasterise(g);
    return {masks_.data() + g.mask, g.box};
}

MaskView GlyphCache::effectMask(const Glyph& glyph) {
    if (glyph.face == kNoFace) return {};
    Glyph& g = glyphOf(glyph.face, glyph.index);
    if (!g.rasterised) rasterise(g);
    return {masks_.data() + g.effectMask, g.effectBox};
}

}  // namespace jsfx::text
