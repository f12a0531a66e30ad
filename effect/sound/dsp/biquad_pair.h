#pragma once
// Two biquad filters run side by side, one in each lane of a two-double vector: the crossover's
// ten-section chains are long and serial, and two of them in one register take the instructions of
// one. Each lane does exactly the scalar step of biquad.h, operation for operation (no fused
// multiply-add), so the results are the same to the last bit.
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "effect/sound/dsp/biquad_design.h"
#include "runtime/number.h"

namespace korvante {

using DoublePair = double __attribute__((vector_size(16)));
using BitsPair = std::int64_t __attribute__((vector_size(16)));

inline DoublePair loadPair(const double* from) noexcept {
    DoublePair v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

inline void storePair(double* to, DoublePair v) noexcept { std::memcpy(to, &v, sizeof v); }

inline DoublePair pairOf(double a, double b) noexcept { return DoublePair{a, b}; }

// The store rule of the number model on both lanes: magnitudes below 2^-1021 or above the largest
// double, and NaN, become +0 (as jsfx::sanitize does).
inline DoublePair sanitizePair(DoublePair x) noexcept {
    constexpr std::int64_t kMagnitudeBits = std::numeric_limits<std::int64_t>::max();
    const BitsPair bits = std::bit_cast<BitsPair>(x);
    const DoublePair magnitude = std::bit_cast<DoublePair>(bits & kMagnitudeBits);
    const DoublePair smallest = pairOf(jsfx::kSmallestStored, jsfx::kSmallestStored);
    const DoublePair largest = pairOf(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    const BitsPair keep = (magnitude >= smallest) & (magnitude <= largest);
    return std::bit_cast<DoublePair>(bits & keep);
}

// The coefficients of one section for both lanes.
struct PairSection {
    DoublePair b0, b1, b2, a1, a2;

    static PairSection of(const BiquadCoefficients& left, const BiquadCoefficients& right) noexcept {
        return {pairOf(left.b0, right.b0), pairOf(left.b1, right.b1), pairOf(left.b2, right.b2),
                pairOf(left.a1, right.a1), pairOf(left.a2, right.a2)};
    }
};

// One transposed direct form II step on both lanes. `states` holds the first state of both lanes,
// then the second of both. A lane whose bit in `kept` is set keeps its states (a filter that does not
// run this sample); its output is then meaningless.
inline DoublePair biquadPairStep(const PairSection& c, double* states, DoublePair x, BitsPair kept) noexcept {
    const DoublePair s0 = loadPair(states);
    const DoublePair s1 = loadPair(states + 2);
    const DoublePair y = c.b0 * x + s0;
    const BitsPair n0 = std::bit_cast<BitsPair>(sanitizePair(c.b1 * x - c.a1 * y + s1));
    const BitsPair n1 = std::bit_cast<BitsPair>(sanitizePair(c.b2 * x - c.a2 * y));
    storePair(states, std::bit_cast<DoublePair>((n0 & ~kept) | (std::bit_cast<BitsPair>(s0) & kept)));
    storePair(states + 2, std::bit_cast<DoublePair>((n1 & ~kept) | (std::bit_cast<BitsPair>(s1) & kept)));
    return y;
}

}  // namespace korvante
