#pragma once
// How often the view's timer fires and how many idle ticks it skips, from the program's frame rate.
namespace jsfx::view {

struct FrameTiming {
    int periodMs;     // timer period
    int idleDivisor;  // a still window draws on every idleDivisor-th tick
};

// Rate 0 or below means 30 frames per second; the rate is limited to 1..120.
constexpr FrameTiming frameTiming(int rate) noexcept {
    if (rate <= 0) rate = 30;
    if (rate > 120) rate = 120;
    const int period = 1000 / rate;
    const int divisor = rate / 10;
    return {period > 1 ? period : 1, divisor > 1 ? divisor : 1};
}

}  // namespace jsfx::view
