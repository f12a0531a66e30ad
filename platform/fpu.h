#pragma once
// Flush-to-zero and denormals-are-zero for the duration of a scope (audio processing).
#if defined(__SSE__) || defined(_M_X64) || defined(__x86_64__)
#include <xmmintrin.h>
#define PLATFORM_HAS_MXCSR 1
#endif

namespace platform {

class ScopedDenormalsOff {
public:
#if PLATFORM_HAS_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    ScopedDenormalsOff() noexcept : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
    }
    ~ScopedDenormalsOff() { _mm_setcsr(saved_); }
#else
    ScopedDenormalsOff() noexcept = default;
#endif
    ScopedDenormalsOff(const ScopedDenormalsOff&) = delete;
    ScopedDenormalsOff& operator=(const ScopedDenormalsOff&) = delete;

private:
#if PLATFORM_HAS_MXCSR
    unsigned saved_;
#endif
};

}  // namespace platform
