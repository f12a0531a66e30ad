// Scaled and rotated blits: every destination pixel samples the source under its centre (nearest or
// bilinear) and is combined in the call's blend mode. The blend mode, filter and use-alpha flag are
// chosen once per call; rows run in 16.16 fixed point.
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#include "gfx/pixel/draw.h"
#include "gfx/pixel/sampling.h"

namespace jsfx::pixel {
namespace {

using detail::SourceAxis;

bool finiteAll(std::initializer_list<float> values) noexcept {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Calls f with the blend type and the filter and alpha flags as compile-time constants.
template <class F>
void dispatchBlit(int mode, F&& f) {
    const bool bilinear = (mode & kBlitFilterBilinear) != 0, useAlpha = (mode & kBlitUseAlpha) != 0;
    blend::dispatchBlend(mode, [&](auto b) {
        if (bilinear && useAlpha) f(b, std::true_type{}, std::true_type{});
        else if (bilinear) f(b, std::true_type{}, std::false_type{});
        else if (useAlpha) f(b, std::false_type{}, std::true_type{});
        else f(b, std::false_type{}, std::false_type{});
    });
}

#if defined(__SSE2__)
// The unclamped pixels of a bilinear scaled blit's rows, split into a vertical and a horizontal pass.
// Every row of the blit has the same horizontal taps, so each pixel's left column and its weights
// (256 − fx four times, fx four times, in 16-bit lanes) are worked out once per blit. Per row, the
// vertical pass mixes the upper and lower source rows once per source column, and each pixel then
// weighs two neighbouring mixed columns. This is mixEqualAlpha split in two, so it gives the same
// bytes whenever all the pixels read share one alpha, which the vertical pass checks; rows where
// they do not take the per-pixel path.
class InteriorTaps {
public:
    // Returns false (and the caller takes the per-pixel path) when the buffers cannot be had.
    bool prepare(long long P, long long dP, int interior, int interiorEnd) noexcept {
        count_ = interiorEnd - interior;
        if (count_ <= 0) return false;
        auto column = [&](int i) { return (P + i * dP - (1LL << (detail::kFixedShift - 1))) >> detail::kFixedShift; };
        const long long a = column(interior), b = column(interiorEnd - 1);
        first_ = static_cast<int>(std::min(a, b));
        columns_ = static_cast<int>(std::max(a, b)) + 2 - first_;  // the right tap of the last pixel too
        left_.reset(new (std::nothrow) int[static_cast<std::size_t>(count_)]);
        weights_.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(count_) * 8]);
        mixed_.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(columns_) * 4]);
        if (!left_ || !weights_ || !mixed_) return false;
        long long at = P + interior * dP - (1LL << (detail::kFixedShift - 1));
        for (int i = 0; i < count_; ++i, at += dP) {
            left_[i] = static_cast<int>(at >> detail::kFixedShift) - first_;
            const auto f = static_cast<std::uint16_t>((at >> (detail::kFixedShift - 8)) & 0xff);
            std::fill_n(&weights_[i * 8], 4, static_cast<std::uint16_t>(256 - f));
            std::fill_n(&weights_[i * 8 + 4], 4, f);
        }
        return true;
    }

    // The vertical pass over the columns read; returns their common alpha, or -1 when their alphas
    // differ.
    int mixRows(const Pixel* upper, const Pixel* lower, int fy) noexcept {
        upper += first_, lower += first_;
        const __m128i zero = _mm_setzero_si128();
        const __m128i wu = _mm_set1_epi16(static_cast<short>(256 - fy)), wl = _mm_set1_epi16(static_cast<short>(fy));
        auto mix = [&](__m128i u, __m128i l) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(u, wu), _mm_mullo_epi16(l, wl)), 8);
        };
        __m128i all = _mm_set1_epi32(-1), any = zero;
        int c = 0;
        for (; c + 4 <= columns_; c += 4) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c));
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c));
            all = _mm_and_si128(all, _mm_and_si128(u, l));
            any = _mm_or_si128(any, _mm_or_si128(u, l));
            __m128i* to = reinterpret_cast<__m128i*>(&mixed_[static_cast<std::size_t>(c) * 4]);
            _mm_storeu_si128(to, mix(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero)));
            _mm_storeu_si128(to + 1, mix(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(l, zero)));
        }
        for (; c < columns_; ++c) {
            const __m128i u = _mm_cvtsi32_si128(static_cast<int>(upper[c]));
            const __m128i l = _mm_cvtsi32_si128(static_cast<int>(lower[c]));
            all = _mm_and_si128(all, _mm_or_si128(_mm_and_si128(u, l), _mm_set_epi32(-1, -1, -1, 0)));
            any = _mm_or_si128(any, _mm_or_si128(u, l));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(&mixed_[static_cast<std::size_t>(c) * 4]),
                             mix(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero)));
        }
        all = _mm_and_si128(all, _mm_srli_si128(all, 8));
        all = _mm_and_si128(all, _mm_srli_si128(all, 4));
        any = _mm_or_si128(any, _mm_srli_si128(any, 8));
        any = _mm_or_si128(any, _mm_srli_si128(any, 4));
        const auto alpha = static_cast<Pixel>(_mm_cvtsi128_si32(all)) >> 24;
        return alpha == static_cast<Pixel>(_mm_cvtsi128_si32(any)) >> 24 ? static_cast<int>(alpha) : -1;
    }

    // The horizontal pass when each sample is simply stored (copy at full weight of opaque samples):
    // two pixels at a time.
    void storeRow(Pixel* out) const noexcept {
        int i = 0;
        for (; i + 2 <= count_; i += 2) {
            const __m128i a = _mm_mullo_epi16(mixedAt(i), weightsOf(i)), b = _mm_mullo_epi16(mixedAt(i + 1), weightsOf(i + 1));
            const __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(h, h));
        }
        if (i < count_) out[i] = sample(i);
    }

    // The horizontal pass, writing the interior pixels out[0..count-1].
    template <class B, bool UseAlpha>
    void blendRow(Pixel* out, int k) const noexcept {
        for (int i = 0; i < count_; ++i) detail::put<B, UseAlpha>(out[i], sample(i), k);
    }

private:
    // Both mixed columns under pixel i (left in lanes 0..3, right in 4..7), and its weights.
    __m128i mixedAt(int i) const noexcept {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&mixed_[static_cast<std::size_t>(left_[i]) * 4]));
    }
    __m128i weightsOf(int i) const noexcept {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&weights_[static_cast<std::size_t>(i) * 8]));
    }
    Pixel sample(int i) const noexcept {
        __m128i h = _mm_mullo_epi16(mixedAt(i), weightsOf(i));
        h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
        return static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(h, h)));
    }

    int count_ = 0, first_ = 0, columns_ = 0;
    std::unique_ptr<int[]> left_;
    std::unique_ptr<std::uint16_t[]> weights_;
    std::unique_ptr<std::uint16_t[]> mixed_;  // 16-bit channels of one vertically mixed column each
};
#else
struct InteriorTaps {  // without SSE2 every pixel takes the per-pixel path
    bool prepare(long long, long long, int, int) noexcept { return false; }
    int mixRows(const Pixel*, const Pixel*, int) noexcept { return -1; }
    void storeRow(Pixel*) const noexcept {}
    template <class B, bool UseAlpha>
    void blendRow(Pixel*, int) const noexcept {}
};
#endif

// One destination row of a scaled blit: source rows upper/lower (the same row for nearest), the
// vertical fraction fy, and the horizontal sample position P stepping by dP. Bilinear pixels
// interior..interiorEnd-1 have both taps inside the source and skip the clamping; they take the
// two-pass path when fast (prepared) allows it.
template <class B, bool Bilinear, bool UseAlpha>
void scaledRow(Pixel* out, int count, const Pixel* upper, const Pixel* lower, int fy, long long P, long long dP,
               const SourceAxis& ax, int interior, int interiorEnd, int k, InteriorTaps* fast) noexcept {
    auto clamped = [&](int from, int to) {
        long long at = P + from * dP;
        for (int i = from; i < to; ++i, at += dP) {
            Pixel s;
            if constexpr (Bilinear) {
                const detail::Taps t = detail::taps(at, ax.first, ax.last);
                s = detail::bilinear(upper[t.j0], upper[t.j1], lower[t.j0], lower[t.j1], t.f, fy);
            } else {
                s = upper[detail::nearestIndex(at, ax.first, ax.last)];
            }
            detail::put<B, UseAlpha>(out[i], s, k);
        }
    };
    if constexpr (!Bilinear) {
        clamped(0, count);
    } else {
        clamped(0, interior);
        const int alpha = fast ? fast->mixRows(upper, lower, fy) : -1;
        if (alpha >= 0) {
            // Copy at full weight stores opaque samples as they are (the source's alpha 255 keeps the
            // weight); transparent ones write nothing when the source's alpha is used.
            if (std::is_same_v<B, blend::Copy> && k == 256 && (!UseAlpha || alpha == 255)) fast->storeRow(out + interior);
            else if (!UseAlpha || alpha > 0) fast->blendRow<B, UseAlpha>(out + interior, k);
            clamped(interiorEnd, count);
            return;
        }
        long long at = P + interior * dP - (1LL << (detail::kFixedShift - 1));
        for (int i = interior; i < interiorEnd; ++i, at += dP) {
            const int j = static_cast<int>(at >> detail::kFixedShift);
            const int f = static_cast<int>((at >> (detail::kFixedShift - 8)) & 0xff);
            detail::put<B, UseAlpha>(out[i], detail::bilinear(upper[j], upper[j + 1], lower[j], lower[j + 1], f, fy), k);
        }
        clamped(interiorEnd, count);
    }
}

// The run of a row's pixels whose bilinear taps both lie within the source's columns (the taps move
// monotonically, so the pixels that need clamping sit at the ends).
void unclampedRun(int count, long long P, long long dP, const SourceAxis& ax, int& from, int& to) noexcept {
    auto needsClamp = [&](int i) {
        const long long j = (P + i * dP - (1LL << (detail::kFixedShift - 1))) >> detail::kFixedShift;
        return j < ax.first || j + 1 > ax.last;
    };
    from = 0, to = count;
    while (from < to && needsClamp(from)) ++from;
    while (to > from && needsClamp(to - 1)) --to;
}

// Source rows a few destination rows ahead are asked for early: a downscaling blit reads rows far
// apart, which the hardware's own prefetching does not follow, and a still window's frames find the
// images long gone from the caches.
constexpr long long kPrefetchRows = 2;

struct SourceColumns {
    int first = 0, count = 0;
};

// The source columns a row of `count` bilinear samples from P stepping by dP reads.
SourceColumns columnsRead(long long P, long long dP, int count, const SourceAxis& ax) noexcept {
    const auto column = [&](long long at) {
        return std::clamp<long long>(at >> detail::kFixedShift, ax.first, ax.last);
    };
    const long long a = column(P - (1LL << (detail::kFixedShift - 1)));
    const long long b = column(P + (count - 1) * dP + (1LL << (detail::kFixedShift - 1)));
    return {static_cast<int>(std::min(a, b)), static_cast<int>(std::max(a, b) - std::min(a, b)) + 1};
}

void prefetchColumns(const Pixel* row, const SourceColumns& c) noexcept {
    constexpr int kPixelsPerLine = 64 / sizeof(Pixel);
    const Pixel* end = row + c.first + c.count;
    for (const Pixel* p = row + c.first; p < end; p += kPixelsPerLine) __builtin_prefetch(p);
    __builtin_prefetch(end - 1);
}

// The rectangles of a blit with negative sizes turned into mirrored reading (the destination
// rectangle then ends at dx or dy, and the source is read backwards), and the source rectangle cut to
// the source along each axis. Shared by the scaled and the rotated blit.
struct BlitRectangles {
    double srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    long long x0 = 0, y0 = 0, w = 0, h = 0;
    SourceAxis ax, ay;

    // False when the blit draws nothing.
    bool plan(const Surface& dst, const Surface& src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
              float sh) noexcept {
        if (dst.empty() || src.empty() || dw == 0 || dh == 0 || !finiteAll({sx, sy, sw, sh})) return false;
        srcX = sx, srcY = sy, srcW = sw, srcH = sh, x0 = dx, y0 = dy, w = dw, h = dh;
        if (w < 0) x0 += w, w = -w, srcX += srcW, srcW = -srcW;
        if (h < 0) y0 += h, h = -h, srcY += srcH, srcH = -srcH;
        return detail::sourceAxis(srcX, srcW, src.width, ax) && detail::sourceAxis(srcY, srcH, src.height, ay);
    }
};

// Where a scaled blit samples: the sample point of each destination column and row, and the
// destination pixels whose point falls inside the source (columns xb..xe-1, rows yb..ye-1). Shared by
// the blit and by its sampling half, so both agree.
struct ScaledGeometry : BlitRectangles {
    double stepX = 0, stepY = 0;
    long long xb = 0, xe = 0, yb = 0, ye = 0;

    double sampleX(long long x) const noexcept { return srcX + (static_cast<double>(x - x0) + 0.5) * stepX; }
    double sampleY(long long y) const noexcept { return srcY + (static_cast<double>(y - y0) + 0.5) * stepY; }

    // False when the blit writes nothing.
    bool plan(const Surface& dst, const Surface& src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
              float sh) noexcept {
        if (!BlitRectangles::plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh)) return false;
        stepX = srcW / static_cast<double>(w), stepY = srcH / static_cast<double>(h);
        xb = std::max(x0, 0LL), xe = std::min(x0 + w, static_cast<long long>(dst.width));
        yb = std::max(y0, 0LL), ye = std::min(y0 + h, static_cast<long long>(dst.height));
        if (xb >= xe || yb >= ye) return false;
        return detail::narrowRun(xb, xe, sampleX(xb), stepX, ax.lo, ax.hi) &&
               detail::narrowRun(yb, ye, sampleY(yb), stepY, ay.lo, ay.hi);
    }
};

// The rows of a planned scaled blit: each written pixel gets its sample combined in the mode's blend
// at weight k. rowOut(y) is where row y's first written pixel (column xb) goes.
template <class RowOut>
void drawRows(const ScaledGeometry& g, const Surface& src, int k, int mode, RowOut rowOut) noexcept {
    const long long xb = g.xb, xe = g.xe, yb = g.yb, ye = g.ye;
    const SourceAxis& ax = g.ax;
    const SourceAxis& ay = g.ay;

    const int count = static_cast<int>(xe - xb);
    const long long P0 = detail::toFixed(g.sampleX(xb)), dP = detail::toFixed(g.stepX);
    // Whole-pixel steps on pixel centres sample exactly one source pixel each: no filtering needed.
    const bool aligned = dP == (1LL << detail::kFixedShift) && (P0 & 0xffff) == 0x8000 &&
                         std::abs(g.stepY) == 1.0 && (detail::toFixed(g.sampleY(yb)) & 0xffff) == 0x8000;
    const int blitMode = aligned ? mode & ~kBlitFilterBilinear : mode;
    int interior = 0, interiorEnd = 0;
    InteriorTaps interiorTaps;
    bool twoPass = false;
    if (blitMode & kBlitFilterBilinear) {
        unclampedRun(count, P0, dP, ax, interior, interiorEnd);
        twoPass = interiorTaps.prepare(P0, dP, interior, interiorEnd);
    }
    const SourceColumns reads = columnsRead(P0, dP, count, ax);
    dispatchBlit(blitMode, [&](auto b, auto bilinear, auto useAlpha) {
        using B = decltype(b);
        constexpr bool kBilinear = decltype(bilinear)::value, kUseAlpha = decltype(useAlpha)::value;
        for (long long y = yb; y < ye; ++y) {
            Pixel* out = rowOut(y);
            const double v = g.sampleY(y);
            if constexpr (kBilinear) {
                const detail::Taps t = detail::taps(detail::toFixed(v), ay.first, ay.last);
                if (y + kPrefetchRows < ye) {
                    const detail::Taps ahead = detail::taps(detail::toFixed(g.sampleY(y + kPrefetchRows)), ay.first, ay.last);
                    prefetchColumns(src.row(ahead.j0), reads);
                    prefetchColumns(src.row(ahead.j1), reads);
                }
                scaledRow<B, true, kUseAlpha>(out, count, src.row(t.j0), src.row(t.j1), t.f, P0, dP, ax, interior,
                                              interiorEnd, k, twoPass ? &interiorTaps : nullptr);
            } else {
                const Pixel* in = src.row(detail::nearestIndex(detail::toFixed(v), ay.first, ay.last));
                if (std::is_same_v<B, blend::Copy> && !kUseAlpha && k == 256 && aligned && dP > 0) {
                    // memmove: a surface may be blitted onto itself.
                    std::memmove(out, in + (P0 >> detail::kFixedShift), static_cast<std::size_t>(count) * sizeof(Pixel));
                    continue;
                }
                scaledRow<B, false, kUseAlpha>(out, count, in, in, 0, P0, dP, ax, 0, 0, k, nullptr);
            }
        }
    });
}

}  // namespace

Box scaledBlitBox(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
                  float sh) noexcept {
    ScaledGeometry g;
    if (!g.plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh)) return {};
    return {static_cast<int>(g.xb), static_cast<int>(g.yb), static_cast<int>(g.xe), static_cast<int>(g.ye)};
}

void scaledBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                float opacity, int mode) noexcept {
    const int k = blend::weightOf(opacity);
    ScaledGeometry g;
    if (k == 0 || !g.plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh)) return;
    drawRows(g, src, k, mode, [&](long long y) { return dst.row(static_cast<int>(y)) + g.xb; });
}

bool scaledSamples(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                   int mode, Surface into) noexcept {
    ScaledGeometry g;
    if (!g.plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh)) return false;
    if (into.empty() || into.width != g.xe - g.xb || into.height != g.ye - g.yb) return false;
    drawRows(g, src, 256, kCopy | (mode & kBlitFilterBilinear),
             [&](long long y) { return into.row(static_cast<int>(y - g.yb)); });
    return true;
}

bool samplesWrittenAsTheyAre(float opacity, int mode) noexcept {
    return (mode & kBlendMask) == kCopy && !(mode & kBlitUseAlpha) && blend::weightOf(opacity) == 256;
}

void blendSamples(Surface dst, const Box& box, Surface samples, std::span<const SampleRun> runs, float opacity,
                  int mode) noexcept {
    const int k = blend::weightOf(opacity);
    const int width = box.x1 - box.x0, height = box.y1 - box.y0;
    const bool onDst = !box.empty() && box.x0 >= 0 && box.y0 >= 0 && box.x1 <= dst.width && box.y1 <= dst.height;
    if (k == 0 || !onDst || samples.width != width || samples.height != height ||
        (!runs.empty() && runs.size() != static_cast<std::size_t>(height)))
        return;
    // Row y's samples from..to-1 (relative to the box): the whole row unless runs say otherwise.
    auto runOf = [&](int row) {
        if (runs.empty()) return SampleRun{0, width};
        return SampleRun{std::max(runs[row].from, 0), std::min(runs[row].to, width)};
    };
    const bool useAlpha = (mode & kBlitUseAlpha) != 0;
    if (samplesWrittenAsTheyAre(opacity, mode)) {
        for (int row = 0; row < height; ++row) {
            const SampleRun r = runOf(row);
            if (r.from < r.to)
                std::memcpy(dst.row(box.y0 + row) + box.x0 + r.from, samples.row(row) + r.from,
                            static_cast<std::size_t>(r.to - r.from) * sizeof(Pixel));
        }
        return;
    }
    blend::dispatchBlend(mode, [&](auto blendType) {
        using B = decltype(blendType);
#if defined(__SSE2__)
        if constexpr (std::is_same_v<B, blend::Copy> || std::is_same_v<B, blend::Add> ||
                      std::is_same_v<B, blend::Multiply>) {
            if (useAlpha) {
                for (int row = 0; row < height; ++row) {
                    const SampleRun r = runOf(row);
                    if (r.from < r.to)
                        blend::blendSamplesWithAlphaSse2<B>(dst.row(box.y0 + row) + box.x0 + r.from,
                                                            samples.row(row) + r.from, r.to - r.from, k);
                }
                return;
            }
        }
#endif
        auto rows = [&](auto alpha) {
            for (int row = 0; row < height; ++row) {
                const SampleRun r = runOf(row);
                Pixel* out = dst.row(box.y0 + row) + box.x0;
                const Pixel* in = samples.row(row);
                for (int i = r.from; i < r.to; ++i) detail::put<B, decltype(alpha)::value>(out[i], in[i], k);
            }
        };
        if (useAlpha) rows(std::true_type{});
        else rows(std::false_type{});
    });
}

namespace {

// One run of a rotated blit's row: both source coordinates step per destination pixel.
template <class B, bool Bilinear, bool UseAlpha>
void rotatedRowClipped(Pixel* out, int count, const Surface& src, long long P, long long Q, long long dP,
                       long long dQ, const SourceAxis& ax, const SourceAxis& ay, int k) noexcept {
    for (int i = 0; i < count; ++i, P += dP, Q += dQ) {
        Pixel s;
        if constexpr (Bilinear) {
            const detail::Taps tx = detail::taps(P, ax.first, ax.last), ty = detail::taps(Q, ay.first, ay.last);
            const Pixel* upper = src.row(ty.j0);
            const Pixel* lower = src.row(ty.j1);
            if constexpr (UseAlpha) {
                // Four fully transparent taps mix to alpha 0, which writes nothing: sprites are
                // often mostly clear around their shape.
                if (((upper[tx.j0] | upper[tx.j1] | lower[tx.j0] | lower[tx.j1]) >> 24) == 0) continue;
            }
            s = detail::bilinear(upper[tx.j0], upper[tx.j1], lower[tx.j0], lower[tx.j1], tx.f, ty.f);
        } else {
            s = src.row(detail::nearestIndex(Q, ay.first, ay.last))[detail::nearestIndex(P, ax.first, ax.last)];
        }
        detail::put<B, UseAlpha>(out[i], s, k);
    }
}

// Where a rotated blit samples: destination point (X, Y) turns back by the angle about the centre
// (cx, cy) to the unturned point, which the unturned scaled blit maps into the source. Only pixels of
// the destination rectangle (box) are drawn. Shared by the blit and by its sampling half.
struct RotatedGeometry : BlitRectangles {
    double cx = 0, cy = 0, c = 1, s = 0, scaleX = 1, scaleY = 1, dpx = 0, dqx = 0;
    Box box;

    bool plan(const Surface& dst, const Surface& src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
              float sh, float angle, float rotxoff, float rotyoff) noexcept {
        if (!finiteAll({angle, rotxoff, rotyoff}) || !BlitRectangles::plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh))
            return false;
        box = detail::clipBox(dst, x0, y0, w, h);
        if (box.empty()) return false;
        cx = static_cast<double>(x0) + static_cast<double>(w) * 0.5 + rotxoff;
        cy = static_cast<double>(y0) + static_cast<double>(h) * 0.5 + rotyoff;
        c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
        scaleX = srcW / static_cast<double>(w), scaleY = srcH / static_cast<double>(h);
        dpx = c * scaleX, dqx = -s * scaleY;
        return true;
    }

    void sourceAt(double X, double Y, double& p, double& q) const noexcept {
        const double ux = X - cx, uy = Y - cy;
        p = srcX + (cx + ux * c + uy * s - static_cast<double>(x0)) * scaleX;
        q = srcY + (cy - ux * s + uy * c - static_cast<double>(y0)) * scaleY;
    }

    // The pixels xb..xe-1 of row y whose source point falls inside the source rectangle, and the
    // source point of the first; false when there are none.
    bool clippedRun(int y, long long& xb, long long& xe, double& p, double& q) const noexcept {
        xb = box.x0, xe = box.x1;
        sourceAt(box.x0 + 0.5, y + 0.5, p, q);
        if (!detail::narrowRun(xb, xe, p, dpx, ax.lo, ax.hi)) return false;
        sourceAt(static_cast<double>(xb) + 0.5, y + 0.5, p, q);
        if (!detail::narrowRun(xb, xe, q, dqx, ay.lo, ay.hi)) return false;
        sourceAt(static_cast<double>(xb) + 0.5, y + 0.5, p, q);
        return true;
    }
};

// The clipped rows of a planned rotated blit; rowOut(y) is where row y's pixel at column box.x0 goes.
template <class RowOut>
void drawClippedRows(const RotatedGeometry& g, const Surface& src, int k, int mode, RowOut rowOut) noexcept {
    dispatchBlit(mode, [&](auto b, auto bilinear, auto useAlpha) {
        using B = decltype(b);
        constexpr bool kBilinear = decltype(bilinear)::value, kUseAlpha = decltype(useAlpha)::value;
        for (int y = g.box.y0; y < g.box.y1; ++y) {
            long long xb, xe;
            double p, q;
            if (!g.clippedRun(y, xb, xe, p, q)) continue;
            rotatedRowClipped<B, kBilinear, kUseAlpha>(rowOut(y) + (xb - g.box.x0), static_cast<int>(xe - xb), src,
                                                        detail::toFixed(p), detail::toFixed(q), detail::toFixed(g.dpx),
                                                        detail::toFixed(g.dqx), g.ax, g.ay, k);
        }
    });
}

}  // namespace

void rotatedBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                 float angle, bool clipToSource, float opacity, int mode, float rotxoff, float rotyoff) noexcept {
    const int k = blend::weightOf(opacity);
    RotatedGeometry g;
    if (k == 0 || !g.plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh, angle, rotxoff, rotyoff)) return;
    if (clipToSource) {
        drawClippedRows(g, src, k, mode, [&](int y) { return dst.row(y) + g.box.x0; });
        return;
    }
    // Points outside the source take its nearest edge: positions are held to the source rectangle
    // before they become fixed point.
    dispatchBlit(mode, [&](auto b, auto bilinear, auto useAlpha) {
        using B = decltype(b);
        constexpr bool kBilinear = decltype(bilinear)::value, kUseAlpha = decltype(useAlpha)::value;
        for (int y = g.box.y0; y < g.box.y1; ++y) {
            Pixel* out = dst.row(y);
            for (long long x = g.box.x0; x < g.box.x1; ++x) {
                double px, qx;
                g.sourceAt(static_cast<double>(x) + 0.5, y + 0.5, px, qx);
                const long long P = detail::toFixed(std::clamp(px, g.ax.lo, g.ax.hi));
                const long long Q = detail::toFixed(std::clamp(qx, g.ay.lo, g.ay.hi));
                rotatedRowClipped<B, kBilinear, kUseAlpha>(out + x, 1, src, P, Q, 0, 0, g.ax, g.ay, k);
            }
        }
    });
}

Box rotatedBlitBox(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                   float angle, float rotxoff, float rotyoff) noexcept {
    RotatedGeometry g;
    return g.plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh, angle, rotxoff, rotyoff) ? g.box : Box{};
}

bool rotatedSamples(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                    float angle, float rotxoff, float rotyoff, int mode, Surface into, SampleRun* runs) noexcept {
    RotatedGeometry g;
    if (!g.plan(dst, src, dx, dy, dw, dh, sx, sy, sw, sh, angle, rotxoff, rotyoff)) return false;
    if (into.empty() || into.width != g.box.x1 - g.box.x0 || into.height != g.box.y1 - g.box.y0) return false;
    for (int y = g.box.y0; y < g.box.y1; ++y) {
        long long xb, xe;
        double p, q;
        SampleRun& run = runs[y - g.box.y0];
        run = g.clippedRun(y, xb, xe, p, q) ? SampleRun{static_cast<int>(xb - g.box.x0), static_cast<int>(xe - g.box.x0)}
                                            : SampleRun{};
    }
    drawClippedRows(g, src, 256, kCopy | (mode & kBlitFilterBilinear), [&](int y) { return into.row(y - g.box.y0); });
    return true;
}

}  // namespace jsfx::pixel
