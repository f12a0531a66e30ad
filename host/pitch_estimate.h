#pragma once
// The fundamental of a steady stretch of audio: low-passed at 1 kHz, then the normalised difference
// function with parabolic refinement (the method guitar tuners use).
#include <optional>
#include <span>
#include <string>

namespace korvante::host {

// Hz, or nothing when no clear period between 40 Hz and 2 kHz is found.
std::optional<double> estimatePitch(std::span<const double> samples, double sampleRate);
// "E2 +3 c" for a frequency.
std::string noteName(double frequency);

}  // namespace korvante::host
