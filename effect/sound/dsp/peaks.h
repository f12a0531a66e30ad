#pragma once
// Peaks of a magnitude spectrum and the bins each of them owns.
#include <limits>

namespace korvante {

// The threshold of a peak search that takes every local maximum that is a number.
inline constexpr double kAnyPeak = -std::numeric_limits<double>::infinity();

// Local maxima among bins first..last: above `threshold`, at least as large as the two bins below and
// larger than the two above (of a plateau the highest bin is the peak). Their bin numbers go to
// `peaks` in increasing order; returns how many. Reads bins first - 2 .. last + 2 and writes up to
// last - first + 1 slots of `peaks`: every bin is written at the next place and counted only when it
// is a peak, a test without a branch, which would be as good as random on a noisy spectrum.
inline int findPeaks(const double* magnitudes, int first, int last, double threshold, double* peaks) noexcept {
    int count = 0;
    for (int bin = first; bin <= last; ++bin) {
        const double v = magnitudes[bin];
        const bool peak = (v > threshold) & (v >= magnitudes[bin - 1]) & (v > magnitudes[bin + 1]) &
                          (v >= magnitudes[bin - 2]) & (v > magnitudes[bin + 2]);
        peaks[count] = bin;
        count += peak;
    }
    return count;
}

// Calls own(bin, j) for every bin 0..top with j the index of the nearest of the `count` peaks (at
// least one, in increasing order); a bin half-way between two peaks belongs to the lower one.
template <class Own>
void forEachOwnedBin(const double* peaks, int count, int top, Own own) {
    int j = 0;
    for (int bin = 0; bin <= top; ++bin) {
        while (j < count - 1 && bin > (peaks[j] + peaks[j + 1]) / 2.0) ++j;
        own(bin, j);
    }
}

}  // namespace korvante
