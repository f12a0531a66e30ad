#include "runtime/fft.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KORVANTE_FFT_WIDE 1
#endif

// The complex transform reduces the polynomial sum x[n] z^n modulo z^M - c, splitting a block of
// length 2h modulo z^2h - r^2 into the blocks modulo z^h - r and z^h + r: a + r b and a - r b. The
// twiddle r is therefore constant across a block, and with the roots chosen as below the blocks end
// as bins in bit-reversed order. Two such stages are fused into one radix-4 pass; an odd number of
// stages starts with one radix-2 pass whose twiddle is 1.
//
// The twiddle of block b (of any size) is root(2b), where root(x) = exp(-2 pi i frac(x)) and frac(x)
// reads the bits of x backwards as a binary fraction (bit 0 is worth 1/2). Because frac does not
// depend on the transform size, one table serves every size.

namespace jsfx::fft {

namespace {

struct Cx {
    double re;
    double im;
};

// One complex value (re, im) in a register, and a twiddle w prepared for multiplying lanes by it:
// x w = x (w.re, w.re) + swap(x) (-w.im, w.im).
#if defined(__SSE2__)
struct Lane {
    __m128d v;
};
struct Factor {
    __m128d re;
    __m128d im;
};

inline Lane operator+(Lane a, Lane b) noexcept { return {_mm_add_pd(a.v, b.v)}; }
inline Lane operator-(Lane a, Lane b) noexcept { return {_mm_sub_pd(a.v, b.v)}; }
inline Lane swapped(Lane a) noexcept { return {_mm_shuffle_pd(a.v, a.v, 1)}; }
inline Lane conj(Lane a) noexcept { return {_mm_xor_pd(a.v, _mm_set_pd(-0.0, 0.0))}; }
inline Lane negatedRe(Lane a) noexcept { return {_mm_xor_pd(a.v, _mm_set_pd(0.0, -0.0))}; }
inline Lane scaled(Lane a, double s) noexcept { return {_mm_mul_pd(a.v, _mm_set1_pd(s))}; }
inline Lane lane(double real, double imag) noexcept { return {_mm_set_pd(imag, real)}; }
inline double re(Lane a) noexcept { return _mm_cvtsd_f64(a.v); }
inline double im(Lane a) noexcept { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }
inline Lane load(const double* d, std::size_t i) noexcept { return {_mm_loadu_pd(d + 2 * i)}; }
inline void store(double* d, std::size_t i, Lane v) noexcept { _mm_storeu_pd(d + 2 * i, v.v); }

inline Factor factor(Cx w) noexcept { return {_mm_set1_pd(w.re), _mm_set_pd(w.im, -w.im)}; }
inline Lane operator*(Lane x, Factor w) noexcept {
    return {_mm_add_pd(_mm_mul_pd(x.v, w.re), _mm_mul_pd(swapped(x).v, w.im))};
}
// x conj(w)
inline Lane mulConj(Lane x, Factor w) noexcept {
    return {_mm_sub_pd(_mm_mul_pd(x.v, w.re), _mm_mul_pd(swapped(x).v, w.im))};
}
#else
struct Lane {
    double re;
    double im;
};
struct Factor {
    double re;
    double im;
};

inline Lane operator+(Lane a, Lane b) noexcept { return {a.re + b.re, a.im + b.im}; }
inline Lane operator-(Lane a, Lane b) noexcept { return {a.re - b.re, a.im - b.im}; }
inline Lane swapped(Lane a) noexcept { return {a.im, a.re}; }
inline Lane conj(Lane a) noexcept { return {a.re, -a.im}; }
inline Lane negatedRe(Lane a) noexcept { return {-a.re, a.im}; }
inline Lane scaled(Lane a, double s) noexcept { return {a.re * s, a.im * s}; }
inline Lane lane(double real, double imag) noexcept { return {real, imag}; }
inline double re(Lane a) noexcept { return a.re; }
inline double im(Lane a) noexcept { return a.im; }
inline Lane load(const double* d, std::size_t i) noexcept { return {d[2 * i], d[2 * i + 1]}; }
inline void store(double* d, std::size_t i, Lane v) noexcept {
    d[2 * i] = v.re;
    d[2 * i + 1] = v.im;
}

inline Factor factor(Cx w) noexcept { return {w.re, w.im}; }
inline Lane operator*(Lane x, Factor w) noexcept { return {x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re}; }
inline Lane mulConj(Lane x, Factor w) noexcept { return {x.re * w.re + x.im * w.im, x.im * w.re - x.re * w.im}; }
#endif

// i a and -i a
inline Lane timesI(Lane a) noexcept { return negatedRe(swapped(a)); }
inline Lane timesMinusI(Lane a) noexcept { return conj(swapped(a)); }

// Twiddles of one radix-4 block b: r1 = root(2b) for the outer stage, r2 = root(4b) (so r2^2 = r1)
// for the inner stage, whose second half uses root(4b + 2) = -i r2, and r3 = r2^3.
struct Radix4Twiddles {
    Cx r1, r2, r3;
};

constexpr int kFractionBits = 16;

struct Tables {
    // bit-reversed index over kMaxComplexBits bits; shift right for smaller sizes
    std::array<std::uint16_t, std::size_t{1} << kMaxComplexBits> reversed;
    // root(2p): the twiddle of the real split at position p
    std::array<Cx, std::size_t{1} << (kMaxRealBits - 1)> half;
    // the twiddles of radix-4 block b
    std::array<Radix4Twiddles, std::size_t{1} << (kMaxComplexBits - 2)> quarter;
    // the processor runs the wide radix-4 passes
    bool wideAvailable;
};

std::uint32_t reverseBits(std::uint32_t x, int bits) noexcept {
    std::uint32_t r = 0;
    for (int i = 0; i < bits; ++i) {
        r = (r << 1) | (x & 1u);
        x >>= 1;
    }
    return r;
}

// root(x)^power
Cx root(std::uint32_t x, int power = 1) noexcept {
    const double turns = reverseBits(x, kFractionBits) / static_cast<double>(1u << kFractionBits);
    const double angle = -2.0 * std::numbers::pi * turns * power;
    return {std::cos(angle), std::sin(angle)};
}

void build(Tables& t) noexcept {
    for (std::uint32_t i = 0; i < t.reversed.size(); ++i)
        t.reversed[i] = static_cast<std::uint16_t>(reverseBits(i, kMaxComplexBits));
    for (std::uint32_t p = 0; p < t.half.size(); ++p) t.half[p] = root(2 * p);
    for (std::uint32_t b = 0; b < t.quarter.size(); ++b) t.quarter[b] = {root(2 * b), root(4 * b), root(4 * b, 3)};
#if defined(KORVANTE_FFT_WIDE)
    t.wideAvailable = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    t.wideAvailable = false;
#endif
}

const Tables& tables() noexcept {
    static const Tables* const t = [] {
        static Tables storage;
        build(storage);
        return &storage;
    }();
    return *t;
}

// First pass of an odd number of stages: block length `2 * h`, twiddle 1.
void radix2Pass(double* d, std::size_t h) noexcept {
    for (std::size_t j = 0; j < h; ++j) {
        const Lane a = load(d, j);
        const Lane b = load(d, j + h);
        store(d, j, a + b);
        store(d, j + h, a - b);
    }
}

void forwardRadix4Pass(double* d, std::size_t blockLength, std::size_t blocks, const Radix4Twiddles* tw) noexcept {
    const std::size_t q = blockLength / 4;
    for (std::size_t b = 0; b < blocks; ++b) {
        double* x = d + 2 * b * blockLength;
        const Factor r1 = factor(tw[b].r1);
        const Factor r2 = factor(tw[b].r2);
        const Factor r3 = factor(tw[b].r3);
        for (std::size_t j = 0; j < q; ++j) {
            const Lane x0 = load(x, j);
            const Lane x1 = load(x, j + q) * r2;
            const Lane x2 = load(x, j + 2 * q) * r1;
            const Lane x3 = load(x, j + 3 * q) * r3;
            const Lane a = x0 + x2;
            const Lane s = x1 + x3;
            const Lane c = x0 - x2;
            const Lane u = timesMinusI(x1 - x3);
            store(x, j, a + s);
            store(x, j + q, a - s);
            store(x, j + 2 * q, c + u);
            store(x, j + 3 * q, c - u);
        }
    }
}

void inverseRadix4Pass(double* d, std::size_t blockLength, std::size_t blocks, const Radix4Twiddles* tw) noexcept {
    const std::size_t q = blockLength / 4;
    for (std::size_t b = 0; b < blocks; ++b) {
        double* x = d + 2 * b * blockLength;
        const Factor r1 = factor(tw[b].r1);
        const Factor r2 = factor(tw[b].r2);
        const Factor r3 = factor(tw[b].r3);
        for (std::size_t j = 0; j < q; ++j) {
            const Lane z0 = load(x, j);
            const Lane z1 = load(x, j + q);
            const Lane z2 = load(x, j + 2 * q);
            const Lane z3 = load(x, j + 3 * q);
            const Lane s01 = z0 + z1;
            const Lane d01 = z0 - z1;
            const Lane s23 = z2 + z3;
            const Lane u = timesMinusI(z3 - z2);
            store(x, j, s01 + s23);
            store(x, j + q, mulConj(d01 + u, r2));
            store(x, j + 2 * q, mulConj(s01 - s23, r1));
            store(x, j + 3 * q, mulConj(d01 - u, r3));
        }
    }
}

#if defined(KORVANTE_FFT_WIDE)
// The radix-4 passes again for processors with AVX2 and FMA: two neighbouring complex values per
// register, so for blocks of at least 8. Same arithmetic as the passes above.
#define KORVANTE_FFT_AVX2 __attribute__((target("avx2,fma")))
namespace wide {

struct Factor {
    __m256d re;
    __m256d im;
};

KORVANTE_FFT_AVX2 inline Factor broadcast(Cx w) noexcept {
    return {_mm256_set1_pd(w.re), _mm256_setr_pd(-w.im, w.im, -w.im, w.im)};
}
KORVANTE_FFT_AVX2 inline __m256d load(const double* d, std::size_t i) noexcept { return _mm256_loadu_pd(d + 2 * i); }
KORVANTE_FFT_AVX2 inline void store(double* d, std::size_t i, __m256d v) noexcept { _mm256_storeu_pd(d + 2 * i, v); }
KORVANTE_FFT_AVX2 inline __m256d swapped(__m256d x) noexcept { return _mm256_permute_pd(x, 5); }
KORVANTE_FFT_AVX2 inline __m256d mul(__m256d x, Factor w) noexcept {
    return _mm256_fmadd_pd(x, w.re, _mm256_mul_pd(swapped(x), w.im));
}
KORVANTE_FFT_AVX2 inline __m256d mulConj(__m256d x, Factor w) noexcept {
    return _mm256_fmsub_pd(x, w.re, _mm256_mul_pd(swapped(x), w.im));
}
KORVANTE_FFT_AVX2 inline __m256d timesMinusI(__m256d x) noexcept {
    return _mm256_xor_pd(swapped(x), _mm256_setr_pd(0.0, -0.0, 0.0, -0.0));
}

KORVANTE_FFT_AVX2 void forwardRadix4Pass(double* d, std::size_t blockLength, std::size_t blocks,
                                         const Radix4Twiddles* tw) noexcept {
    const std::size_t q = blockLength / 4;
    for (std::size_t b = 0; b < blocks; ++b) {
        double* x = d + 2 * b * blockLength;
        const Factor r1 = broadcast(tw[b].r1);
        const Factor r2 = broadcast(tw[b].r2);
        const Factor r3 = broadcast(tw[b].r3);
        for (std::size_t j = 0; j < q; j += 2) {
            const __m256d x0 = load(x, j);
            const __m256d x1 = mul(load(x, j + q), r2);
            const __m256d x2 = mul(load(x, j + 2 * q), r1);
            const __m256d x3 = mul(load(x, j + 3 * q), r3);
            const __m256d a = _mm256_add_pd(x0, x2);
            const __m256d s = _mm256_add_pd(x1, x3);
            const __m256d c = _mm256_sub_pd(x0, x2);
            const __m256d u = timesMinusI(_mm256_sub_pd(x1, x3));
            store(x, j, _mm256_add_pd(a, s));
            store(x, j + q, _mm256_sub_pd(a, s));
            store(x, j + 2 * q, _mm256_add_pd(c, u));
            store(x, j + 3 * q, _mm256_sub_pd(c, u));
        }
    }
}

KORVANTE_FFT_AVX2 void inverseRadix4Pass(double* d, std::size_t blockLength, std::size_t blocks,
                                         const Radix4Twiddles* tw) noexcept {
    const std::size_t q = blockLength / 4;
    for (std::size_t b = 0; b < blocks; ++b) {
        double* x = d + 2 * b * blockLength;
        const Factor r1 = broadcast(tw[b].r1);
        const Factor r2 = broadcast(tw[b].r2);
        const Factor r3 = broadcast(tw[b].r3);
        for (std::size_t j = 0; j < q; j += 2) {
            const __m256d z0 = load(x, j);
            const __m256d z1 = load(x, j + q);
            const __m256d z2 = load(x, j + 2 * q);
            const __m256d z3 = load(x, j + 3 * q);
            const __m256d s01 = _mm256_add_pd(z0, z1);
            const __m256d d01 = _mm256_sub_pd(z0, z1);
            const __m256d s23 = _mm256_add_pd(z2, z3);
            const __m256d u = timesMinusI(_mm256_sub_pd(z3, z2));
            store(x, j, _mm256_add_pd(s01, s23));
            store(x, j + q, mulConj(_mm256_add_pd(d01, u), r2));
            store(x, j + 2 * q, mulConj(_mm256_sub_pd(s01, s23), r1));
            store(x, j + 3 * q, mulConj(_mm256_sub_pd(d01, u), r3));
        }
    }
}

}  // namespace wide
#endif

// The wide passes when the processor has them and they are not switched off.
std::atomic<bool> baselineForced{false};

bool wideKernels(const Tables& t) noexcept {
    return t.wideAvailable && !baselineForced.load(std::memory_order_relaxed);
}

void forwardRadix4(double* d, std::size_t blockLength, std::size_t blocks, const Tables& t, bool useWide) noexcept {
#if defined(KORVANTE_FFT_WIDE)
    if (useWide && blockLength >= 8) return wide::forwardRadix4Pass(d, blockLength, blocks, t.quarter.data());
#endif
    (void)useWide;
    forwardRadix4Pass(d, blockLength, blocks, t.quarter.data());
}

void inverseRadix4(double* d, std::size_t blockLength, std::size_t blocks, const Tables& t, bool useWide) noexcept {
#if defined(KORVANTE_FFT_WIDE)
    if (useWide && blockLength >= 8) return wide::inverseRadix4Pass(d, blockLength, blocks, t.quarter.data());
#endif
    (void)useWide;
    inverseRadix4Pass(d, blockLength, blocks, t.quarter.data());
}

void forwardComplexUnchecked(double* d, int bits, const Tables& t) noexcept {
    const bool useWide = wideKernels(t);
    const std::size_t n = std::size_t{1} << bits;
    std::size_t blockLength = n;
    std::size_t blocks = 1;
    if (bits & 1) {
        radix2Pass(d, n / 2);
        blockLength /= 2;
        blocks = 2;
    }
    for (; blockLength >= 4; blockLength /= 4, blocks *= 4) forwardRadix4(d, blockLength, blocks, t, useWide);
}

void inverseComplexUnchecked(double* d, int bits, const Tables& t) noexcept {
    const bool useWide = wideKernels(t);
    const std::size_t n = std::size_t{1} << bits;
    const std::size_t radix4Length = (bits & 1) ? n / 2 : n;
    for (std::size_t blockLength = 4; blockLength <= radix4Length; blockLength *= 4)
        inverseRadix4(d, blockLength, n / blockLength, t, useWide);
    if (bits & 1) radix2Pass(d, n / 2);
}

// The bins of the real transform from the complex transform Z of the n/2-point sequence
// z[j] = x[2j] + i x[2j+1]: with E = Z[k] + conj Z[n/2-k] and O = -i (Z[k] - conj Z[n/2-k]),
// X[k] = (E + w^k O) / 2 and X[n/2-k] = conj(E - w^k O) / 2, w = exp(-2 pi i / n). In bit-reversed
// order position p in [L, 2L) holds a bin whose partner is at 3L - 1 - p; position 1 holds bin n/4,
// its own partner, where X = conj Z.
void splitRealBins(double* d, std::size_t half, const Tables& t) noexcept {
    const Lane z0 = load(d, 0);
    store(d, 0, lane(re(z0) + im(z0), re(z0) - im(z0)));
    store(d, 1, conj(load(d, 1)));
    for (std::size_t l = 2; l < half; l *= 2) {
        for (std::size_t p = l, p2 = 2 * l - 1; p < l + l / 2; ++p, --p2) {
            const Lane a = load(d, p);
            const Lane b = conj(load(d, p2));
            const Lane e = a + b;
            const Lane wo = timesMinusI(a - b) * factor(t.half[p]);
            store(d, p, scaled(e + wo, 0.5));
            store(d, p2, scaled(conj(e - wo), 0.5));
        }
    }
}

// The inverse of splitRealBins, times 2.
void mergeRealBins(double* d, std::size_t half, const Tables& t) noexcept {
    const Lane x0 = load(d, 0);
    store(d, 0, lane(re(x0) + im(x0), re(x0) - im(x0)));
    store(d, 1, scaled(conj(load(d, 1)), 2.0));
    for (std::size_t l = 2; l < half; l *= 2) {
        for (std::size_t p = l, p2 = 2 * l - 1; p < l + l / 2; ++p, --p2) {
            const Lane x = load(d, p);
            const Lane y = conj(load(d, p2));
            const Lane e = x + y;
            const Lane io = timesI(mulConj(x - y, factor(t.half[p])));
            store(d, p, e + io);
            store(d, p2, conj(e - io));
        }
    }
}

// Bit-reversal permutation of 2^bits complex values: an exchange of pairs. Taken in index order the
// exchanges span the whole buffer and thrash the cache, so for larger sizes the index is split into
// (a, b, c), with a and c of kTileBits bits each: (a, b, c) pairs with (rev c, rev b, rev a), so the
// tile of all a and c for one b exchanges only with the tile for rev b, and the pairs are taken tile
// by tile.
constexpr int kTileBits = 3;
constexpr std::size_t kTileSide = std::size_t{1} << kTileBits;

inline void exchange(double* d, std::size_t i, std::size_t j) noexcept {
    const Lane v = load(d, i);
    store(d, i, load(d, j));
    store(d, j, v);
}

void reverseOrder(double* d, int bits) noexcept {
    const Tables& t = tables();
    const int middleBits = bits - 2 * kTileBits;
    if (middleBits < 0) {
        const std::size_t n = std::size_t{1} << bits;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = t.reversed[i] >> (kMaxComplexBits - bits);
            if (i < j) exchange(d, i, j);
        }
        return;
    }
    std::size_t tileReversed[kTileSide];
    for (std::size_t i = 0; i < kTileSide; ++i) tileReversed[i] = t.reversed[i] >> (kMaxComplexBits - kTileBits);
    const std::size_t stride = std::size_t{1} << (bits - kTileBits);
    const std::size_t middleCount = std::size_t{1} << middleBits;
    for (std::size_t b = 0; b < middleCount; ++b) {
        const std::size_t rb = t.reversed[b] >> (kMaxComplexBits - middleBits);
        if (rb < b) continue;
        for (std::size_t a = 0; a < kTileSide; ++a) {
            for (std::size_t c = 0; c < kTileSide; ++c) {
                const std::size_t i = a * stride + b * kTileSide + c;
                const std::size_t j = tileReversed[c] * stride + rb * kTileSide + tileReversed[a];
                if (b < rb || i < j) exchange(d, i, j);
            }
        }
    }
}

bool complexSizeOk(int bits) noexcept { return bits >= kMinComplexBits && bits <= kMaxComplexBits; }
bool realSizeOk(int bits) noexcept { return bits >= kMinRealBits && bits <= kMaxRealBits; }

}  // namespace

void forwardComplex(double* data, int bits) noexcept {
    if (complexSizeOk(bits)) forwardComplexUnchecked(data, bits, tables());
}

void inverseComplex(double* data, int bits) noexcept {
    if (complexSizeOk(bits)) inverseComplexUnchecked(data, bits, tables());
}

void forwardReal(double* data, int bits) noexcept {
    if (!realSizeOk(bits)) return;
    const Tables& t = tables();
    forwardComplexUnchecked(data, bits - 1, t);
    splitRealBins(data, std::size_t{1} << (bits - 1), t);
}

void inverseReal(double* data, int bits) noexcept {
    if (!realSizeOk(bits)) return;
    const Tables& t = tables();
    mergeRealBins(data, std::size_t{1} << (bits - 1), t);
    inverseComplexUnchecked(data, bits - 1, t);
}

void permute(double* data, int bits) noexcept {
    if (complexSizeOk(bits)) reverseOrder(data, bits);
}

void ipermute(double* data, int bits) noexcept {
    if (complexSizeOk(bits)) reverseOrder(data, bits);
}

void prepare() noexcept { tables(); }

void useKernels(Kernels kernels) noexcept {
    baselineForced.store(kernels == Kernels::Baseline, std::memory_order_relaxed);
}

}  // namespace jsfx::fft
