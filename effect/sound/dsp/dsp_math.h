#pragma once
// Small numeric helpers of the effect's routines, on top of the runtime's number model.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "runtime/number.h"

namespace korvante {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kInverseTwoPi = 1.0 / kTwoPi;

// Equality of two program values: closer than the truth threshold.
inline bool same(double a, double b) noexcept { return std::fabs(a - b) < jsfx::kTruthEpsilon; }

// std::floor written in arithmetic and selects, which a loop vectorises (SSE2 has no rounding
// instruction, and the library's floor is a call): adding and subtracting 2^52 with x's sign rounds
// |x| < 2^52 to the nearest whole number, one less is taken where that rounded up; larger
// magnitudes, infinities and NaN are x itself. The same value as std::floor for every double,
// signed zeros included (needs -fno-trapping-math to stay free of branches).
inline double floorWhole(double x) noexcept {
    constexpr double kWhole = 4503599627370496.0;  // 2^52: every double of this magnitude or more is whole
    const double bias = std::copysign(kWhole, x);
    const double nearest = (x + bias) - bias;
    const double below = nearest > x ? nearest - 1.0 : nearest;
    const double whole = below == x ? x : below;  // x itself where it is whole: keeps -0
    return std::fabs(x) < kWhole ? whole : x;
}

// A phase brought into [-pi, pi).
inline double princ(double x) noexcept {
    return x - kTwoPi * std::floor((x + std::numbers::pi) * kInverseTwoPi);
}

// princ for loops over bins the compiler vectorises: the same value. Outside such loops princ is
// faster: there the selects of floorWhole become branches that a phase's fraction decides at random.
inline double princInLoop(double x) noexcept {
    return x - kTwoPi * floorWhole((x + std::numbers::pi) * kInverseTwoPi);
}

// A program value used as a count or bin number, limited to 0..limit (the number model's integer
// conversion first).
inline int limited(double v, int limit) noexcept { return std::clamp(jsfx::builtinInt(v), 0, limit); }

// A whole-number position, possibly negative or beyond the int range, in a ring of `size` slots
// (a power of two).
inline int wrap(double position, int size) noexcept {
    if (!(std::fabs(position) < 4.0e18)) return 0;  // NaN or beyond any position reached
    return static_cast<int>(static_cast<std::int64_t>(std::floor(position)) & (size - 1));
}

// `value` moved toward `target` by at most `step`, without passing it.
inline double approach(double value, double target, double step) noexcept {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace korvante
