#pragma once
// Second-order low-pass and high-pass sections by the bilinear transform, and the pole-pair quality
// factors of a Butterworth filter built from them: the crossover, the cut filters and the tuner's
// pre-filter all use these.
#include <cmath>
#include <numbers>

#include "effect/sound/slots.h"

namespace korvante {

// y = b0 x + b1 x' + b2 x'' - a1 y' - a2 y''.
struct BiquadCoefficients {
    double b0, b1, b2, a1, a2;

    // From five consecutive values in the order b0, b1, b2, a1, a2.
    static BiquadCoefficients load(const double* values) noexcept {
        return {values[0], values[1], values[2], values[3], values[4]};
    }

    // Into five consecutive slots, in the order b0, b1, b2, a1, a2.
    void storeInto(const Slots& slots) const {
        slots[0] = b0;
        slots[1] = b1;
        slots[2] = b2;
        slots[3] = a1;
        slots[4] = a2;
    }
};

// Quality factor of pole pair j (0-based) of an order-n Butterworth filter.
inline double butterworthQ(int order, int j) noexcept {
    return 1.0 / (2.0 * std::sin((2 * j + 1) * std::numbers::pi / (2.0 * order)));
}

// w: the corner as an angle per sample (2 pi f / rate).
inline BiquadCoefficients lowPassSection(double w, double q) noexcept {
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - cw) / 2.0 / a0;
    return {b0, (1.0 - cw) / a0, b0, -2.0 * cw / a0, (1.0 - alpha) / a0};
}

inline BiquadCoefficients highPassSection(double w, double q) noexcept {
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 + cw) / 2.0 / a0;
    return {b0, -(1.0 + cw) / a0, b0, -2.0 * cw / a0, (1.0 - alpha) / a0};
}

}  // namespace korvante
