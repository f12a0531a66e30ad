#pragma once
// Reading a source surface for the blits: which destination pixels sample inside the source
// rectangle, and the nearest or bilinear sample at a 16.16 fixed-point position.
//
// Source coordinates are continuous: pixel j covers j..j+1, its centre is j + 0.5. A destination pixel
// samples at the source point under its own centre; nearest takes the pixel containing that point,
// bilinear weighs the four pixels whose centres surround it (8-bit weights).
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/pixel/span.h"

namespace jsfx::pixel::detail {

// The per-pixel steps must inline into the row loops, whatever the compiler's size heuristics say.
#define KORVANTE_PIXEL_INLINE [[gnu::always_inline]] inline

inline constexpr int kFixedShift = 16;
inline constexpr double kFixedOne = 65536.0;

// Fixed point 16.16 of a coordinate or step, held far inside 64 bits.
inline long long toFixed(double v) noexcept { return static_cast<long long>(std::llround(std::clamp(v, -kFar, kFar) * kFixedOne)); }

// The source rectangle along one axis cut to the source surface: samples must lie in lo..hi (hi
// excluded), and reads stay within pixels first..last.
struct SourceAxis {
    double lo = 0, hi = 0;
    int first = 0, last = -1;
};

inline bool sourceAxis(double start, double length, int extent, SourceAxis& axis) noexcept {
    const double lo = std::max(std::min(start, start + length), 0.0);
    const double hi = std::min(std::max(start, start + length), static_cast<double>(extent));
    if (!(lo < hi)) return false;
    axis = {lo, hi, static_cast<int>(std::floor(lo)), static_cast<int>(std::ceil(hi)) - 1};
    return true;
}

// Narrows the destination run b..e-1, along which the sample is v(x) = vb + (x − b) × dv, to the
// pixels whose sample lies in lo..hi. The estimate from the linear solution is widened by one pixel
// and then trimmed by testing the ends, so the run is exact whatever the rounding.
inline bool narrowRun(long long& b, long long& e, double vb, double dv, double lo, double hi) noexcept {
    const long long b0 = b;
    auto sampleOf = [&](long long x) { return vb + static_cast<double>(x - b0) * dv; };
    auto inside = [&](long long x) {
        const double v = sampleOf(x);
        return v >= lo && v < hi;
    };
    if (dv > 0) {
        b = std::max(b, b0 + ceilTo((lo - vb) / dv) - 1);
        e = std::min(e, b0 + ceilTo((hi - vb) / dv) + 1);
    } else if (dv < 0) {
        b = std::max(b, b0 + ceilTo((hi - vb) / dv) - 1);
        e = std::min(e, b0 + ceilTo((lo - vb) / dv) + 1);
    } else if (!inside(b0)) {
        return false;
    }
    while (b < e && !inside(b)) ++b;
    while (e > b && !inside(e - 1)) --e;
    return b < e;
}

// Bilinear mix of four pixels of equal alpha (a b on the upper row, c d on the lower) in two passes,
// each channel truncated after each: v = (upper × (256 − fy) + lower × fy) >> 8, then
// out = (v_left × (256 − fx) + v_right × fx) >> 8. SSE2 where the target has it, otherwise two
// channels at a time in 16-bit lanes of a 32-bit word; both give the same bytes.
KORVANTE_PIXEL_INLINE Pixel mixEqualAlpha(Pixel a, Pixel b, Pixel c, Pixel d, int fx, int fy) noexcept {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                               _mm_cvtsi32_si128(static_cast<int>(b))), zero);
    const __m128i lower = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)),
                                                               _mm_cvtsi32_si128(static_cast<int>(d))), zero);
    const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                                   _mm_mullo_epi16(lower, _mm_set1_epi16(static_cast<short>(fy)))),
                                     8);
    const short left = static_cast<short>(256 - fx), right = static_cast<short>(fx);
    __m128i h = _mm_mullo_epi16(v, _mm_set_epi16(right, right, right, right, left, left, left, left));
    h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    return static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(h, h)));
#else
    const Pixel wy0 = static_cast<Pixel>(256 - fy), wy1 = static_cast<Pixel>(fy);
    const Pixel wx0 = static_cast<Pixel>(256 - fx), wx1 = static_cast<Pixel>(fx);
    auto lerp = [](Pixel p, Pixel q, Pixel w0, Pixel w1) {  // both lane pairs of two pixels
        const Pixel rb = (((p & 0xff00ffu) * w0 + (q & 0xff00ffu) * w1) >> 8) & 0xff00ffu;
        const Pixel ag = ((((p >> 8) & 0xff00ffu) * w0 + ((q >> 8) & 0xff00ffu) * w1) >> 8) & 0xff00ffu;
        return rb | ag << 8;
    };
    return lerp(lerp(a, c, wy0, wy1), lerp(b, d, wy0, wy1), wx0, wx1);
#endif
}

// Bilinear mix of four pixels with 8-bit fractions. Pixels of unequal alpha are mixed weighted by
// alpha, so the colour of transparent pixels does not bleed into the edges of a sprite.
KORVANTE_PIXEL_INLINE Pixel bilinear(Pixel a, Pixel b, Pixel c, Pixel d, int fx, int fy) noexcept {
    if (((a ^ b) | (a ^ c) | (a ^ d)) >> 24 == 0) return mixEqualAlpha(a, b, c, d, fx, fy);
    const unsigned w11 = static_cast<unsigned>(fx * fy) >> 8;
    const unsigned w10 = static_cast<unsigned>(fx) - w11, w01 = static_cast<unsigned>(fy) - w11;
    const unsigned w00 = 256u - static_cast<unsigned>(fx) - static_cast<unsigned>(fy) + w11;
    const unsigned wa = w00 * (a >> 24), wb = w10 * (b >> 24), wc = w01 * (c >> 24), wd = w11 * (d >> 24);
    const unsigned total = wa + wb + wc + wd;  // alpha × 256
    if (total == 0) return 0;
    auto mix = [&](int shift) {
        const unsigned sum = wa * ((a >> shift) & 0xffu) + wb * ((b >> shift) & 0xffu) +
                             wc * ((c >> shift) & 0xffu) + wd * ((d >> shift) & 0xffu);
        return (sum + total / 2) / total;
    };
    return ((total + 128) >> 8) << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
}

// Index and 8-bit fraction for bilinear sampling at a 16.16 coordinate (between pixel centres).
struct Taps {
    int j0, j1, f;
};
KORVANTE_PIXEL_INLINE Taps taps(long long fixed, int first, int last) noexcept {
    const long long q = fixed - (1LL << (kFixedShift - 1));
    const long long j = q >> kFixedShift;
    const int f = static_cast<int>((q >> (kFixedShift - 8)) & 0xff);
    return {static_cast<int>(std::clamp<long long>(j, first, last)),
            static_cast<int>(std::clamp<long long>(j + 1, first, last)), f};
}
KORVANTE_PIXEL_INLINE int nearestIndex(long long fixed, int first, int last) noexcept {
    return static_cast<int>(std::clamp<long long>(fixed >> kFixedShift, first, last));
}

// Writes one sampled pixel; with the source's alpha the weight is scaled by it.
template <class B, bool UseAlpha>
KORVANTE_PIXEL_INLINE void put(Pixel& d, Pixel s, int k) noexcept {
    if constexpr (UseAlpha) {
        k = blend::withAlpha(k, s >> 24);
        if (k == 0) return;
    }
    d = B::apply(d, s, k);
}

}  // namespace jsfx::pixel::detail
