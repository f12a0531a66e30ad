#include "effect/program/sliders.h"

#include "effect/program/memory_map.h"

namespace korvante {

namespace {

constexpr jsfx::SliderDescriptor slider(int index, const char* title, double def, double min, double max,
                                        double step, const char* items = nullptr) {
    return {.index = index,
            .name = "",
            .defaultValue = def,
            .minimum = min,
            .maximum = max,
            .step = step,
            .shape = "",
            .items = items,
            .title = title,
            .flags = 1};
}

constexpr jsfx::SliderDescriptor kSliders[kSliderCount] = {
    slider(kPitch, "Pitch (semitones)", 0, -15, 15, 0.01),
    slider(kStep, "Step", 1, 0, 1, 1, "Free\tStep"),
    slider(kMode, "Mode", 0, 0, 1, 1, "Tune\tOct"),
    slider(kOctave, "Octave (%)", 0, -100, 100, 0.1),
    slider(kEngine, "Engine", 0, 0, 3, 1, "LD\tLD0\tPG\tStudio"),
    slider(kOn, "On", 1, 0, 1, 1, "Off\tOn"),
    slider(kLowCut, "Low cut (Hz)", 20, 20, 500, 1),
    slider(kHighCut, "High cut (Hz)", 20000, 1500, 20000, 1),
    slider(kMix, "Mix (%)", 100, 0, 100, 0.1),
    slider(kHarmony, "Harmony", 0, 0, 1, 1, "Off\tOn"),
    slider(kKey, "Key", 4, 0, 11, 1, "C\tC#\tD\tD#\tE\tF\tF#\tG\tG#\tA\tA#\tB"),
    slider(kScale, "Scale", 0, 0, 7, 1,
           "Major\tMinor\tHarmonic minor\tDorian\tPhrygian\tMixolydian\tMinor pentatonic\tBlues"),
    slider(kVoice1, "Voice 1 (semitones)", 4, -12, 12, 1),
    slider(kVoice2, "Voice 2 (semitones)", 7, -12, 12, 1),
    slider(kVoice3, "Voice 3 (semitones)", 0, -12, 12, 1),
    slider(kHarmonyLevel, "Harmony level (dB)", -6, -24, 6, 0.1),
    slider(kSpread, "Spread", 1, 0, 1, 1, "Off\tOn"),
    slider(kHarmonyMix, "Harmony Dry/Wet (%)", 50, 0, 100, 0.1),
};

constexpr jsfx::ProgramDescriptor kDescriptor = {
    .description = "KORVANTE (by Ostrel)",
    .inputChannels = 2,
    .outputChannels = 2,
    .gfxWidth = 460,
    .gfxHeight = 690,
    .gfxRate = 60,
    .sliders = kSliders,
    .sliderCount = kSliderCount,
    .hasSerializeSection = true,
    .gmemName = "KORVANTE_NamedV1",
    .memorySize = map::kMemorySize,
    .midiInput = false,
    .midiOutput = false,
};

}  // namespace

const jsfx::ProgramDescriptor& descriptor() { return kDescriptor; }

}  // namespace korvante
