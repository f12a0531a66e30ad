#include "effect/panel/factory_presets.h"

#include <algorithm>
#include <cctype>

namespace korvante {

namespace {

// Keys: C = 0 ... B = 11. Scales: 0 Major, 1 Minor, 2 Harmonic minor, 3 Dorian, 4 Phrygian,
// 5 Mixolydian, 6 Minor pentatonic, 7 Blues.
constexpr double C = 0, D = 2, E = 4, G = 7, A = 9;
constexpr double Major = 0, Minor = 1, HarmonicMinor = 2, Dorian = 3, Phrygian = 4, Mixolydian = 5,
                 MinorPentatonic = 6, Blues = 7;

// A tuning or octave setting: the harmonizer at its defaults.
constexpr FactoryPreset tuning(std::string_view name, double pitch, double mode, double octave, double engine,
                               double highCut) {
    return {name, pitch, 1, mode, octave, engine, 20, highCut, 100, 0, E, Major, 4, 7, 0, -6, 1};
}
// A harmonizer setting on the unshifted (or retuned) guitar.
constexpr FactoryPreset harmony(std::string_view name, double pitch, double key, double scale, double v1, double v2,
                                double v3, double level, double spread) {
    return {name, pitch, 1, 0, 0, 0, 20, 20000, 100, 1, key, scale, v1, v2, v3, level, spread};
}

constexpr std::array<FactoryPreset, kFactoryPresetCount> kPresets = {{
    tuning("Default", 0, 0, 0, 0, 20000),
    tuning("Eb Standard", -1, 0, 0, 0, 20000),
    tuning("D Standard", -2, 0, 0, 0, 20000),
    tuning("C# Standard", -3, 0, 0, 0, 20000),
    tuning("C Standard", -4, 0, 0, 0, 20000),
    tuning("B Standard", -5, 0, 0, 0, 20000),
    tuning("A Standard", -7, 0, 0, 0, 20000),
    tuning("Octave Down", -12, 0, 0, 0, 20000),
    tuning("Sub Octave", 0, 1, -50, 0, 20000),
    tuning("Octave Up", 0, 1, 50, 0, 20000),
    tuning("Bass", 0, 1, -100, 0, 4000),
    tuning("B Standard Mix", -5, 0, 0, 3, 20000),
    harmony("Twin Lead E Minor", 0, E, Minor, 4, 0, 0, -2, 1),
    harmony("Twin Lead A Minor", 0, A, Minor, 4, 0, 0, -2, 1),
    harmony("Twin Lead D Drop", -2, D, Minor, 4, 0, 0, -2, 1),
    harmony("Thirds Up E Major", 0, E, Major, 4, 0, 0, -4, 0),
    harmony("Sixths Below G", 0, G, Major, -9, 0, 0, -4, 0),
    harmony("Triad E Major", 0, E, Major, 4, 7, 0, -6, 1),
    harmony("Choir C Major", 0, C, Major, 4, 7, 12, -8, 1),
    harmony("Phrygian E", 0, E, Phrygian, 4, 7, 0, -5, 1),
    harmony("Neo-Classic A", 0, A, HarmonicMinor, 4, 9, 0, -5, 1),
    harmony("Fifths Octave E", 0, E, Mixolydian, 7, 12, 0, -5, 1),
    harmony("Quartal E Pent", 0, E, MinorPentatonic, 5, 10, 0, -6, 1),
    harmony("Blues Fourths A", 0, A, Blues, 5, 0, 0, -5, 0),
    harmony("Wide Octaves", 0, E, Minor, 12, -12, 0, -6, 1),
    harmony("Wide Octaves Drop", -2, D, Minor, 12, -12, 0, -6, 1),
    harmony("Wide Fifths", 0, E, Minor, 7, -5, 0, -6, 1),
    harmony("Wide Thirds", 0, E, Minor, 4, -9, 0, -5, 1),
    harmony("Wide Sixths A", 0, A, Minor, 9, -4, 0, -5, 1),
    harmony("Low Wall E", 0, E, Phrygian, -12, -5, 0, -5, 1),
    harmony("Shimmer G", 0, G, Major, 12, 7, 4, -9, 1),
    harmony("Wide Dorian E", 0, E, Dorian, 4, 7, -12, -7, 1),
}};

bool sameIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::array<FactoryPreset, kFactoryPresetCount>& factoryPresets() noexcept { return kPresets; }

std::optional<int> findFactoryPreset(std::string_view name) noexcept {
    for (int k = 0; k < kFactoryPresetCount; ++k)
        if (sameIgnoringCase(kPresets[static_cast<std::size_t>(k)].name, name)) return k;
    return std::nullopt;
}

}  // namespace korvante
