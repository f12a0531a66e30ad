#pragma once
// What every fuzz target defines, and a small reader that splits one input into the choices and
// pieces a target needs. The same target source builds as a libFuzzer target (clang, scripts/fuzz.sh)
// and as a plain replay program over committed inputs (any compiler, the test suite).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional: runs once before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace korvante::fuzz {

// Stops the run with a message when a target finds its input handled wrongly (not a crash, a wrong
// result): libFuzzer and the replay both report the abort with the input that caused it.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Takes bytes from the front of an input; runs dry into zeros and empty strings.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const noexcept { return position_ >= size_; }
    std::size_t remaining() const noexcept { return size_ - position_; }

    std::uint8_t byte() noexcept { return empty() ? 0 : data_[position_++]; }
    std::uint32_t u32() noexcept {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    double f64() noexcept {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(byte()) << (8 * i);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A number in 0..n-1 (0 when n is 0).
    std::size_t pick(std::size_t n) noexcept { return n == 0 ? 0 : u32() % n; }
    // Up to `n` bytes.
    std::string_view bytes(std::size_t n) noexcept {
        const std::size_t take = std::min(n, remaining());
        const std::string_view out(reinterpret_cast<const char*>(data_ + position_), take);
        position_ += take;
        return out;
    }
    std::string_view rest() noexcept { return bytes(remaining()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace korvante::fuzz
