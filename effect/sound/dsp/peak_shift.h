#pragma once
// The peak-locked spectral shift: every peak moves by a whole number of bins, the shift that takes
// its instantaneous frequency to `ratio` times that frequency, and carries the bins it owns along.
#include <cmath>
#include <complex>

#include "effect/sound/dsp/dsp_math.h"

namespace korvante {

// Shifted bins stay below this fraction of the transform length (0.45 of the sample rate).
inline constexpr double kShiftCeiling = 0.45;

// The shift in whole bins of a peak at `frequency` (radians per sample) in a transform of `length`
// samples, rounded half up.
inline double peakBinShift(double ratio, double frequency, int length) noexcept {
    return std::floor((ratio - 1.0) * frequency * (length * kInverseTwoPi) + 0.5);
}

struct ShiftedBins {
    const double* owner;     // index of the peak that owns each bin
    const double* binShift;  // shift of each peak (peakBinShift)
    int peaks;               // number of peaks, at least one
    int top;                 // the highest bin moved
    double limit;            // the highest bin that takes part
    int last;                // the highest bin kept
    double ceiling;          // targets at or above it are left out
};

// Adds every bin 0..top that takes part, as turned(bin, j) with j its peak, into the bin it moves
// to in re/im. A bin takes part when it is at most `limit` and its target lies in 0..last, below
// `ceiling`. re and im are indexable buffers of at least last + 1 elements.
template <class Spectrum, class Turned>
void shiftBins(const ShiftedBins& s, const Spectrum& re, const Spectrum& im, Turned turned) {
    for (int bin = 0; bin <= s.top; ++bin) {
        const int j = limited(s.owner[bin], s.peaks - 1);
        const double target = bin + s.binShift[j];
        if (bin <= s.limit && target >= 0.0 && target <= s.last && target < s.ceiling) {
            const std::complex<double> z = turned(bin, j);
            const int t = static_cast<int>(target);
            re[t] += z.real();
            im[t] += z.imag();
        }
    }
}

}  // namespace korvante
