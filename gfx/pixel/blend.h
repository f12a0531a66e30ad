#pragma once
// Per-pixel combination of a source colour with a destination pixel, one small type per blend mode.
//
// Every combine takes a weight k in 0..256: the opacity (and, for blits with kBlitUseAlpha, the source
// pixel's alpha) as 256ths. All four channels are combined, alpha included, with the same rule as the
// colour channels (the alpha-write rule); HSV adjust, which is not a per-channel rule, moves the alpha
// byte towards the source's alpha as copy does.
//
// Drawing functions choose the mode once per call (dispatchBlend) and run a row loop templated on it,
// so the inner loops carry no mode switch.
#include <algorithm>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/pixel/paint.h"

namespace jsfx::pixel::blend {

// (int)(opacity × 256 + 0.5) limited to 0..256; NaN gives 0.
inline int weightOf(float opacity) noexcept {
    if (!(opacity > 0.0f)) return 0;
    if (opacity >= 1.0f) return 256;
    return static_cast<int>(opacity * 256.0f + 0.5f);
}

// The weight k scaled by a source alpha byte: round(k × alpha / 255), so alpha 255 keeps k.
inline int withAlpha(int k, unsigned alpha) noexcept {
    return (k * static_cast<int>(alpha) * 257 + 32768) >> 16;
}

inline int channel(Pixel p, int shift) noexcept { return static_cast<int>((p >> shift) & 0xffu); }
inline Pixel place(int value, int shift) noexcept { return static_cast<Pixel>(value) << shift; }

// d + (t − d) × k / 256, the quotient truncated toward zero: moves a channel towards a target.
inline int towards(int d, int t, int k) noexcept { return d + (t - d) * k / 256; }

// Applies a per-channel target rule to all four channels and moves each towards its target by k.
template <class Target>
inline Pixel perChannel(Pixel d, Pixel s, int k, Target target) noexcept {
    Pixel out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int dc = channel(d, shift);
        out |= place(towards(dc, target(dc, channel(s, shift)), k), shift);
    }
    return out;
}

#if defined(__SSE2__)
// The four channels of a pixel in the low 16-bit lanes.
inline __m128i widened(Pixel p) noexcept {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}
inline Pixel narrowed(__m128i lanes) noexcept {
    return static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}
// from + (to − from) × k / 256 in 16-bit lanes, the quotient truncated toward zero: |to − from| × k >> 8
// with the sign of to − from, from the two saturating differences (one of them is 0).
inline __m128i towardsLanes(__m128i from, __m128i to, __m128i k) noexcept {
    const __m128i up = _mm_subs_epu16(to, from), down = _mm_subs_epu16(from, to);
    return _mm_sub_epi16(_mm_add_epi16(from, _mm_srli_epi16(_mm_mullo_epi16(up, k), 8)),
                         _mm_srli_epi16(_mm_mullo_epi16(down, k), 8));
}
#endif

// Copy: each channel = src + (dst − src) × (256 − k) / 256, truncated toward zero.
struct Copy {
    static Pixel apply(Pixel d, Pixel s, int k) noexcept {
        if (k >= 256) return s;
        const int keep = 256 - k;
        Pixel out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int sc = channel(s, shift);
            out |= place(sc + (channel(d, shift) - sc) * keep / 256, shift);
        }
        return out;
    }
#if defined(__SSE2__)
    // Channels in 16-bit lanes, each lane with its own weight.
    static __m128i lanes(__m128i d, __m128i s, __m128i k) noexcept {
        return towardsLanes(s, d, _mm_sub_epi16(_mm_set1_epi16(256), k));
    }
#endif
};

// Add: each channel = min(255, dst + (src × k) >> 8). With SSE2 the saturating byte add gives the min.
struct Add {
    static Pixel apply(Pixel d, Pixel s, int k) noexcept {
#if defined(__SSE2__)
        return narrowed(lanes(widened(d), widened(s), _mm_set1_epi16(static_cast<short>(k))));
#endif
        Pixel out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= place(std::min(255, channel(d, shift) + ((channel(s, shift) * k) >> 8)), shift);
        return out;
    }
#if defined(__SSE2__)
    // Channels in 16-bit lanes, each lane with its own weight; narrowing saturates at 255.
    static __m128i lanes(__m128i d, __m128i s, __m128i k) noexcept {
        return _mm_add_epi16(d, _mm_srli_epi16(_mm_mullo_epi16(s, k), 8));
    }
#endif
};

// Colour dodge: the destination brightened by the source, target = min(255, dst × 256 / (256 − src));
// a black destination stays black, a white source drives every other value to 255.
struct Dodge {
    static Pixel apply(Pixel d, Pixel s, int k) noexcept {
        return perChannel(d, s, k, [](int dc, int sc) { return std::min(255, dc * 256 / (256 - sc)); });
    }
};

// Multiply: target = dst × src / 255, rounded; white leaves the destination, black makes it black.
// With SSE2, all four channels at once: v / 255 is (v + 1 + (v >> 8)) >> 8 for every v that occurs
// here, and towardsLanes truncates the move towards the target toward zero (both checked for every
// channel value and weight).
struct Multiply {
    static Pixel apply(Pixel d, Pixel s, int k) noexcept {
#if defined(__SSE2__)
        return narrowed(lanes(widened(d), widened(s), _mm_set1_epi16(static_cast<short>(k))));
#endif
        return perChannel(d, s, k, [](int dc, int sc) { return (dc * sc + 127) / 255; });
    }
#if defined(__SSE2__)
    // Channels in 16-bit lanes, each lane with its own weight.
    static __m128i lanes(__m128i d, __m128i s, __m128i k) noexcept {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, s), _mm_set1_epi16(127));
        const __m128i target = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
        return towardsLanes(d, target, k);
    }
#endif
};

// Overlay: multiply in the destination's dark half, screen in its light half:
// target = dst < 128 ? 2 × dst × src / 255 : 255 − 2 × (255 − dst) × (255 − src) / 255.
struct Overlay {
    static Pixel apply(Pixel d, Pixel s, int k) noexcept {
        return perChannel(d, s, k, [](int dc, int sc) {
            return dc < 128 ? 2 * dc * sc / 255 : 255 - 2 * (255 - dc) * (255 - sc) / 255;
        });
    }
};

// HSV adjust: the source colour, read as hue, saturation and value, adjusts the destination's: its hue
// turns the destination's hue by the same angle (red, hue 0, turns nothing), and its saturation and
// value, as bytes, scale the destination's by byte / 128 (128 leaves them, 0 removes them, 255 nearly
// doubles them, limited to full). So the neutral source is (128, 64, 64): hue 0, saturation and value
// 128. The result is reached by weight k like the other modes; the alpha byte moves towards the
// source's alpha. Not a hot path: plain float arithmetic, rounded once at the end.
struct HsvAdjust {
    struct Hsv {
        float h, s, v;  // h in sextants 0..6, s and v 0..1
    };
    static Hsv toHsv(Pixel p) noexcept {
        const int r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
        const int high = std::max({r, g, b});
        const float delta = static_cast<float>(high - std::min({r, g, b}));
        if (delta == 0.0f) return {0.0f, 0.0f, static_cast<float>(high) / 255.0f};
        float h;
        if (high == r)
            h = static_cast<float>(g - b) / delta;
        else if (high == g)
            h = 2.0f + static_cast<float>(b - r) / delta;
        else
            h = 4.0f + static_cast<float>(r - g) / delta;
        if (h < 0.0f) h += 6.0f;
        return {h, delta / static_cast<float>(high), static_cast<float>(high) / 255.0f};
    }
    static int toByte(float x) noexcept { return static_cast<int>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }
    static Pixel fromHsv(float h, float s, float v) noexcept {
        const int sextant = std::clamp(static_cast<int>(h), 0, 5);
        const float f = h - static_cast<float>(sextant);
        const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
        float r, g, b;
        switch (sextant) {
            case 0: r = v, g = t, b = p; break;
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = t; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = t, g = p, b = v; break;
            default: r = v, g = p, b = q; break;
        }
        return place(toByte(r), 16) | place(toByte(g), 8) | place(toByte(b), 0);
    }
    static Pixel apply(Pixel d, Pixel s, int k) noexcept {
        const Hsv by = toHsv(s);
        const Hsv was = toHsv(d);
        float h = was.h + by.h;
        if (h >= 6.0f) h -= 6.0f;
        const float sScale = static_cast<float>(toByte(by.s)) / 128.0f;
        const float vScale = static_cast<float>(toByte(by.v)) / 128.0f;
        const Pixel adjusted = fromHsv(h, std::min(1.0f, was.s * sScale), std::min(1.0f, was.v * vScale));
        Pixel out = place(towards(channel(d, 24), channel(s, 24), k), 24);
        for (int shift = 0; shift < 24; shift += 8)
            out |= place(towards(channel(d, shift), channel(adjusted, shift), k), shift);
        return out;
    }
};

// Calls f with the blend type of a paint or blit mode (any unknown blend is copy).
template <class F>
inline void dispatchBlend(int mode, F&& f) {
    switch (mode & kBlendMask) {
        case kAdd: f(Add{}); break;
        case kDodge: f(Dodge{}); break;
        case kMultiply: f(Multiply{}); break;
        case kOverlay: f(Overlay{}); break;
        case kHsvAdjust: f(HsvAdjust{}); break;
        default: f(Copy{}); break;
    }
}

// Every pixel of the span becomes the colour. Spelled out in 16-byte stores: the compiler's own loop
// for std::fill_n with a run-time count stays one pixel at a time below -O3, and whole-window fills
// (clearing, a background) are a large share of a still frame.
inline void fillSpan(Pixel* p, int n, Pixel colour) noexcept {
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), four);
    }
#endif
    for (; i < n; ++i) p[i] = colour;
}

#if defined(__SSE2__)
// Copy::apply of one colour over four pixels at a time (Copy::lanes); the same bytes as Copy::apply.
inline void copySpanSse2(Pixel* p, int n, Pixel colour, int k) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i source16 = widened(colour);
    const __m128i sources16 = _mm_unpacklo_epi64(source16, source16);
    const __m128i weight = _mm_set1_epi16(static_cast<short>(k));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i low = Copy::lanes(_mm_unpacklo_epi8(d, zero), sources16, weight);
        const __m128i high = Copy::lanes(_mm_unpackhi_epi8(d, zero), sources16, weight);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(low, high));
    }
    for (; i < n; ++i) p[i] = Copy::apply(p[i], colour, k);
}
#endif

#if defined(__SSE2__)
// Combines samples with their own alpha at weight k (1..256), four pixels at a time: the same bytes as
// B::apply(d, s, withAlpha(k, alpha of s)) for each pixel (B is Copy, Add or Multiply; a weight of 0
// leaves d as it is). The weight withAlpha gives is the high half of t × 257 (t = k × alpha), rounded
// by the top bit of the low half.
template <class B>
inline void blendSamplesWithAlphaSse2(Pixel* d, const Pixel* s, int n, int k) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi32(k), by257 = _mm_set1_epi32(257);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Each pixel's weight in the low half of its 32-bit lane, then over its four channel lanes.
        const __m128i t = _mm_mullo_epi16(_mm_srli_epi32(source, 24), weight);
        const __m128i w = _mm_add_epi32(_mm_mulhi_epu16(t, by257), _mm_srli_epi16(_mm_mullo_epi16(t, by257), 15));
        __m128i wLow = _mm_unpacklo_epi32(w, w), wHigh = _mm_unpackhi_epi32(w, w);
        wLow = _mm_or_si128(wLow, _mm_slli_epi32(wLow, 16));
        wHigh = _mm_or_si128(wHigh, _mm_slli_epi32(wHigh, 16));
        const __m128i low = B::lanes(_mm_unpacklo_epi8(dest, zero), _mm_unpacklo_epi8(source, zero), wLow);
        const __m128i high = B::lanes(_mm_unpackhi_epi8(dest, zero), _mm_unpackhi_epi8(source, zero), wHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
    }
    for (; i < n; ++i) d[i] = B::apply(d[i], s[i], withAlpha(k, s[i] >> 24));
}
#endif

// One row span of a single colour at weight k (1..256).
template <class B>
inline void blendSpan(Pixel* p, int n, Pixel colour, int k) noexcept {
    if constexpr (std::is_same_v<B, Copy>) {
        if (k >= 256) {
            fillSpan(p, n, colour);
            return;
        }
#if defined(__SSE2__)
        copySpanSse2(p, n, colour, k);
        return;
#endif
    }
    for (int i = 0; i < n; ++i) p[i] = B::apply(p[i], colour, k);
}

}  // namespace jsfx::pixel::blend
