#pragma once
// Measurements on rendered audio: the frequency and amplitude of a steady tone, read from a
// Blackman-Harris windowed spectrum evaluated at any frequency.
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace korvante::test {

// Blackman-Harris windowed spectrum of a stretch of signal, evaluated at any frequency.
class ToneAnalyzer {
public:
    ToneAnalyzer(std::span<const double> signal, double rate) : signal_(signal), rate_(rate), window_(signal.size()) {
        const double last = static_cast<double>(signal.size() - 1);
        for (std::size_t i = 0; i < signal.size(); ++i) {
            const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / last;
            window_[i] = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
            windowSum_ += window_[i];
        }
    }

    // Amplitude of the sinusoidal component at `hz` (exact for a tone at that frequency).
    double amplitudeAt(double hz) const {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate_);
        std::complex<double> phasor = 1.0;
        std::complex<double> sum = 0.0;
        for (std::size_t i = 0; i < signal_.size(); ++i) {
            sum += signal_[i] * window_[i] * phasor;
            phasor *= step;
            if ((i & 1023) == 1023) phasor /= std::abs(phasor);
        }
        return 2.0 * std::abs(sum) / windowSum_;
    }

    // Frequency of the strongest tone within `span` bins of `guess`.
    double peakNear(double guess, double spanBins = 2.0) const {
        const double bin = rate_ / static_cast<double>(signal_.size());
        double best = guess;
        double bestLevel = -1.0;
        for (double f = guess - spanBins * bin; f <= guess + spanBins * bin; f += bin / 8.0) {
            const double level = amplitudeAt(f);
            if (level > bestLevel) {
                bestLevel = level;
                best = f;
            }
        }
        // Golden-section refinement inside the grid step around the best point.
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        double lo = best - bin / 8.0;
        double hi = best + bin / 8.0;
        double x1 = hi - g * (hi - lo);
        double x2 = lo + g * (hi - lo);
        double f1 = amplitudeAt(x1);
        double f2 = amplitudeAt(x2);
        for (int i = 0; i < 40; ++i) {
            if (f1 > f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = amplitudeAt(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = amplitudeAt(x2);
            }
        }
        return (lo + hi) / 2.0;
    }

private:
    std::span<const double> signal_;
    double rate_;
    std::vector<double> window_;
    double windowSum_ = 0.0;
};

inline double cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace korvante::test
