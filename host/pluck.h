#pragma once
// A synthetic plucked string (Karplus-Strong): a burst of noise circulating in a damped delay line.
#include <cstdint>
#include <vector>

namespace korvante::host {

struct PluckedNote {
    double frequency;  // Hz
    double seconds;    // duration
};

// Renders the notes one after another at `sampleRate`, scaled to the given peak.
std::vector<double> pluckRiff(const std::vector<PluckedNote>& notes, double sampleRate, double peak = 0.5,
                              std::uint32_t seed = 1);

}  // namespace korvante::host
