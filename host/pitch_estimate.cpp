#include "host/pitch_estimate.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace korvante::host {

std::optional<double> estimatePitch(std::span<const double> x, double sampleRate) {
    const auto minLag = static_cast<std::size_t>(sampleRate / 2000.0);
    const auto maxLag = static_cast<std::size_t>(sampleRate / 40.0);
    if (x.size() < 2 * maxLag + 2) return std::nullopt;
    const std::size_t window = x.size() - maxLag - 1;
    // d'(tau): the difference function normalised by its running mean.
    std::vector<double> d(maxLag + 2, 1.0);
    double running = 0;
    for (std::size_t tau = 1; tau <= maxLag + 1; ++tau) {
        double sum = 0;
        for (std::size_t i = 0; i < window; ++i) {
            const double diff = x[i] - x[i + tau];
            sum += diff * diff;
        }
        running += sum;
        d[tau] = running > 0 ? sum * static_cast<double>(tau) / running : 1.0;
    }
    for (std::size_t tau = std::max<std::size_t>(minLag, 2); tau <= maxLag; ++tau) {
        if (d[tau] < 0.15 && d[tau] <= d[tau - 1] && d[tau] <= d[tau + 1]) {
            const double a = d[tau - 1], b = d[tau], c = d[tau + 1];
            const double denom = a - 2 * b + c;
            const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0.0;
            return sampleRate / (static_cast<double>(tau) + shift);
        }
    }
    return std::nullopt;
}

std::string noteName(double frequency) {
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const double midi = 69.0 + 12.0 * std::log2(frequency / 440.0);
    const long nearest = std::lround(midi);
    const int cents = static_cast<int>(std::lround((midi - static_cast<double>(nearest)) * 100.0));
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld %+d c", names[((nearest % 12) + 12) % 12], nearest / 12 - 1, cents);
    return text;
}

}  // namespace korvante::host
