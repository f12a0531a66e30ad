// The controls of either face played from the layout table: which control is under the mouse,
// double-clicks, presses, drag steps and wheel notches. A knob's drag accumulates its unrounded value
// (or, on a logarithmic knob, its fraction of the range) so that slow movements still reach the next
// step; the slider gets the value at the slider's resolution.
#include <algorithm>
#include <cmath>

#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "runtime/builtins.h"

namespace korvante {

using layout::Control;
using layout::Role;
using layout::Turn;

namespace {

// Two presses this close in time and place make a double-click.
constexpr double kDoubleClickSeconds = 0.35, kDoubleClickUnits = 6;

// Clamps into [lo, hi]; NaN gives lo, so a value from the host that is not a number still ends in
// range.
double clampValue(double x, double lo, double hi) noexcept { return x > lo ? std::min(x, hi) : lo; }

// The number of a slider's values: its steps from minimum to maximum, both included.
int valueCount(int slider) noexcept {
    const jsfx::SliderDescriptor& s = layout::slider(slider);
    return static_cast<int>(std::floor((s.maximum - s.minimum) / s.step + 0.5)) + 1;
}

// The slider's value rounded to a whole one, moved by `step` and wrapped into 0 .. count - 1, so a
// host-set 4.4 steps from 4.
double wrapped(double value, int step, int count) noexcept {
    const double whole = std::floor(value + 0.5);
    const long long k = std::isfinite(whole) ? static_cast<long long>(std::clamp(whole, -1e9, 1e9)) : 0;
    return static_cast<double>(((k + step) % count + count) % count);
}

}  // namespace

bool Panel::hit(const layout::Shape& shape) const noexcept { return shape.contains(lx.value, ly.value); }

void Panel::register_click() {
    t_now = jsfx::builtin::time_precise(p_);
    const bool dblClick = t_now.value - last_click.value < kDoubleClickSeconds &&
                          std::fabs(lx.value - last_lx.value) < kDoubleClickUnits &&
                          std::fabs(ly.value - last_ly.value) < kDoubleClickUnits;
    dbl = dblClick ? 1 : 0;
    last_click = t_now;
    last_lx = lx;
    last_ly = ly;
    drag = 0;
}

// The first control whose area holds the mouse; for the wheel only knobs and displays count, for
// presses everything but displays and indicators.
const Control* Panel::control_at(std::span<const Control> face, bool wheel) const noexcept {
    for (const Control& c : face) {
        const bool wanted = wheel ? c.role == Role::knob || c.role == Role::display
                                  : c.role != Role::display && c.role != Role::indicator;
        if (wanted && hit(c.hit)) return &c;
    }
    return nullptr;
}

const Control* Panel::hovered(std::span<const Control> face) const noexcept {
    for (const Control& c : face)
        if (hit(c.hover) || hit(c.hover2)) return &c;
    return nullptr;
}

const Control* Panel::dragged_control() const noexcept {
    const int d = static_cast<int>(drag.value);
    return layout::dragged(back_drag_active() ? layout::back() : layout::front(), d);
}

bool Panel::switch_on(const Control& sw) const noexcept { return layout::isOn(sw, slider_value(sw.slider)); }

// PITCH moves in whole semitones while STEP is on; every other knob at its slider's resolution.
bool Panel::knob_in_steps(const Control& knob) const noexcept {
    if (knob.slider == kPitch && jsfx::truth(slider_value(kStep))) return true;
    return layout::slider(knob.slider).step >= 1;
}

double Panel::knob_position(const Control& knob) const noexcept {
    const double value = slider_value(knob.slider);
    if (knob.turn != Turn::logarithmic) return value;
    const jsfx::SliderDescriptor& s = layout::slider(knob.slider);
    return std::log(value / s.minimum) / std::log(s.maximum / s.minimum);
}

// The slider value of a position, in range: whole units of the slider (logarithmic knobs: whole
// units of the value).
double Panel::knob_value(const Control& knob, double position) const noexcept {
    const jsfx::SliderDescriptor& s = layout::slider(knob.slider);
    if (knob.turn == Turn::logarithmic)
        return std::floor(s.minimum * std::pow(s.maximum / s.minimum, clampValue(position, 0, 1)) + 0.5);
    const double perUnit = knob_in_steps(knob) ? 1 : 1 / s.step;
    return std::floor(perUnit * position + 0.5) / perUnit;
}

// A press on a control. Only knobs know double-clicks: they return to the slider's default.
void Panel::press_control(const Control& c) {
    const int n = c.slider;
    switch (c.role) {
        case Role::knob:
            if (jsfx::truth(dbl.value)) {
                set_slider(n, layout::slider(n).defaultValue);
                slider_commit(n);
            } else {
                drag = c.drag;
                acc = knob_position(c);
            }
            return;
        case Role::toggle: {
            const bool wasOn = switch_on(c);
            set_slider(n, wasOn ? 0 : c.onValue);
            if (n == kStep && !wasOn) {
                // Now in Step: Pitch snaps to the nearest semitone.
                set_slider(kPitch, std::floor(slider_value(kPitch) + 0.5));
                slider_commit(kPitch);
            }
            slider_commit(n);
            if (n == kOn) foot_down = 1;
            return;
        }
        case Role::stepUp:
        case Role::stepDown:
        case Role::button: {
            const int count = valueCount(n);
            set_slider(n, wrapped(slider_value(n), c.role == Role::stepDown ? -1 : 1, count));
            slider_commit(n);
            // The held button, counted from KEY's.
            if (c.role == Role::button) bk_btn = n - kKey + 1;
            return;
        }
        case Role::cells: {
            const layout::Region& r = layout::backDisplay().cells;
            const double cell = std::floor((ly.value - r.y) / layout::backDisplay().row) * 2 +
                                (lx.value >= r.x + layout::backDisplay().cell ? 1 : 0);
            set_slider(n, std::min(static_cast<double>(valueCount(n) - 1), cell));
            slider_commit(n);
            return;
        }
        case Role::display:
        case Role::indicator: return;
    }
}

// One frame of a drag: right and up both increase. Every frame touches the slider, moved or not.
void Panel::drag_step(const Control& knob) {
    dv = ((lx.value - mx0.value) - (ly.value - my0.value)) * fine.value;
    mx0 = lx;
    my0 = ly;
    const jsfx::SliderDescriptor& s = layout::slider(knob.slider);
    const double lo = knob.turn == Turn::logarithmic ? 0 : s.minimum;
    const double hi = knob.turn == Turn::logarithmic ? 1 : s.maximum;
    acc = clampValue(acc.value + knob.dragGain * dv.value, lo, hi);
    set_slider(knob.slider, knob_value(knob, acc.value));
    slider_touch(knob.slider, false);
}

// The wheel over a control: a knob moves by notches (whole steps where it moves in steps, else by
// its notch, finer with Ctrl or Shift); a display steps its slider, wrapping.
void Panel::wheel_control(const Control& c) {
    const int n = c.slider;
    const double notches = wd.value;
    if (c.role == Role::display) {
        set_slider(n, wrapped(slider_value(n), notches > 0 ? 1 : -1, valueCount(n)));
    } else if (c.turn == Turn::logarithmic) {
        set_slider(n, knob_value(c, knob_position(c) + c.wheelNotch * notches * fine.value));
    } else {
        const jsfx::SliderDescriptor& s = layout::slider(n);
        const double value = slider_value(n);
        const double next = knob_in_steps(c) ? std::floor(value + 0.5) + notches
                                             : value + c.wheelNotch * notches * fine.value;
        set_slider(n, clampValue(next, s.minimum, s.maximum));
    }
    slider_commit(n);
}

}  // namespace korvante
