#include "gfx/text/text_routine.h"

#include <algorithm>

#include "gfx/text/utf8.h"

namespace jsfx::text {
namespace {

constexpr int kBuiltinCell = 8;
constexpr int kBuiltinTab = 40;
// Coordinates are kept within this magnitude so that sums of widths and heights cannot overflow.
constexpr long long kCoordinateLimit = 1'000'000'000;

int clampCoordinate(long long v) noexcept {
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

TextRect intersect(const TextRect& a, const TextRect& b) noexcept {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool isEmpty(const TextRect& r) noexcept { return r.left >= r.right || r.top >= r.bottom; }

bool touches(const TextRect& clip, int x, int y, const GlyphBox& box) noexcept {
    return box.w > 0 && box.h > 0 && x + box.x0 < clip.right && x + box.x0 + box.w > clip.left &&
           y + box.y0 < clip.bottom && y + box.y0 + box.h > clip.top;
}

// Length of one line along its direction: advances plus kerning.
int lineAdvance(GlyphCache& font, std::string_view line) {
    long long width = 0;
    const GlyphCache::Glyph* previous = nullptr;
    for (std::size_t pos = 0; pos < line.size();) {
        const GlyphCache::Glyph& g = font.glyph(decodeUtf8(line, pos));
        if (previous != nullptr) width += font.kerning(*previous, g);
        width += g.advance;
        width = std::min(width, kCoordinateLimit);
        previous = &g;
    }
    return static_cast<int>(std::max(width, 0LL));
}

using Direction = GlyphCache::Direction;

// The size a line takes on the surface: its advance across, its height down (turned for vertical text).
struct LineSize {
    int width = 0, height = 0;
};
LineSize lineSize(GlyphCache& font, int advance) noexcept {
    if (font.direction() == Direction::Right) return {advance, font.lineHeight()};
    return {font.lineHeight(), advance};
}

// Draws the glyphs of one line, the pen starting at (x, y) on the baseline; effect masks or glyph masks.
void drawGlyphs(GlyphCache& font, std::string_view line, int x, int y, const TextRect& clip, bool effects,
                TextTarget& target) {
    const Direction direction = font.direction();
    // Nothing drawn lies further back than this from its pen position, so the walk can stop early.
    const long long reach = 4LL * font.lineHeight() + 4;
    long long pen = direction == Direction::Right ? x : y;
    const auto ahead = [&] {
        switch (direction) {
            case Direction::Right: return pen - reach < clip.right;
            case Direction::Down: return pen - reach < clip.bottom;
            case Direction::Up: return pen + reach > clip.top;
        }
        return false;
    };
    const GlyphCache::Glyph* previous = nullptr;
    for (std::size_t pos = 0; pos < line.size() && ahead();) {
        const GlyphCache::Glyph& g = font.glyph(decodeUtf8(line, pos));
        const int step = direction == Direction::Up ? -1 : 1;
        if (previous != nullptr) pen += step * font.kerning(*previous, g);
        const int px = direction == Direction::Right ? clampCoordinate(pen) : x;
        const int py = direction == Direction::Right ? y : clampCoordinate(pen);
        if (touches(clip, px, py, g.bounds)) {
            const MaskView m = effects ? font.effectMask(g) : font.mask(g);
            if (!m.empty()) target.coverage(px + m.box.x0, py + m.box.y0, m, effects);
        }
        pen += step * g.advance;
        previous = &g;
    }
}

void drawLine(GlyphCache& font, std::string_view line, int advance, const TextRect& q, int flags,
              TextTarget& target) {
    const LineSize size = lineSize(font, advance);
    long long x = q.left, y = q.top;
    if (flags & kAlignRight) {
        x = static_cast<long long>(q.right) - size.width;
    } else if (flags & kAlignCentre) {
        x = q.left + (static_cast<long long>(q.right) - q.left - size.width) / 2;
    }
    if (flags & kAlignBottom) {
        y = static_cast<long long>(q.bottom) - size.height;
    } else if (flags & kAlignMiddle) {
        y = q.top + (static_cast<long long>(q.bottom) - q.top - size.height) / 2;
    }
    const TextRect clip = (flags & kNoClip) ? target.bounds() : intersect(target.bounds(), q);
    if (isEmpty(clip)) return;
    target.setClip(clip);

    // Pen start on the baseline, and the underline's rectangle.
    long long penX = x, penY = y;
    const int offset = font.underlineOffset(), thickness = font.underlineThickness();
    long long ux = 0, uy = 0, uw = 0, uh = 0;
    switch (font.direction()) {
        case Direction::Right:
            penY = y + font.ascent();
            ux = x, uy = penY + offset, uw = advance, uh = thickness;
            break;
        case Direction::Down:  // glyph tops face right
            penX = x + (font.lineHeight() - font.ascent());
            ux = penX - offset - thickness + 1, uy = y, uw = thickness, uh = advance;
            break;
        case Direction::Up:  // glyph tops face left
            penX = x + font.ascent();
            penY = y + advance;
            ux = penX + offset, uy = y, uw = thickness, uh = advance;
            break;
    }
    const int px = clampCoordinate(penX), py = clampCoordinate(penY);
    if (font.style() & (kStyleShadow | kStyleOutline)) drawGlyphs(font, line, px, py, clip, true, target);
    drawGlyphs(font, line, px, py, clip, false, target);
    if ((font.style() & kStyleUnderline) && advance > 0) {
        target.solid(clampCoordinate(ux), clampCoordinate(uy), static_cast<int>(uw), static_cast<int>(uh));
    }
}

TextResult runFont(GlyphCache& font, std::string_view text, const TextRect& rect, int flags, TextTarget* target) {
    TextRect q = rect;
    TextResult result;
    result.endX = q.left;
    result.lastTop = q.top;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        const int advance = lineAdvance(font, line);
        const LineSize size = lineSize(font, advance);
        if (target == nullptr) {
            result.width = std::max(result.width, size.width);
        } else {
            result.endX = clampCoordinate(static_cast<long long>(q.left) + size.width);
            result.lastTop = q.top;
            drawLine(font, line, advance, q, flags, *target);
        }
        q.top = clampCoordinate(static_cast<long long>(q.top) + size.height);
        pos = end + 1;
    }
    if (target == nullptr) {
        result.height = clampCoordinate(static_cast<long long>(q.top) - rect.top);
        result.endX = q.left;
    }
    return result;
}

TextResult runBuiltin(std::string_view text, const TextRect& rect, int flags, TextTarget* target) {
    long long x = rect.left, y = rect.top;
    TextRect clip{};
    if (target != nullptr) {
        clip = target->bounds();
        if (!(flags & kNoClip)) {
            // An empty rectangle draws nothing and leaves the position where it was.
            if (isEmpty(rect)) return {rect.left, rect.top, 0, 0};
            clip = intersect(clip, rect);
        }
        target->setClip(clip);
        if (flags & 15) {
            const TextResult size = runBuiltin(text, {}, 0, nullptr);
            const long long w = static_cast<long long>(rect.right) - rect.left;
            const long long h = static_cast<long long>(rect.bottom) - rect.top;
            if (flags & kAlignRight) {
                x += w - size.width;
            } else if (flags & kAlignCentre) {
                x += w / 2 - size.width / 2;
            }
            if (flags & kAlignBottom) {
                y += h - size.height;
            } else if (flags & kAlignMiddle) {
                y += h / 2 - size.height / 2;
            }
        }
    }
    const long long lineStart = x;
    long long widest = 0, bottom = 0;
    for (const char ch : text) {
        switch (ch) {
            case '\t': x += kBuiltinTab; break;
            case '\n': x = lineStart; y += kBuiltinCell; break;
            case '\r': x = lineStart; break;
            case ' ': x += kBuiltinCell; break;
            default:
                if (target != nullptr && x < clip.right && x + kBuiltinCell > clip.left && y < clip.bottom &&
                    y + kBuiltinCell > clip.top) {
                    target->builtinChar(static_cast<int>(x), static_cast<int>(y), static_cast<unsigned char>(ch));
                }
                x += kBuiltinCell;
                widest = std::max(widest, x);
                bottom = y + kBuiltinCell;
                break;
        }
        x = std::clamp(x, -kCoordinateLimit, kCoordinateLimit);
        y = std::clamp(y, -kCoordinateLimit, kCoordinateLimit);
    }
    TextResult result{clampCoordinate(x), clampCoordinate(y), 0, 0};
    if (target == nullptr) {
        result.width = clampCoordinate(widest - rect.left);
        result.height = clampCoordinate(bottom - rect.top);
    }
    return result;
}

}  // namespace

TextResult runText(GlyphCache* font, std::string_view text, const TextRect& rect, int flags, TextTarget* target) {
    if (font != nullptr) return runFont(*font, text, rect, flags, target);
    return runBuiltin(text, rect, flags, target);
}

}  // namespace jsfx::text
