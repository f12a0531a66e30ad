#include "effect/panel/layout.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "effect/program/sliders.h"
#include "runtime/number.h"

namespace korvante::layout {

namespace {

// --- Front face -------------------------------------------------------------------------------------

constexpr Point kPitchAt{254.5, 311}, kOctaveAt{254.5, 481}, kLowCutAt{156, 609}, kHighCutAt{357.5, 609};
constexpr Point kFootswitchAt{255.5, 618};

// Knobs turn ±140°.
constexpr double kFrontSweep = 280;

constexpr Control kFront[] = {
    {.name = "PITCH", .role = Role::knob, .slider = kPitch, .centre = kPitchAt,
     .hit = Shape::circle(kPitchAt, 56), .hover = Shape::circle(kPitchAt, 66), .hint = kHintPitch,
     .drag = 1, .turn = Turn::linear, .sweep = kFrontSweep, .dragGain = 0.07, .wheelNotch = 0.1,
     .sprite = {0, 400, 172, 172}},
    {.name = "OCTAVE", .role = Role::knob, .slider = kOctave, .centre = kOctaveAt,
     .hit = Shape::circle(kOctaveAt, 34), .hover = Shape::circle(kOctaveAt, 44), .hint = kHintOctave,
     .drag = 2, .turn = Turn::linear, .sweep = kFrontSweep, .dragGain = 0.9, .wheelNotch = 5,
     .sprite = {172, 400, 116, 116}},
    {.name = "STEP/FREE", .role = Role::toggle, .slider = kStep, .centre = {266.5, 397},
     .hit = Shape::open(186, 383, 326, 411), .hover = Shape::open(186, 383, 326, 411), .hint = kHintStepFree,
     .sprite = {520, 0, 62, 48}, .centreOn = {242.5, 397}, .spriteOn = {520, 0, 62, 48}},
    {.name = "TUNE/OCT", .role = Role::toggle, .slider = kMode, .centre = {159.5, 483.5},
     .hit = Shape::open(131.5, 436, 187.5, 530), .hover = Shape::open(125.5, 432, 193.5, 532),
     .hint = kHintTuneOct, .sprite = {256, 0, 128, 128}, .centreOn = {159.5, 483.5},
     .spriteOn = {384, 0, 128, 128}},
    // PLAY is Engine 0 and MIX Engine 3; the other engines show as PLAY.
    {.name = "PLAY/MIX", .role = Role::toggle, .slider = kEngine, .centre = {354.5, 483.5},
     .hit = Shape::open(324.5, 436, 384.5, 530), .hover = Shape::open(318.5, 432, 390.5, 532),
     .hint = kHintPlayMix, .sprite = {256, 600, 128, 128}, .onValue = 3, .centreOn = {354.5, 483.5},
     .spriteOn = {384, 600, 128, 128}},
    {.name = "LOW CUT", .role = Role::knob, .slider = kLowCut, .centre = kLowCutAt,
     .hit = Shape::circle(kLowCutAt, 26), .hover = Shape::circle(kLowCutAt, 34),
     .hover2 = Shape::rect(130, 556, 52, 20), .hint = kHintLowCut, .drag = 7, .turn = Turn::logarithmic,
     .sweep = kFrontSweep, .dragGain = 0.006, .wheelNotch = 0.04, .sprite = {288, 400, 82, 82}},
    {.name = "HIGH CUT", .role = Role::knob, .slider = kHighCut, .centre = kHighCutAt,
     .hit = Shape::circle(kHighCutAt, 26), .hover = Shape::circle(kHighCutAt, 34),
     .hover2 = Shape::rect(332, 556, 52, 20), .hint = kHintHighCut, .drag = 8, .turn = Turn::logarithmic,
     .sweep = kFrontSweep, .dragGain = 0.006, .wheelNotch = 0.04, .sprite = {370, 400, 82, 82}},
    // The effect-on overlay is the footswitch's "on" picture; the pressed caps are drawn beside it.
    {.name = "FOOTSWITCH", .role = Role::toggle, .slider = kOn, .centre = kFootswitchAt,
     .hit = Shape::circle(kFootswitchAt, 40), .hover = Shape::circle(kFootswitchAt, 44), .hint = kHintFootswitch,
     .centreOn = kFootswitchAt, .spriteOn = {0, 0, 200, 200}},
    {.name = "TUNER", .role = Role::indicator, .slider = 0, .centre = {257, 206},
     .hover = Shape::rect(129, 176, 256, 60), .hint = kHintTuner},
};

// --- Back cover ------------------------------------------------------------------------------------

constexpr Point kMixAt{254.62, 328.385}, kVoice1At{165.775, 478.78}, kVoice2At{226.915, 478.68},
    kVoice3At{286.69, 478.9}, kDryWetAt{346.55, 479.585};
constexpr Point kKeyButtonAt{348.85, 206.63}, kScaleButtonAt{349.12, 247.93};

// Knobs turn ±135°.
constexpr double kBackSweep = 270;

constexpr Control voice(const char* name, int slider, Point c, int drag, Region sprite) {
    return {.name = name, .role = Role::knob, .slider = slider, .centre = c, .hit = Shape::circle(c, 20),
            .hover = Shape::circle(c, 20), .hint = kHintVoices, .drag = drag, .turn = Turn::linear,
            .sweep = kBackSweep, .dragGain = 0.1, .wheelNotch = 1, .sprite = sprite};
}

constexpr Control kBack[] = {
    {.name = "MIX", .role = Role::knob, .slider = kMix, .centre = kMixAt, .hit = Shape::circle(kMixAt, 34),
     .hover = Shape::circle(kMixAt, 34), .hint = kHintMix, .drag = 20, .turn = Turn::linear, .sweep = kBackSweep,
     .dragGain = 0.6, .wheelNotch = 5, .sprite = {0, 0, 116, 116}},
    voice("V1", kVoice1, kVoice1At, 21, {128, 0, 52, 52}),
    voice("V2", kVoice2, kVoice2At, 22, {188, 0, 52, 52}),
    voice("V3", kVoice3, kVoice3At, 23, {248, 0, 52, 52}),
    {.name = "DRY/WET", .role = Role::knob, .slider = kHarmonyMix, .centre = kDryWetAt,
     .hit = Shape::circle(kDryWetAt, 20), .hover = Shape::circle(kDryWetAt, 20), .hint = kHintDryWet, .drag = 24,
     .turn = Turn::linear, .sweep = kBackSweep, .dragGain = 0.6, .wheelNotch = 5, .sprite = {308, 0, 52, 52}},
    {.name = "HARMONY", .role = Role::toggle, .slider = kHarmony, .centre = {247.98, 404.645},
     .hit = Shape::rect(228, 388, 57, 34), .hover = Shape::rect(228, 388, 57, 34), .hint = kHintHarmony,
     .sprite = {376, 0, 47, 50}, .centreOn = {263.435, 404.645}, .spriteOn = {376, 0, 47, 50}},
    {.name = "SPREAD", .role = Role::toggle, .slider = kSpread, .centre = {319.055, 584.84},
     .hit = Shape::rect(297, 572, 53, 27), .hover = Shape::rect(297, 572, 53, 27), .hint = kHintSpread,
     .sprite = {376, 64, 55, 39}, .centreOn = {325.365, 584.84}, .spriteOn = {376, 64, 55, 39}},
    {.name = "KEY UP", .role = Role::stepUp, .slider = kKey, .centre = {184, 193},
     .hit = Shape::rect(174, 186, 20, 14), .hint = kHintKey},
    {.name = "KEY DOWN", .role = Role::stepDown, .slider = kKey, .centre = {184, 241},
     .hit = Shape::rect(174, 234, 20, 14), .hint = kHintKey},
    {.name = "SCALE CELLS", .role = Role::cells, .slider = kScale, .centre = {266, 217},
     .hit = Shape::rect(212, 185, 108, 64), .hint = kHintScale},
    {.name = "KEY BUTTON", .role = Role::button, .slider = kKey, .centre = kKeyButtonAt,
     .hit = Shape::circle(kKeyButtonAt, 16), .hover = Shape::circle(kKeyButtonAt, 16), .hint = kHintKey},
    {.name = "SCALE BUTTON", .role = Role::button, .slider = kScale, .centre = kScaleButtonAt,
     .hit = Shape::circle(kScaleButtonAt, 16), .hover = Shape::circle(kScaleButtonAt, 16), .hint = kHintScale},
    // The wheel over the display's KEY half or SCALE half steps them.
    {.name = "KEY DISPLAY", .role = Role::display, .slider = kKey, .centre = {190, 218.5},
     .hit = Shape::rect(170, 179, 40, 79), .hover = Shape::rect(170, 179, 40, 79), .hint = kHintKey},
    {.name = "SCALE DISPLAY", .role = Role::display, .slider = kScale, .centre = {266, 218.5},
     .hit = Shape::rect(210, 179, 112, 79), .hover = Shape::rect(210, 179, 112, 79), .hint = kHintScale},
    {.name = "LOCK", .role = Role::indicator, .slider = 0, .centre = kLockLight,
     .hover = Shape::circle(kLockLight, 14), .hint = kHintHarmony},
};

constexpr Shape kOpenTargets[] = {
    Shape::rect(48, 180, 70, 70),     // IN jack
    Shape::rect(396, 180, 70, 70),    // OUT jack
    Shape::rect(346, 650, 46, 19),    // OPEN / CLOSE
    Shape::circle(120, 135, 9),       // the front's corner screws
    Shape::circle(395, 135, 9),
    Shape::circle(112, 657, 9),
    Shape::circle(398, 657, 9),
};

constexpr Shape kBackScrews[] = {
    Shape::circle(119.35, 138, 10),
    Shape::circle(394.15, 137, 10),
    Shape::circle(112.35, 659, 10),
    Shape::circle(400, 659, 10),
};

constexpr BackDisplay kBackDisplay{
    .cells = {212, 185, 108, 64},
    .cell = 54,
    .row = 16,
    .keyLetter = {178, 209.5},
    .keySharp = {194.5, 209.5},
    .upArrow = {{177.5, 198.5}, {190.5, 198.5}, {184, 190.5}},
    .downArrow = {{177.5, 238.5}, {190.5, 238.5}, {184, 246.5}},
    .dividerX = 210,
    .dividerTop = 187,
    .dividerHeight = 63,
    .dragText = {246.5, 212},
};

static_assert(std::size(kFront) == static_cast<std::size_t>(Front::count));
static_assert(std::size(kBack) == static_cast<std::size_t>(Back::count));

}  // namespace

std::span<const Control> front() noexcept { return kFront; }
std::span<const Control> back() noexcept { return kBack; }
const Control& control(Front row) noexcept { return kFront[static_cast<int>(row)]; }
const Control& control(Back row) noexcept { return kBack[static_cast<int>(row)]; }

const Control* find(const char* name) noexcept {
    for (const std::span<const Control> face : {front(), back()})
        for (const Control& c : face)
            if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

const Control* dragged(std::span<const Control> face, int drag) noexcept {
    if (drag == 0) return nullptr;
    for (const Control& c : face)
        if (c.drag == drag) return &c;
    return nullptr;
}

const jsfx::SliderDescriptor& slider(int n) noexcept { return descriptor().sliders[n - 1]; }

double knobAngle(const Control& knob, double value) noexcept {
    const jsfx::SliderDescriptor& s = slider(knob.slider);
    if (knob.turn == Turn::logarithmic)
        return std::log(value / s.minimum) / std::log(s.maximum / s.minimum) * knob.sweep - knob.sweep / 2;
    if (s.minimum == -s.maximum) return value * (knob.sweep / 2) / s.maximum;
    return (value - s.minimum) * knob.sweep / (s.maximum - s.minimum) - knob.sweep / 2;
}

bool isOn(const Control& sw, double value) noexcept {
    return sw.onValue == 1 ? jsfx::truth(value) : std::fabs(value - sw.onValue) < jsfx::kTruthEpsilon;
}

std::span<const Shape> openTargets() noexcept { return kOpenTargets; }
std::span<const Shape> backScrews() noexcept { return kBackScrews; }
const BackDisplay& backDisplay() noexcept { return kBackDisplay; }

}  // namespace korvante::layout
