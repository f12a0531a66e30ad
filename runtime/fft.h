#pragma once
// Fast Fourier transforms on interleaved (re, im) doubles, in place.
//
// Transform order. The forward transforms take their input in natural order and leave their bins in
// bit-reversed order (bin k at position reverse(k)); the inverse transforms take bins in that order
// and return natural order. permute() and ipermute() convert between the two orders when a caller
// needs bins by number; a caller that treats every bin alike (a power spectrum, a product of two
// spectra) can skip them.
//
// Sign and gain. The forward transforms compute X[k] = sum x[n] exp(-2 pi i n k / N) without scaling;
// the inverse transforms use exp(+2 pi i n k / N), also unscaled. Forward then inverse therefore
// multiplies the data by N: the number of complex values for the complex transform, the number of
// real values for the real transform.
//
// Real transform packing. N real values become N/2 complex bins: bin 0 holds (X[0], X[N/2]), both
// real, and bins 1 .. N/2 - 1 hold X[k]. The bins above N/2 are the conjugates and are not stored.
//
// Sizes are given as powers of two: `bits` = log2 of the number of complex values (complex
// transform, permutations) or of real values (real transform). Sizes outside the supported range
// leave the data unchanged.
//
// Threads and memory: the twiddle and permutation tables are built once, on first use, for every
// size at once (a thread-safe function-local static of about 0.7 MiB). After that the transforms do
// not allocate and may run on any number of threads.
#include <cstddef>

namespace jsfx::fft {

inline constexpr int kMinComplexBits = 1;
inline constexpr int kMaxComplexBits = 15;  // 32768 complex values
inline constexpr int kMinRealBits = 2;
inline constexpr int kMaxRealBits = 15;     // 32768 real values

// 2^bits complex values: natural order in, bit-reversed bins out.
void forwardComplex(double* data, int bits) noexcept;
// 2^bits complex bins in bit-reversed order in, natural order out.
void inverseComplex(double* data, int bits) noexcept;

// 2^bits real values in, 2^(bits - 1) packed bins out in bit-reversed order.
void forwardReal(double* data, int bits) noexcept;
// 2^(bits - 1) packed bins in bit-reversed order in, 2^bits real values out.
void inverseReal(double* data, int bits) noexcept;

// Reorder 2^bits complex values from transform order to natural bin order, and back. With the
// bit-reversed order the two are the same exchange of pairs; both exist so that callers say which
// way they mean.
void permute(double* data, int bits) noexcept;
void ipermute(double* data, int bits) noexcept;

// Builds the tables now instead of at the first transform (e.g. before audio starts).
void prepare() noexcept;

// The code the transforms run: by default the widest vector code the processor supports (AVX2 with
// FMA where available), or the baseline code that every x86-64 processor runs. The two differ only in
// rounding. For tests and benchmarks; the choice is process-wide.
enum class Kernels { Widest, Baseline };
void useKernels(Kernels kernels) noexcept;

}  // namespace jsfx::fft
