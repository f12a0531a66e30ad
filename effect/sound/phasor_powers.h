#pragma once
// The powers of a unit phasor over the bins of a transform, as a loop over the bins forms them: entry
// `first` is `start` and every later entry the one before times `step`. The analysis and synthesis
// turn each bin by such a phasor; the step depends only on the transform's length and time
// reference, so the running product is formed once instead of every frame, and the per-bin loops
// become independent of one another (the compiler vectorises them). The entries are bit for bit the
// values the running product had in the loop, so the results do not change.
#include <bit>
#include <complex>
#include <cstdint>

#include "effect/sound/sound_variables.h"

namespace korvante {

class PhasorPowers {
public:
    // Entries first..last (last < map::kLargeBins), made again only when an argument differs.
    const Phasors& prepare(std::complex<double> start, std::complex<double> step, int first, int last) noexcept {
        const Key key{bits(start.real()), bits(start.imag()), bits(step.real()), bits(step.imag()), first, last};
        if (key == key_) return values_;
        std::complex<double> power = start;
        for (int i = first; i <= last; ++i) {
            values_.set(i, power);
            power *= step;
        }
        key_ = key;
        return values_;
    }

private:
    struct Key {
        std::uint64_t startRe = 0, startIm = 0, stepRe = 0, stepIm = 0;
        int first = 0, last = -1;  // nothing made yet
        bool operator==(const Key&) const = default;
    };
    static std::uint64_t bits(double v) noexcept { return std::bit_cast<std::uint64_t>(v); }

    Phasors values_{};
    Key key_{};
};

}  // namespace korvante
