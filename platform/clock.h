#pragma once
// Monotonic high-resolution time in seconds (precise clock, view trace).
#include <chrono>

namespace platform {

inline double preciseSeconds() noexcept {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
