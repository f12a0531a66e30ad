// The serialization channel: file_avail, file_var and file_mem on handle 0 while the serialize
// section runs. Every value is a 4-byte little-endian IEEE-754 float, with no header or padding.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/builtins.h"

namespace jsfx::builtin {

namespace {

constexpr std::int64_t kValueBytes = 4;

// The channel buffer when `handle` names it (handle 0 while the serialize section runs), else null.
std::string* channel(Program& p, double handle) noexcept {
    return builtinInt(handle) == 0 ? p.serializeBuffer : nullptr;
}

// Round to nearest float. Magnitudes that round past the largest float become infinities, stated
// here so that no out-of-range conversion is left to the compiler.
float toFloat(double x) noexcept {
    constexpr double kFirstOverflow = 0x1p128 - 0x1p103;  // half an ulp above the largest float
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::fabs(x) >= kFirstOverflow) return x > 0.0 ? kInfinity : -kInfinity;
    return static_cast<float>(x);
}

void appendValue(std::string& buffer, double x) {
    const auto bits = std::bit_cast<std::uint32_t>(toFloat(x));
    const char bytes[kValueBytes] = {static_cast<char>(bits & 0xFFu), static_cast<char>((bits >> 8) & 0xFFu),
                                     static_cast<char>((bits >> 16) & 0xFFu), static_cast<char>(bits >> 24)};
    buffer.append(bytes, kValueBytes);
}

// Reads the next value, or moves the position to the end and returns false when fewer than four
// bytes remain. A damaged stream cannot plant an infinity or NaN: those read as 0.
bool readValue(Program& p, const std::string& buffer, double& out) noexcept {
    const auto size = static_cast<std::int64_t>(buffer.size());
    const std::int64_t at = std::clamp<std::int64_t>(p.serializePosition, 0, size);
    if (size - at < kValueBytes) {
        p.serializePosition = size;
        return false;
    }
    std::uint32_t bits = 0;
    for (std::int64_t i = kValueBytes - 1; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(buffer[static_cast<std::size_t>(at + i)]);
    p.serializePosition = at + kValueBytes;
    const double value = std::bit_cast<float>(bits);
    out = std::isfinite(value) ? value : 0.0;
    return true;
}

}  // namespace

double file_avail(Program& p, double handle) noexcept {
    const std::string* buffer = channel(p, handle);
    if (!buffer) return 0.0;
    if (p.serializeWriting) return -1.0;
    return p.serializePosition < static_cast<std::int64_t>(buffer->size()) ? 1.0 : 0.0;
}

double file_var(Program& p, double handle, double& v) {
    std::string* buffer = channel(p, handle);
    if (!buffer) return 0.0;
    if (p.serializeWriting) {
        appendValue(*buffer, v);
        return 1.0;
    }
    double value = 0.0;
    const bool read = readValue(p, *buffer, value);
    v = value;
    return read ? 1.0 : 0.0;
}

double file_mem(Program& p, double handle, double offset, double length) {
    std::string* buffer = channel(p, handle);
    if (!buffer) return 0.0;
    const std::int64_t start = builtinInt(offset);
    const std::int64_t count = builtinInt(length);
    if (start < 0 || count <= 0) return 0.0;

    const std::int64_t size = p.memory.size();
    double* slots = p.memory.data();
    if (p.serializeWriting) {
        buffer->reserve(buffer->size() + static_cast<std::size_t>(count * kValueBytes));
        for (std::int64_t s = start; s < start + count; ++s) appendValue(*buffer, s < size ? slots[s] : 0.0);
        return static_cast<double>(count);
    }
    for (std::int64_t i = 0; i < count; ++i) {
        double value = 0.0;
        if (!readValue(p, *buffer, value)) return static_cast<double>(i);
        // Values for slots beyond the memory are read and dropped.
        if (start + i < size) slots[start + i] = value;
    }
    return static_cast<double>(count);
}

}  // namespace jsfx::builtin
