#pragma once
// The host bypass as a click-free, latency-compensated crossfade: the dry input runs through a delay
// line as long as the program's latency, and a linear 10 ms fade moves between processed and dry.
// Sized on the set-up thread; process() allocates nothing.
#include <cstdint>
#include <vector>

namespace jsfx::vst3 {

class BypassCrossfade {
public:
    // Delay lines of the smallest power of two >= maxBlock + 2 s of samples.
    void setup(double sampleRate, int maxBlock);
    // Clears the delay lines; starts fully bypassed or fully processed, without a fade.
    void activate(bool bypassed);

    // Mixes n frames. `dry0`/`dry1` are the input's first two channels (null: silence); `out0`/`out1`
    // the output's (null where the bus lacks them). `latency` is the program's reported latency.
    template <class Sample>
    void process(bool bypassed, double latency, const Sample* dry0, const Sample* dry1, Sample* out0,
                 Sample* out1, int n);

    double mix() const noexcept { return mix_; }

private:
    std::vector<double> line0_, line1_;
    std::uint32_t mask_ = 0;
    std::uint32_t writePos_ = 0;
    double mix_ = 0.0;
    double stepPerFrame_ = 1.0;
};

}  // namespace jsfx::vst3
