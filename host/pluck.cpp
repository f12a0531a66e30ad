#include "host/pluck.h"

#include <algorithm>
#include <cmath>

namespace korvante::host {

std::vector<double> pluckRiff(const std::vector<PluckedNote>& notes, double sampleRate, double peak, std::uint32_t seed) {
    std::vector<double> out;
    std::uint32_t state = seed ? seed : 1;
    auto noise = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    };
    for (const auto& note : notes) {
        // The loop delay sets the pitch: the averaging filter adds half a sample, and a first-order
        // all-pass tunes the fractional rest so the note sounds at its frequency.
        const double period = sampleRate / note.frequency;
        const auto length = static_cast<std::size_t>(std::floor(period - 0.5));
        const double fraction = period - 0.5 - static_cast<double>(length);
        const double allpass = (1.0 - fraction) / (1.0 + fraction);
        std::vector<double> line(length);
        for (auto& v : line) v = noise();
        double previous = 0, allpassIn = 0, allpassOut = 0;
        const auto frames = static_cast<std::size_t>(note.seconds * sampleRate);
        std::size_t pos = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double x = line[pos];
            const double averaged = 0.996 * 0.5 * (x + previous);
            previous = x;
            allpassOut = allpass * (averaged - allpassOut) + allpassIn;
            allpassIn = averaged;
            line[pos] = allpassOut;
            pos = (pos + 1) % length;
            out.push_back(x);
        }
    }
    double largest = 1e-9;
    for (double v : out) largest = std::max(largest, std::fabs(v));
    for (auto& v : out) v *= peak / largest;
    return out;
}

}  // namespace korvante::host
