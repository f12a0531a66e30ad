#include "host/pitch_estimate.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace korvante::host {

namespace {

// Two passes of a second-order Butterworth low-pass at 1 kHz: the fundamental and the first few
// partials stay, while high partials (which a pitch shifter may leave unshifted) go.
std::vector<double> lowPass(std::span<const double> x, double sampleRate) {
    const double k = std::tan(std::numbers::pi * 1000.0 / sampleRate);
    const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
    const double b0 = k * k * norm, b1 = 2 * b0, a1 = 2 * (k * k - 1) * norm, a2 = (1 - std::sqrt(2.0) * k + k * k) * norm;
    std::vector<double> y(x.begin(), x.end());
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            const double out = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

}  // namespace

std::optional<double> estimatePitch(std::span<const double> input, double sampleRate) {
    const std::vector<double> x = lowPass(input, sampleRate);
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
