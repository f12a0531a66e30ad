#include "runtime/builtins_fft.h"

#include <cstdint>

#include "runtime/fft.h"
#include "runtime/number.h"
#include "runtime/program.h"

namespace jsfx::builtin {

namespace {

constexpr int kMaxBits = 15;
constexpr std::int64_t kBlockSlots = 65536;
constexpr int kMinTransformBits = 4;
constexpr int kMinPermuteBits = 3;

struct Buffer {
    double* data = nullptr;
    int bits = 0;
};

// The memory a call works on: 2^k items of `valuesPerItem` slots from int(start), or no data when the
// call must do nothing.
Buffer callBuffer(Program& program, double start, double size, int minBits, std::int64_t valuesPerItem) noexcept {
    int bits = 0;
    for (std::int32_t items = builtinInt(size); items > 1 && bits < kMaxBits; items >>= 1) ++bits;
    if (bits < minBits) return {};
    const std::int64_t first = builtinInt(start);
    const std::int64_t length = (std::int64_t{1} << bits) * valuesPerItem;
    if (first < 0 || first + length > program.memory.size()) return {};
    if (first / kBlockSlots != (first + length - 1) / kBlockSlots) return {};
    return {program.memory.data() + first, bits};
}

}  // namespace

double fft_real(Program& program, double start, double size) noexcept {
    if (const Buffer b = callBuffer(program, start, size, kMinTransformBits, 1); b.data) fft::forwardReal(b.data, b.bits);
    return start;
}

double ifft_real(Program& program, double start, double size) noexcept {
    if (const Buffer b = callBuffer(program, start, size, kMinTransformBits, 1); b.data) fft::inverseReal(b.data, b.bits);
    return start;
}

double fft_permute(Program& program, double start, double size) noexcept {
    if (const Buffer b = callBuffer(program, start, size, kMinPermuteBits, 2); b.data) fft::permute(b.data, b.bits);
    return start;
}

double fft_ipermute(Program& program, double start, double size) noexcept {
    if (const Buffer b = callBuffer(program, start, size, kMinPermuteBits, 2); b.data) fft::ipermute(b.data, b.bits);
    return start;
}

}  // namespace jsfx::builtin
