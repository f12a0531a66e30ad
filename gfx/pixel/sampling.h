#pragma once
// Reading a source surface for the blits: which destination pixels sample inside the source
// rectangle, and the nearest or bilinear sample at a 16.16 fixed-point position.
//
// Source coordinates are continuous: pixel j covers j..j+1, its centre is j + 0.5. A destination pixel
// samples at the source point under its own centre; nearest takes the pixel containing that point,
// bilinear weighs the four pixels whose centres surround it (8-bit weights).
#include <algorithm>
#include <cmath>

#include "gfx/pixel/span.h"

namespace jsfx::pixel::detail {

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

// Bilinear mix of four pixels (a b on the upper row, c d on the lower) with 8-bit fractions. Pixels
// of unequal alpha are mixed weighted by alpha, so the colour of transparent pixels does not bleed
// into the edges of a sprite.
inline Pixel bilinear(Pixel a, Pixel b, Pixel c, Pixel d, int fx, int fy) noexcept {
    const unsigned w11 = static_cast<unsigned>(fx * fy) >> 8;
    const unsigned w10 = static_cast<unsigned>(fx) - w11, w01 = static_cast<unsigned>(fy) - w11;
    const unsigned w00 = 256u - static_cast<unsigned>(fx) - static_cast<unsigned>(fy) + w11;
    if (((a ^ b) | (a ^ c) | (a ^ d)) >> 24 == 0) {
        // Equal alpha: two channels at a time, 16 bits each, no carry between them (weights sum to 256).
        const Pixel rb = ((a & 0xff00ffu) * w00 + (b & 0xff00ffu) * w10 + (c & 0xff00ffu) * w01 +
                          (d & 0xff00ffu) * w11) >> 8;
        const Pixel g = ((a & 0xff00u) * w00 + (b & 0xff00u) * w10 + (c & 0xff00u) * w01 + (d & 0xff00u) * w11) >> 8;
        return (a & 0xff000000u) | (rb & 0xff00ffu) | (g & 0xff00u);
    }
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
inline Taps taps(long long fixed, int first, int last) noexcept {
    const long long q = fixed - (1LL << (kFixedShift - 1));
    const long long j = q >> kFixedShift;
    const int f = static_cast<int>((q >> (kFixedShift - 8)) & 0xff);
    return {static_cast<int>(std::clamp<long long>(j, first, last)),
            static_cast<int>(std::clamp<long long>(j + 1, first, last)), f};
}
inline int nearestIndex(long long fixed, int first, int last) noexcept {
    return static_cast<int>(std::clamp<long long>(fixed >> kFixedShift, first, last));
}

// Writes one sampled pixel; with the source's alpha the weight is scaled by it.
template <class B, bool UseAlpha>
inline void put(Pixel& d, Pixel s, int k) noexcept {
    if constexpr (UseAlpha) {
        k = blend::withAlpha(k, s >> 24);
        if (k == 0) return;
    }
    d = B::apply(d, s, k);
}

}  // namespace jsfx::pixel::detail
