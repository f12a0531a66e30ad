#include "shell/bypass_crossfade.h"

#include <algorithm>
#include <cmath>

namespace jsfx::vst3 {

void BypassCrossfade::setup(double sampleRate, int maxBlock) {
    const double needed = maxBlock + std::trunc(2.0 * sampleRate);
    std::uint32_t length = 1;
    while (length < needed && length < (1u << 30)) length <<= 1;
    line0_.assign(length, 0.0);
    line1_.assign(length, 0.0);
    mask_ = length - 1;
    writePos_ = 0;
    stepPerFrame_ = 1.0 / std::max(sampleRate * 0.01, 1.0);
}

void BypassCrossfade::activate(bool bypassed) {
    std::fill(line0_.begin(), line0_.end(), 0.0);
    std::fill(line1_.begin(), line1_.end(), 0.0);
    mix_ = bypassed ? 1.0 : 0.0;
}

template <class Sample>
void BypassCrossfade::process(bool bypassed, double latency, const Sample* dry0, const Sample* dry1, Sample* out0,
                              Sample* out1, int n) {
    if (line0_.empty()) return;
    const double target = bypassed ? 1.0 : 0.0;
    const double length = static_cast<double>(mask_) + 1.0;
    const double rounded = std::isnan(latency) ? 0.0 : std::floor(latency + 0.5);
    const auto delay = static_cast<std::uint32_t>(std::clamp(std::min(rounded, length - 1.0 - n), 0.0, length - 1.0));
    double mix = mix_;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t w = (writePos_ + static_cast<std::uint32_t>(i)) & mask_;
        line0_[w] = dry0 ? static_cast<double>(dry0[i]) : 0.0;
        line1_[w] = dry1 ? static_cast<double>(dry1[i]) : 0.0;
        if (mix != target) mix = std::clamp(mix + (target > mix ? stepPerFrame_ : -stepPerFrame_), 0.0, 1.0);
        if (mix > 0.0) {
            const std::uint32_t r = (w - delay) & mask_;
            if (out0) out0[i] = static_cast<Sample>(mix * line0_[r] + (1.0 - mix) * out0[i]);
            if (out1) out1[i] = static_cast<Sample>(mix * line1_[r] + (1.0 - mix) * out1[i]);
        }
    }
    mix_ = mix;
    writePos_ = (writePos_ + static_cast<std::uint32_t>(n)) & mask_;
}

template void BypassCrossfade::process<float>(bool, double, const float*, const float*, float*, float*, int);
template void BypassCrossfade::process<double>(bool, double, const double*, const double*, double*, double*, int);

}  // namespace jsfx::vst3
