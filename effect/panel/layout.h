#pragma once
// Where the controls of the panel's two faces lie and how they move: one table per face, read by the
// drawing, the hit tests, the hover and the tests alike. Positions are panel units (512 x 768);
// sprite regions are source pixels of the face's sprite sheet. Slider ranges and defaults come from
// the slider table, never from here.
//
// The artwork generator (resources/skin/layout.py) places the same parts; a test holds the two
// together.
#include <span>

#include "runtime/program.h"

namespace korvante::layout {

// Help ids: which text the help strip shows.
enum Hint : int {
    kHintPitch = 0,
    kHintStepFree = 1,
    kHintTuneOct = 2,
    kHintOctave = 3,
    kHintPlayMix = 4,
    kHintLowCut = 5,
    kHintHighCut = 6,
    kHintFootswitch = 7,
    kHintTuner = 8,
    kHintName = 9,
    kHintOpen = 10,
    kHintClose = 11,
    kHintMix = 12,
    kHintHarmony = 13,
    kHintKey = 14,
    kHintScale = 15,
    kHintVoices = 16,
    kHintDryWet = 17,
    kHintSpread = 18,
    kHintBackCover = 19,
    kHintAB = 130,
    kHintCopy = 131,
    kHintPresetField = 132,
    kHintSave = 133,
    kHintHelpButton = 135,
};

struct Point {
    double x, y;
};

// A source rectangle of a sprite sheet.
struct Region {
    double x, y, w, h;
};

// An area of the panel. A rectangle holds its top and left edges and not the others; an open box
// holds none of its edges; a circle not its rim.
struct Shape {
    enum class Kind { none, circle, rect, open };
    Kind kind = Kind::none;
    double a = 0, b = 0, c = 0, d = 0;

    static constexpr Shape circle(double cx, double cy, double r) noexcept { return {Kind::circle, cx, cy, r, 0}; }
    static constexpr Shape circle(Point centre, double r) noexcept { return circle(centre.x, centre.y, r); }
    static constexpr Shape rect(double x, double y, double w, double h) noexcept { return {Kind::rect, x, y, w, h}; }
    static constexpr Shape open(double left, double top, double right, double bottom) noexcept {
        return {Kind::open, left, top, right, bottom};
    }

    constexpr bool contains(double x, double y) const noexcept {
        switch (kind) {
            case Kind::circle: {
                const double dx = x - a, dy = y - b;
                return dx * dx + dy * dy < c * c;
            }
            case Kind::rect: return a <= x && x < a + c && b <= y && y < b + d;
            case Kind::open: return a < x && x < c && b < y && y < d;
            case Kind::none: break;
        }
        return false;
    }
};

// What a press on a control does.
enum class Role {
    knob,      // double-click: the slider's default; press: a drag; wheel: notches
    toggle,    // a press switches it over
    stepUp,    // a press steps its slider up by one, wrapping
    stepDown,  // ... down by one, wrapping
    button,    // a round button: steps its slider up by one, wrapping, and shows held
    cells,     // a press picks the cell under the mouse
    display,   // the wheel steps its slider; presses do nothing
    indicator, // hover only
};

// How a knob's sprite turns: linearly over the slider's range, or over the logarithm of its range
// (the cut filters). `sweep` is the whole turn in degrees, centred on the pointer straight up.
enum class Turn { none, linear, logarithmic };

struct Control {
    const char* name;
    Role role;
    int slider;           // the slider it shows and changes; 0 for none
    Point centre;         // knob centre; a switch's lever when off
    Shape hit{};              // presses, and the wheel over knobs and displays
    Shape hover{}, hover2{};  // where the help line names it (either)
    int hint = 0;             // help id
    // Knobs.
    int drag = 0;                // value of `drag` while it turns
    Turn turn = Turn::none;
    double sweep = 0;
    double dragGain = 0;         // slider units (logarithmic: range fractions) per unit of movement
    double wheelNotch = 0;       // change per wheel notch, before the fine factor
    Region sprite{};             // knob: its sheet region; switch: the off picture
    // Switches: on at `onValue` (a 0/1 switch whenever its slider is true), the lever and picture
    // when on.
    double onValue = 1;
    Point centreOn{};
    Region spriteOn{};
};

// A switch's state as the panel shows and toggles it.
bool isOn(const Control& sw, double value) noexcept;

// The front face and the back cover, in the order presses are tried (no two hit areas overlap).
std::span<const Control> front() noexcept;
std::span<const Control> back() noexcept;

// Rows of the two tables, in their order.
enum class Front { pitch, octave, stepFree, tuneOct, playMix, lowCut, highCut, footswitch, tuner, count };
enum class Back {
    mix, voice1, voice2, voice3, dryWet, harmony, spread, keyUp, keyDown, scaleCells, keyButton, scaleButton,
    keyDisplay, scaleDisplay, lock, count
};
const Control& control(Front row) noexcept;
const Control& control(Back row) noexcept;

// A control by name ("PITCH", "V1", ...); the first of the front's, then the back's; nullptr when
// there is none.
const Control* find(const char* name) noexcept;

// The control of the given face whose drag has this number; nullptr when none.
const Control* dragged(std::span<const Control> face, int drag) noexcept;

// The slider's row of the slider table (n from 1 to the count).
const jsfx::SliderDescriptor& slider(int n) noexcept;

// The angle in degrees at which a knob draws the given value: its range mapped on the sweep, 0 at
// the middle. Symmetric ranges map as value * (sweep / 2) / maximum.
double knobAngle(const Control& knob, double value) noexcept;

// The open and close targets of the back cover: the two jacks, the label under the footswitch (OPEN
// or CLOSE) and the front's four corner screws; with the cover open also the back's screws.
std::span<const Shape> openTargets() noexcept;
std::span<const Shape> backScrews() noexcept;

// The back's dot-matrix display: the scale cells (two columns of `cell` width, four rows of `row`
// height from the top left of `cells`) and the KEY arrows.
struct BackDisplay {
    Region cells;
    double cell, row;
    Point keyLetter, keySharp;
    Point upArrow[3], downArrow[3];
    double dividerX, dividerTop, dividerHeight;
    Point dragText;  // centre of the one line shown while a back knob turns
};
const BackDisplay& backDisplay() noexcept;

// What the bars and the engraved title take, on either face: the top bar's height in overlay units,
// the "?" button, the title letters (a press opens the About box) and the help strip's top.
inline constexpr double kTopBarUnits = 34;
inline constexpr Shape kHelpButton = Shape::circle(24, 740, 17);
inline constexpr Shape kTitle = Shape::rect(140, 140, 232, 28);
inline constexpr double kHelpStripTop = 712;

// The harmonizer's LOCK light on the back.
inline constexpr Point kLockLight{180.44, 576.07};

}  // namespace korvante::layout
