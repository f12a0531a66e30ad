#pragma once
// The FFT built-ins of compiled programs, on program memory (transforms in runtime/fft.h).
//
// The size argument is reduced to a power of two 2^k by halving, with k at most 15. A call does
// nothing when k is below 4 (below 3 for the permutations), when start is negative, or when the
// buffer would reach past the end of memory or across a multiple of 65536 slots. The buffer is `size`
// values for the real transforms and `size` complex pairs (2 x size values) for the permutations.
// Every call returns `start`. No call allocates.
namespace jsfx {
class Program;
}

namespace jsfx::builtin {

// Forward real transform: bins in transform order, bin 0 = (X[0], X[size / 2]).
double fft_real(Program& program, double start, double size) noexcept;
// Inverse real transform; forward then inverse multiplies by size.
double ifft_real(Program& program, double start, double size) noexcept;
// size complex pairs from transform order into natural bin order.
double fft_permute(Program& program, double start, double size) noexcept;
// size complex pairs from natural bin order into transform order.
double fft_ipermute(Program& program, double start, double size) noexcept;

}  // namespace jsfx::builtin
