// The front face's controls played: presses, double-clicks, drags and the wheel.
#include <algorithm>
#include <cmath>

#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "runtime/builtins.h"

namespace korvante {

namespace {

// Two presses this close in time and place make a double-click.
constexpr double kDoubleClickSeconds = 0.35, kDoubleClickUnits = 6;

// The cut knobs turn on a logarithmic scale between these frequencies.
constexpr double kLowCutMin = 20, kLowCutMax = 500, kHighCutMin = 1500, kHighCutMax = 20000;

// Clamps into [lo, hi]; NaN gives lo, so a value from the host that is not a number still ends in
// range.
double clampValue(double x, double lo, double hi) noexcept { return x > lo ? std::min(x, hi) : lo; }

// Knob position 0..1 of a cut frequency and the whole-hertz frequency of a position.
double cutPosition(double hz, double lo, double hi) noexcept { return std::log(hz / lo) / std::log(hi / lo); }
double cutFrequency(double t, double lo, double hi) noexcept {
    return std::floor(lo * std::pow(hi / lo, clampValue(t, 0, 1)) + 0.5);
}

}  // namespace

void Panel::front_press() {
    t_now = jsfx::builtin::time_precise(p_);
    const bool dblClick = t_now.value - last_click.value < kDoubleClickSeconds &&
                          std::fabs(lx.value - last_lx.value) < kDoubleClickUnits &&
                          std::fabs(ly.value - last_ly.value) < kDoubleClickUnits;
    dbl = dblClick ? 1 : 0;
    last_click = t_now;
    last_lx = lx;
    last_ly = ly;
    drag = 0;

    const bool step = jsfx::truth(slider_value(kStep));
    if (hit_circle(254.5, 311, 56)) {
        if (dblClick) {
            set_slider(kPitch, 0);
            slider_commit(kPitch);
        } else {
            drag = kDragPitch;
            acc = slider_value(kPitch);
        }
    } else if (hit_circle(254.5, 481, 34)) {
        if (dblClick) {
            set_slider(kOctave, 0);
            slider_commit(kOctave);
        } else {
            drag = kDragOctave;
            acc = slider_value(kOctave);
        }
    } else if (std::fabs(ly.value - 397) < 14 && 186 < lx.value && lx.value < 326) {
        set_slider(kStep, step ? 0 : 1);
        if (!step) {
            // Now in Step: Pitch snaps to the nearest semitone.
            set_slider(kPitch, std::floor(slider_value(kPitch) + 0.5));
            slider_commit(kPitch);
        }
        slider_commit(kStep);
    } else if (std::fabs(lx.value - 159.5) < 28 && 436 < ly.value && ly.value < 530) {
        set_slider(kMode, jsfx::truth(slider_value(kMode)) ? 0 : 1);
        slider_commit(kMode);
    } else if (std::fabs(lx.value - 354.5) < 30 && 436 < ly.value && ly.value < 530) {
        // PLAY is Engine 0, MIX is 3; Engines 1 and 2 show as PLAY and switch to MIX.
        set_slider(kEngine, slider_value(kEngine) != 3 ? 3 : 0);
        slider_commit(kEngine);
    } else if (hit_circle(156, 609, 26)) {
        if (dblClick) {
            set_slider(kLowCut, kLowCutMin);
            slider_commit(kLowCut);
        } else {
            drag = kDragLowCut;
            acc = cutPosition(slider_value(kLowCut), kLowCutMin, kLowCutMax);
        }
    } else if (hit_circle(357.5, 609, 26)) {
        if (dblClick) {
            set_slider(kHighCut, kHighCutMax);
            slider_commit(kHighCut);
        } else {
            drag = kDragHighCut;
            acc = cutPosition(slider_value(kHighCut), kHighCutMin, kHighCutMax);
        }
    } else if (hit_circle(255.5, 618, 40)) {
        set_slider(kOn, jsfx::truth(slider_value(kOn)) ? 0 : 1);
        slider_commit(kOn);
        foot_down = 1;
    }
    mx0 = lx;
    my0 = ly;
}

// Right and up both increase; the accumulator keeps the unrounded value so that slow movements
// still reach the next step. Every frame of a drag touches its slider, moved or not.
void Panel::front_drag() {
    dv = ((lx.value - mx0.value) - (ly.value - my0.value)) * fine.value;
    mx0 = lx;
    my0 = ly;
    switch (static_cast<int>(drag.value)) {
        case kDragPitch:
            acc = clampValue(acc.value + 0.07 * dv.value, -15, 15);
            set_slider(kPitch, jsfx::truth(slider_value(kStep)) ? std::floor(acc.value + 0.5)
                                                                : std::floor(100 * acc.value + 0.5) / 100);
            break;
        case kDragOctave:
            acc = clampValue(acc.value + 0.9 * dv.value, -100, 100);
            set_slider(kOctave, std::floor(10 * acc.value + 0.5) / 10);
            break;
        case kDragLowCut:
            acc = clampValue(acc.value + 0.006 * dv.value, 0, 1);
            set_slider(kLowCut, cutFrequency(acc.value, kLowCutMin, kLowCutMax));
            break;
        case kDragHighCut:
            acc = clampValue(acc.value + 0.006 * dv.value, 0, 1);
            set_slider(kHighCut, cutFrequency(acc.value, kHighCutMin, kHighCutMax));
            break;
        default: return;
    }
    slider_touch(dragged_slider(), false);
}

int Panel::dragged_slider() const noexcept {
    switch (static_cast<int>(drag.value)) {
        case kDragPitch: return kPitch;
        case kDragOctave: return kOctave;
        case kDragLowCut: return kLowCut;
        case kDragHighCut: return kHighCut;
        default: return 0;
    }
}

void Panel::front_release() {
    slider_touch(dragged_slider(), true);
    drag = 0;
}

// The wheel is consumed wherever the mouse is; the control under it changes by notches, fractions
// of a notch as they come.
void Panel::front_wheel() {
    wd = p_.b.mouse_wheel.value / 120;
    p_.b.mouse_wheel = 0;
    const double notches = wd.value;
    if (hit_circle(254.5, 311, 56)) {
        const double pitch = slider_value(kPitch);
        const double next = jsfx::truth(slider_value(kStep)) ? std::floor(pitch + 0.5) + notches
                                                             : pitch + 0.1 * notches * fine.value;
        set_slider(kPitch, clampValue(next, -15, 15));
        slider_commit(kPitch);
    } else if (hit_circle(254.5, 481, 34)) {
        set_slider(kOctave, clampValue(slider_value(kOctave) + 5 * notches * fine.value, -100, 100));
        slider_commit(kOctave);
    } else if (hit_circle(156, 609, 26)) {
        const double t = cutPosition(slider_value(kLowCut), kLowCutMin, kLowCutMax) + 0.04 * notches * fine.value;
        set_slider(kLowCut, cutFrequency(t, kLowCutMin, kLowCutMax));
        slider_commit(kLowCut);
    } else if (hit_circle(357.5, 609, 26)) {
        const double t = cutPosition(slider_value(kHighCut), kHighCutMin, kHighCutMax) + 0.04 * notches * fine.value;
        set_slider(kHighCut, cutFrequency(t, kHighCutMin, kHighCutMax));
        slider_commit(kHighCut);
    }
}

}  // namespace korvante
