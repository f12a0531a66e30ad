#pragma once
// The number model shared by compiled code and the runtime.
//
// Every variable and memory slot is a double. A value is true when its magnitude is at least 1e-5.
// Arithmetic results stored into a variable or memory slot are sanitised: magnitudes below 2^-1021,
// infinities and NaN become 0. Copies of already stored values are kept as they are.
#include <cmath>
#include <cstdint>
#include <limits>

namespace jsfx {

inline constexpr double kTruthEpsilon = 1e-5;
// Twice the smallest normal double: the smallest magnitude a store keeps.
inline constexpr double kSmallestStored = 4.450147717014403e-308;

inline bool truth(double x) noexcept { return std::fabs(x) >= kTruthEpsilon; }

// The store rule.
inline double sanitize(double x) noexcept {
    const double a = std::fabs(x);
    return (a >= kSmallestStored && a <= std::numeric_limits<double>::max()) ? x : 0.0;
}

// Memory index of compiled code: value + 1e-5 truncated to an unsigned 32-bit number; zero, negative
// values and NaN give 0, values of 4294967295 or more give 4294967295.
inline std::uint32_t memoryIndex(double x) noexcept {
    const double v = x + 1e-5;
    if (!(v >= 1.0)) return 0;  // also NaN
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(v);
}

// Integer argument of a built-in function: the magnitude plus 0.0001, truncated, with the sign put
// back (so -1 stays -1 and 2.9999 becomes 3); NaN gives 0; out of range clamps to the int32 limits.
inline std::int32_t builtinInt(double x) noexcept {
    if (std::isnan(x)) return 0;
    const double v = std::fabs(x) + 0.0001;
    const std::int32_t magnitude = v >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max()
                                                     : static_cast<std::int32_t>(v);
    if (x >= 0.0) return magnitude;
    return v >= 2147483648.0 ? std::numeric_limits<std::int32_t>::min() : -magnitude;
}

// A program variable. Assigning a computed double applies the store rule; assigning another Var
// copies the stored value as it is. Code outside the program (runner, shell) reads and writes the
// raw `value`.
struct Var {
    double value;

    Var& operator=(double x) noexcept {
        value = sanitize(x);
        return *this;
    }
    Var& operator=(const Var& other) noexcept = default;
    operator double() const noexcept { return value; }

    Var& operator+=(double x) noexcept { return *this = value + x; }
    Var& operator-=(double x) noexcept { return *this = value - x; }
    Var& operator*=(double x) noexcept { return *this = value * x; }
    Var& operator/=(double x) noexcept { return *this = value / x; }
};
static_assert(sizeof(Var) == sizeof(double) && alignof(Var) == alignof(double));

// A reference to one memory slot with the same store rule as Var.
class SlotRef {
public:
    explicit SlotRef(double& slot) noexcept : slot_(slot) {}
    SlotRef(const SlotRef&) = default;
    SlotRef& operator=(double x) noexcept {
        slot_ = sanitize(x);
        return *this;
    }
    SlotRef& operator=(const SlotRef& other) noexcept {
        slot_ = other.slot_;
        return *this;
    }
    SlotRef& operator=(const Var& v) noexcept {
        slot_ = v.value;
        return *this;
    }
    operator double() const noexcept { return slot_; }
    SlotRef& operator+=(double x) noexcept { return *this = slot_ + x; }
    SlotRef& operator-=(double x) noexcept { return *this = slot_ - x; }
    SlotRef& operator*=(double x) noexcept { return *this = slot_ * x; }

private:
    double& slot_;
};

}  // namespace jsfx
