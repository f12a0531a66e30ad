#pragma once
// The effect's eighteen sliders and its descriptor: the one table that the host parameters, the
// panel and the sound all read.
#include "runtime/program.h"

namespace korvante {

// Slider numbers, as the host sees them (parameter ids).
enum Slider : int {
    kPitch = 1,
    kStep,
    kMode,
    kOctave,
    kEngine,
    kOn,
    kLowCut,
    kHighCut,
    kMix,
    kHarmony,
    kKey,
    kScale,
    kVoice1,
    kVoice2,
    kVoice3,
    kHarmonyLevel,
    kSpread,
    kHarmonyMix,
};
inline constexpr int kSliderCount = 18;

const jsfx::ProgramDescriptor& descriptor();

}  // namespace korvante
