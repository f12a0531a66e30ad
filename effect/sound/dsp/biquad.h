#pragma once
// One step of a biquad section in transposed direct form II.
#include "effect/sound/dsp/biquad_design.h"
#include "effect/sound/slots.h"

namespace korvante {

// The states are stored through the store rule; the output is a temporary that goes on to the next
// section or into a stored result.
inline double biquadStep(const BiquadCoefficients& c, const Slots& state, double x) noexcept {
    const double y = c.b0 * x + state[0];
    state[0] = c.b1 * x - c.a1 * y + state[1];
    state[1] = c.b2 * x - c.a2 * y;
    return y;
}

}  // namespace korvante
