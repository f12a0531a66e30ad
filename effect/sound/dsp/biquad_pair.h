#pragma once
// Two biquad filters run side by side, one in each lane of a two-double vector: the crossover's
// ten-section chains are long and serial, and two of them in one register take the instructions of
// one (SSE2, which every x86-64 processor has). Each lane does exactly the scalar step of biquad.h, operation for operation (no fused
// multiply-add), so the results are the same to the last bit.
#include <emmintrin.h>

#include <cstdint>
#include <limits>

#include "effect/sound/dsp/biquad_design.h"
#include "runtime/number.h"

namespace korvante {

using DoublePair = __m128d;
using BitsPair = __m128d;  // lanes of all ones or all zeros

inline DoublePair loadPair(const double* from) noexcept { return _mm_loadu_pd(from); }
inline void storePair(double* to, DoublePair v) noexcept { _mm_storeu_pd(to, v); }
inline DoublePair pairOf(double first, double second) noexcept { return _mm_set_pd(second, first); }
inline double firstOf(DoublePair v) noexcept { return _mm_cvtsd_f64(v); }
inline double secondOf(DoublePair v) noexcept { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
// A lane mask: all ones in a lane that is set.
inline BitsPair lanesSet(bool first, bool second) noexcept {
    return _mm_castsi128_pd(_mm_set_epi64x(second ? -1 : 0, first ? -1 : 0));
}

// The store rule of the number model on both lanes: magnitudes below 2^-1021 or above the largest
// double, and NaN, become +0 (as jsfx::sanitize does).
inline DoublePair sanitizePair(DoublePair x) noexcept {
    const DoublePair magnitude = _mm_and_pd(x, _mm_castsi128_pd(_mm_set1_epi64x(std::numeric_limits<std::int64_t>::max())));
    const DoublePair keep = _mm_and_pd(_mm_cmpge_pd(magnitude, _mm_set1_pd(jsfx::kSmallestStored)),
                                       _mm_cmple_pd(magnitude, _mm_set1_pd(std::numeric_limits<double>::max())));
    return _mm_and_pd(x, keep);
}

// The coefficients of one section for both lanes.
struct PairSection {
    DoublePair b0, b1, b2, a1, a2;

    static PairSection of(const BiquadCoefficients& first, const BiquadCoefficients& second) noexcept {
        return {pairOf(first.b0, second.b0), pairOf(first.b1, second.b1), pairOf(first.b2, second.b2),
                pairOf(first.a1, second.a1), pairOf(first.a2, second.a2)};
    }
};

// One transposed direct form II step on both lanes. `states` holds the first state of both lanes,
// then the second of both. A lane set in `kept` keeps its states (a filter that does not run this
// sample); its output is then meaningless.
inline DoublePair biquadPairStep(const PairSection& c, double* states, DoublePair x, BitsPair kept) noexcept {
    const DoublePair s0 = loadPair(states);
    const DoublePair s1 = loadPair(states + 2);
    const DoublePair y = _mm_add_pd(_mm_mul_pd(c.b0, x), s0);
    const DoublePair n0 = sanitizePair(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(c.b1, x), _mm_mul_pd(c.a1, y)), s1));
    const DoublePair n1 = sanitizePair(_mm_sub_pd(_mm_mul_pd(c.b2, x), _mm_mul_pd(c.a2, y)));
    storePair(states, _mm_or_pd(_mm_andnot_pd(kept, n0), _mm_and_pd(kept, s0)));
    storePair(states + 2, _mm_or_pd(_mm_andnot_pd(kept, n1), _mm_and_pd(kept, s1)));
    return y;
}

// The same step with both lanes running.
inline DoublePair biquadPairStep(const PairSection& c, double* states, DoublePair x) noexcept {
    const DoublePair s0 = loadPair(states);
    const DoublePair s1 = loadPair(states + 2);
    const DoublePair y = _mm_add_pd(_mm_mul_pd(c.b0, x), s0);
    storePair(states, sanitizePair(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(c.b1, x), _mm_mul_pd(c.a1, y)), s1)));
    storePair(states + 2, sanitizePair(_mm_sub_pd(_mm_mul_pd(c.b2, x), _mm_mul_pd(c.a2, y))));
    return y;
}

}  // namespace korvante
