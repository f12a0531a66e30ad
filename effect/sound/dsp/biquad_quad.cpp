// The four-lane crossover steps, compiled for AVX function by function, so that the rest of the
// program still runs on any x86-64 processor; quadBiquadsAvailable() chooses at run time.
#include "effect/sound/dsp/biquad_quad.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstdint>
#include <limits>

#define KORVANTE_QUAD_AVX __attribute__((target("avx")))

namespace korvante {
namespace {

// Both channels' states of one section: the left pair in the low half, the right pair in the high.
KORVANTE_QUAD_AVX inline __m256d loadStates(const double* left, const double* right) noexcept {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(left)), _mm_loadu_pd(right), 1);
}

KORVANTE_QUAD_AVX inline void storeStates(double* left, double* right, __m256d v) noexcept {
    _mm_storeu_pd(left, _mm256_castpd256_pd128(v));
    _mm_storeu_pd(right, _mm256_extractf128_pd(v, 1));
}

// The store rule on four lanes, as sanitizePair does it on two.
KORVANTE_QUAD_AVX inline __m256d sanitizeQuad(__m256d x) noexcept {
    const __m256d magnitude = _mm256_and_pd(x, _mm256_castsi256_pd(_mm256_set1_epi64x(std::numeric_limits<std::int64_t>::max())));
    const __m256d keep = _mm256_and_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(jsfx::kSmallestStored), _CMP_GE_OQ),
                                       _mm256_cmp_pd(magnitude, _mm256_set1_pd(std::numeric_limits<double>::max()), _CMP_LE_OQ));
    return _mm256_and_pd(x, keep);
}

KORVANTE_QUAD_AVX inline __m256d keptMask(const bool (&kept)[4]) noexcept {
    return _mm256_castsi256_pd(_mm256_set_epi64x(kept[3] ? -1 : 0, kept[2] ? -1 : 0, kept[1] ? -1 : 0, kept[0] ? -1 : 0));
}

// One step of a chain at section step i: the transposed direct form II step of biquadPairLanes,
// operation for operation, on four lanes.
template <bool kAnyKept>
KORVANTE_QUAD_AVX inline __m256d step(const QuadChain& chain, int i, __m256d x, __m256d kept) noexcept {
    const QuadSection& c = chain.sections[i % chain.sectionCount];
    double* const l = chain.left + 4 * i;
    double* const r = chain.right + 4 * i;
    const __m256d s0 = loadStates(l, r);
    const __m256d s1 = loadStates(l + 2, r + 2);
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(c.b0), x), s0);
    __m256d n0 = sanitizeQuad(_mm256_add_pd(
        _mm256_sub_pd(_mm256_mul_pd(_mm256_loadu_pd(c.b1), x), _mm256_mul_pd(_mm256_loadu_pd(c.a1), y)), s1));
    __m256d n1 = sanitizeQuad(_mm256_sub_pd(_mm256_mul_pd(_mm256_loadu_pd(c.b2), x), _mm256_mul_pd(_mm256_loadu_pd(c.a2), y)));
    if constexpr (kAnyKept) {
        n0 = _mm256_blendv_pd(n0, s0, kept);
        n1 = _mm256_blendv_pd(n1, s1, kept);
    }
    storeStates(l, r, n0);
    storeStates(l + 2, r + 2, n1);
    return y;
}

template <bool kAnyKept>
KORVANTE_QUAD_AVX void runOne(QuadChain& a) noexcept {
    const __m256d kept = keptMask(a.kept);
    __m256d x = _mm256_loadu_pd(a.lanes);
    for (int i = 0; i < a.steps; ++i) x = step<kAnyKept>(a, i, x, kept);
    _mm256_storeu_pd(a.lanes, x);
}

template <bool kAnyKept>
KORVANTE_QUAD_AVX void runTwo(QuadChain& a, QuadChain& b) noexcept {
    const __m256d keptA = keptMask(a.kept), keptB = keptMask(b.kept);
    __m256d x = _mm256_loadu_pd(a.lanes), z = _mm256_loadu_pd(b.lanes);
    for (int i = 0; i < a.steps; ++i) {
        x = step<kAnyKept>(a, i, x, keptA);
        z = step<kAnyKept>(b, i, z, keptB);
    }
    _mm256_storeu_pd(a.lanes, x);
    _mm256_storeu_pd(b.lanes, z);
}

bool anyKept(const QuadChain* chains, int count) noexcept {
    for (int c = 0; c < count; ++c)
        for (const bool k : chains[c].kept)
            if (k) return true;
    return false;
}

}  // namespace

bool quadBiquadsAvailable() noexcept { return __builtin_cpu_supports("avx"); }

void runQuadChains(QuadChain* chains, int count) noexcept {
    const bool kept = anyKept(chains, count);
    if (count == 2)
        kept ? runTwo<true>(chains[0], chains[1]) : runTwo<false>(chains[0], chains[1]);
    else if (count == 1)
        kept ? runOne<true>(chains[0]) : runOne<false>(chains[0]);
}

}  // namespace korvante

#else

namespace korvante {

bool quadBiquadsAvailable() noexcept { return false; }

void runQuadChains(QuadChain*, int) noexcept {}

}  // namespace korvante

#endif
