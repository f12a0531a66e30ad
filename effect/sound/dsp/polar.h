#pragma once
// Angles of bins and the sine and cosine of phases, for loops over whole spectra.
//
// The library's atan2, sin and cos are calls the compiler cannot vectorise. These are written
// without branches (selects and bit operations only, SSE2-level), so a loop over bins runs them two
// or more at a time, and are accurate to a few units in the last place of a double: within 2^-52 of
// the library's values (see tests/effect/polar_test.cpp), far below anything a frame's phases carry.
// GCC vectorises loops over them only with -fno-trapping-math (effect/CMakeLists.txt sets it for
// the files that have such loops).
//
// Polynomials: near-minimax (Chebyshev) fits computed in 50-digit arithmetic; atan on
// |t| <= tan(pi/8), sin and cos on |r| <= pi/4, each good to below half a unit in the last place
// there.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "runtime/number.h"

namespace korvante {

struct SinCos {
    double sin, cos;
};

namespace polar_detail {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kHalfPi = std::numbers::pi / 2.0;
inline constexpr double kQuarterPi = std::numbers::pi / 4.0;
inline constexpr double kTanEighthPi = 0.41421356237309503;

// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 in magnitude to the nearest whole
// number; the sum's low mantissa bits are that number modulo 2^51.
inline constexpr double kRoundingBias = 6755399441055744.0;
inline constexpr double kTwoOverPi = 0.6366197723675814;

// pi / 2 in four parts: the first three of 21 significant bits each, so that k times each is exact
// for any whole k below 2^32, and the remainder.
inline constexpr double kHalfPi1 = 0x1.921fb00000000p+0;
inline constexpr double kHalfPi2 = 0x1.5110b00000000p-22;
inline constexpr double kHalfPi3 = 0x1.1846900000000p-44;
inline constexpr double kHalfPi4 = 0x1.13198a2e03707p-65;

// The bits of b where mask is all ones, of a where it is zero.
inline double pick(std::uint64_t mask, double a, double b) noexcept {
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & ~mask) | (std::bit_cast<std::uint64_t>(b) & mask));
}

// atan(t) for |t| <= tan(pi/8): t + t z h(z) with z = t^2.
inline double atanNear(double t) noexcept {
    const double z = t * t;
    double h = -0.01917688711906226;
    h = h * z + 0.03923165829558719;
    h = h * z - 0.0508544973794026;
    h = h * z + 0.0585814891280221;
    h = h * z - 0.06664511447381948;
    h = h * z + 0.07692183190826087;
    h = h * z - 0.09090904578123903;
    h = h * z + 0.11111111015256361;
    h = h * z - 0.14285714284666542;
    h = h * z + 0.1999999999999552;
    h = h * z - 0.3333333333333333;
    return t + t * (z * h);
}

}  // namespace polar_detail

// atan2(y, x) as the library defines it, signed zeros, infinities and NaN included.
inline double polarAngle(double y, double x) noexcept {
    using namespace polar_detail;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    // Near the largest doubles the sum below would overflow: both scaled down by a power of two.
    const double scale = (ax < ay ? ay : ax) > 0x1p1000 ? 0x1p-8 : 1.0;
    const double larger = (ax < ay ? ay : ax) * scale;
    const double smaller = (ax < ay ? ax : ay) * scale;
    // The angle of (larger, smaller) in [0, pi/4]; above pi/8 taken as pi/4 + atan((s - l) / (s + l)).
    // Conditions only choose between values at hand (never whether an operation runs), and each
    // choice not taken adds 0: the loop has no branch and every result is the direct formula's.
    const bool upper = smaller > kTanEighthPi * larger;
    const double numerator = smaller - (upper ? larger : 0.0);
    const double denominator = (upper ? smaller : 0.0) + (larger > 0.0 ? larger : 1.0);  // both zero: 0
    const double near = atanNear(numerator / denominator);
    double angle = (upper ? kQuarterPi : 0.0) + near;
    angle = smaller == HUGE_VAL ? kQuarterPi : angle;  // both infinite
    const bool steep = ay > ax;
    angle = (steep ? kHalfPi : 0.0) + (steep ? -angle : angle);
    // x negative, -0 included: the angle seen from the negative axis.
    const std::uint64_t negativeX = 0 - (std::bit_cast<std::uint64_t>(x) >> 63);
    angle = pick(negativeX, 0.0, kPi) + pick(negativeX, angle, -angle);
    angle = std::copysign(angle, y);
    return x != x ? x : y != y ? y : angle;  // NaN in, NaN out
}

// Phases up to this magnitude are reduced exactly enough for sinCosNear; beyond it (or NaN) use
// sinCos.
inline constexpr double kSinCosReach = 4294967296.0;

// sin and cos of x for |x| <= kSinCosReach; other arguments give unspecified values.
inline SinCos sinCosNear(double x) noexcept {
    using namespace polar_detail;
    const double biased = x * kTwoOverPi + kRoundingBias;
    const double k = biased - kRoundingBias;  // the nearest quarter turn
    const std::uint64_t quadrant = std::bit_cast<std::uint64_t>(biased);
    double r = x - k * kHalfPi1;
    r -= k * kHalfPi2;
    r -= k * kHalfPi3;
    r -= k * kHalfPi4;
    const double z = r * r;

    double s = 1.5918129294866608e-10;
    s = s * z - 2.5051131845003624e-08;
    s = s * z + 2.755731610255244e-06;
    s = s * z - 0.00019841269836758574;
    s = s * z + 0.008333333333330948;
    s = s * z - 0.16666666666666666;
    const double sinR = z == 0.0 ? r : r + r * (z * s);  // sin(-0) is -0

    double c = -1.1382632425521717e-11;
    c = c * z + 2.08761462684032e-09;
    c = c * z - 2.7557317271729793e-07;
    c = c * z + 2.480158729876569e-05;
    c = c * z - 0.0013888888888887398;
    c = c * z + 0.041666666666666664;
    const double cosR = (1.0 - 0.5 * z) + (z * z) * c;

    // Quarter turns: sin takes cos r in odd quadrants, and is negated in quadrants 2 and 3; cos takes
    // sin r in odd quadrants, negated in quadrants 1 and 2.
    const std::uint64_t odd = 0 - (quadrant & 1);
    const std::uint64_t sinSign = (quadrant & 2) << 62;
    const std::uint64_t cosSign = ((quadrant + 1) & 2) << 62;
    const double sinX = pick(odd, sinR, cosR);
    const double cosX = pick(odd, cosR, sinR);
    return {std::bit_cast<double>(std::bit_cast<std::uint64_t>(sinX) ^ sinSign),
            std::bit_cast<double>(std::bit_cast<std::uint64_t>(cosX) ^ cosSign)};
}

// sin and cos of any x: sinCosNear where it reaches, the library elsewhere.
inline SinCos sinCos(double x) noexcept {
    if (std::fabs(x) <= kSinCosReach) return sinCosNear(x);
    return {std::sin(x), std::cos(x)};
}

// A bin's magnitude and its unit phasor (re + i im) / magnitude turned by (turnRe + i turnIm); a bin
// of no magnitude (or NaN) has the unit phasor 1. The complex product is written out as the compiler
// expands one (real ac - bd, imaginary ad + bc) without the library's fallback for a product whose
// parts are both NaN: that fallback only changes results with an infinite factor, and a unit phasor
// and a turn have none. So a loop over bins vectorises, with sqrt compiled without errno.
struct BinPolar {
    double magnitude, unitRe, unitIm;
};

inline BinPolar binPolar(double re, double im, double turnRe, double turnIm) noexcept {
    const double magnitude = std::sqrt(re * re + im * im);
    const bool some = magnitude > 0.0;
    const double unitRe = some ? re / magnitude : 1.0;
    const double unitIm = some ? im / magnitude : 0.0;
    return {magnitude, unitRe * turnRe - unitIm * turnIm, unitRe * turnIm + unitIm * turnRe};
}

// A bin's stored magnitude (the store rule applied) and its turned unit phasor, into their arrays.
inline void storeBinPolar(const BinPolar& p, int bin, double* magnitudes, double* unitRe, double* unitIm) noexcept {
    magnitudes[bin] = jsfx::sanitize(p.magnitude);
    unitRe[bin] = p.unitRe;
    unitIm[bin] = p.unitIm;
}

// storeBinPolar for the complex bins from..to of a packed spectrum (sign as in unpackBin), each
// turned by its entry of turnRe/turnIm. The arrays do not overlap; the compiler vectorises the loop,
// as long as it is not inlined (inlined, GCC forgets that the arguments do not overlap).
[[gnu::noinline]] inline void storeBinPolars(const double* __restrict packed, double sign, const double* __restrict turnRe,
                           const double* __restrict turnIm, int from, int to, double* __restrict magnitudes,
                           double* __restrict unitRe, double* __restrict unitIm) noexcept {
    for (int bin = from; bin <= to; ++bin)
        storeBinPolar(binPolar(packed[2 * bin], sign * packed[2 * bin + 1], turnRe[bin], turnIm[bin]), bin, magnitudes,
                      unitRe, unitIm);
}

}  // namespace korvante
