#pragma once
// The 32 factory presets: names and settings, in the order of their numbers. The panel copies them
// into its factory tables in program memory; the command line and the hosts' program list read them
// from here.
#include <array>
#include <optional>
#include <string_view>

namespace korvante {

struct FactoryPreset {
    std::string_view name;
    // Sliders 1 to 17 (slider 6, On, is 1 in every record and never applied).
    double pitch, step, mode, octave, engine, lowCut, highCut;
    double mix, harmony, key, scale, voice1, voice2, voice3, level, spread;
};

inline constexpr int kFactoryPresetCount = 32;
// Categories of the menu: Default (preset 0) stands alone; then Factory, Harmonizer, Split.
inline constexpr int kFactoryCategoryFirst[4] = {0, 1, 12, 24};
inline constexpr int kFactoryCategorySize[4] = {1, 11, 12, 8};

const std::array<FactoryPreset, kFactoryPresetCount>& factoryPresets() noexcept;

// The number of the factory preset called `name` (ASCII case ignored), if any.
std::optional<int> findFactoryPreset(std::string_view name) noexcept;

}  // namespace korvante
