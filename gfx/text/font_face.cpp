#include "gfx/text/font_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace jsfx::text {

struct FontFace::Info {
    stbtt_fontinfo font{};
};

namespace {

// Big-endian fields of the font's tables.
int readU16(const unsigned char* p) noexcept { return p[0] << 8 | p[1]; }
int readS16(const unsigned char* p) noexcept { return static_cast<std::int16_t>(readU16(p)); }

stbtt_uint32 tableOffset(const stbtt_fontinfo& font, const char* tag) noexcept {
    return stbtt__find_table(font.data, static_cast<stbtt_uint32>(font.fontstart), tag);
}

// Outline with x slanted: x += shear × y (font units, y upwards), kept inside the coordinate type.
struct Shape {
    stbtt_vertex* vertices = nullptr;
    int count = 0;
    const stbtt_fontinfo* font = nullptr;

    Shape(const stbtt_fontinfo& f, int glyph, float shear) noexcept : font(&f) {
        count = stbtt_GetGlyphShape(&f, glyph, &vertices);
        if (shear == 0.0f) return;
        const auto slant = [shear](stbtt_vertex_type& x, stbtt_vertex_type y) {
            const float v = static_cast<float>(x) + shear * static_cast<float>(y);
            x = static_cast<stbtt_vertex_type>(std::clamp(v, -32768.0f, 32767.0f));
        };
        for (int i = 0; i < count; ++i) {
            stbtt_vertex& v = vertices[i];
            slant(v.x, v.y);
            slant(v.cx, v.cy);
            slant(v.cx1, v.cy1);
        }
    }
    ~Shape() { stbtt_FreeShape(font, vertices); }
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
};

}  // namespace

const FontFace* FontFace::of(const FontFile& file) noexcept {
    // One parsed face per embedded file, made on first use and kept for the life of the process.
    struct Entry {
        const unsigned char* bytes = nullptr;
        std::unique_ptr<FontFace> face;  // null when the file could not be read
    };
    static std::mutex mutex;
    static std::array<Entry, 8> parsed{};
    const std::lock_guard<std::mutex> lock(mutex);
    Entry* free = nullptr;
    for (Entry& e : parsed) {
        if (e.bytes == file.bytes.data()) return e.face.get();
        if (e.bytes == nullptr && free == nullptr) free = &e;
    }
    std::unique_ptr<FontFace> face;
    try {
        face.reset(new FontFace());
        face->info_ = new Info();
    } catch (...) {
        return nullptr;
    }
    if (!face->load(file)) face.reset();
    if (free != nullptr) {
        free->bytes = file.bytes.data();
        free->face = std::move(face);
        return free->face.get();
    }
    return nullptr;
}

bool FontFace::load(const FontFile& file) noexcept {
    stbtt_fontinfo& f = info_->font;
    const int offset = stbtt_GetFontOffsetForIndex(file.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f, file.bytes.data(), offset)) return false;
    glyphCount_ = f.numGlyphs;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f, &ascent, &descent, &gap);
    ascent_ = ascent;
    descent_ = -descent;
    // Windows cell metrics where the face has them: they decide GDI's cell height.
    if (const stbtt_uint32 os2 = tableOffset(f, "OS/2"); os2 != 0 && readU16(f.data + os2 + 74) > 0) {
        ascent_ = readU16(f.data + os2 + 74);
        descent_ = readU16(f.data + os2 + 76);
    }
    const int em = readU16(f.data + f.head + 18);
    underlinePosition_ = em / 10;
    underlineThickness_ = em / 14;
    if (const stbtt_uint32 post = tableOffset(f, "post"); post != 0) {
        underlinePosition_ = -readS16(f.data + post + 8);
        underlineThickness_ = std::max(1, readS16(f.data + post + 10));
    }
    return true;
}

FontFace::~FontFace() { delete info_; }

int FontFace::glyphIndex(char32_t codePoint) const noexcept {
    if (codePoint > 0x10FFFF) return 0;
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codePoint));
}

float FontFace::scaleForEm(float pixels) const noexcept {
    return stbtt_ScaleForMappingEmToPixels(&info_->font, pixels);
}

float FontFace::scaleForCell(float pixels) const noexcept {
    return pixels / static_cast<float>(std::max(1, ascent_ + descent_));
}

int FontFace::advance(int glyph) const noexcept {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    return advance;
}

bool FontFace::hasKerning() const noexcept { return info_->font.kern != 0 || info_->font.gpos != 0; }

int FontFace::kerning(int left, int right) const noexcept {
    return stbtt_GetGlyphKernAdvance(&info_->font, left, right);
}

GlyphBox FontFace::box(int glyph, float scale, float shear) const noexcept {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (shear == 0.0f) {
        stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    } else {
        const Shape shape(info_->font, glyph, shear);
        if (shape.count <= 0) return {};
        int minX = std::numeric_limits<int>::max(), minY = minX, maxX = std::numeric_limits<int>::min(), maxY = maxX;
        for (int i = 0; i < shape.count; ++i) {
            const stbtt_vertex& v = shape.vertices[i];
            // Control points bound the curves, so the box may be a little generous.
            const auto include = [&](int x, int y) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            };
            include(v.x, v.y);
            if (v.type == STBTT_vcurve || v.type == STBTT_vcubic) include(v.cx, v.cy);
            if (v.type == STBTT_vcubic) include(v.cx1, v.cy1);
        }
        x0 = static_cast<int>(std::floor(static_cast<float>(minX) * scale));
        y0 = static_cast<int>(std::floor(static_cast<float>(-maxY) * scale));
        x1 = static_cast<int>(std::ceil(static_cast<float>(maxX) * scale));
        y1 = static_cast<int>(std::ceil(static_cast<float>(-minY) * scale));
    }
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void FontFace::rasterise(int glyph, float scale, float shear, const GlyphBox& box,
                         std::vector<std::uint8_t>& coverage) const {
    coverage.assign(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h), 0);
    if (box.w <= 0 || box.h <= 0) return;
    const Shape shape(info_->font, glyph, shear);
    if (shape.count <= 0) return;
    stbtt__bitmap bitmap{box.w, box.h, box.w, coverage.data()};
    stbtt_Rasterize(&bitmap, 0.35f, shape.vertices, shape.count, scale, scale, 0.0f, 0.0f, box.x0, box.y0, 1,
                    nullptr);
}

}  // namespace jsfx::text
