#pragma once
// The panel in a 1024 x 768 window driven like a hand on the pedal: presses, drags and wheel notches
// at panel coordinates, and the sliders the interface touched.
#include <cstdint>

#include "tests/panel/panel_rig.h"

namespace korvante::test {

// The panel in a 1024 x 768 window: one panel unit is one pixel and the panel starts 256 pixels in,
// so positions and movements below are exact panel coordinates.
class Pedal {
public:
    Pedal() : rig(1024, 768) {
        rig.driver.frame();
        next();
    }

    // Between cases of a table: no modifier held, the last click long ago, no marks.
    Pedal& next() {
        rig.driver.modifiers(0).wait(1.0);
        takeMarks();
        return *this;
    }

    Pedal& at(double x, double y) {
        x0_ = 256 + x;
        y0_ = y;
        rig.driver.moveTo(x0_, y0_);
        return *this;
    }
    Pedal& press() {
        rig.driver.press().frame();
        return *this;
    }
    Pedal& release() {
        rig.driver.release().frame();
        return *this;
    }
    Pedal& click(double x, double y) { return at(x, y).press().release(); }
    // Moves by (dx, dy) panel units in `steps` frames with the buttons as they are.
    Pedal& move(double dx, double dy, int steps = 4) {
        for (int i = 1; i <= steps; ++i) rig.driver.moveTo(x0_ + dx * i / steps, y0_ + dy * i / steps).frame();
        x0_ += dx;
        y0_ += dy;
        return *this;
    }
    // Press at (x, y), move by (dx, dy), release.
    Pedal& drag(double x, double y, double dx, double dy, int steps = 4) {
        return at(x, y).press().move(dx, dy, steps).release();
    }
    Pedal& wheel(double x, double y, double notches) {
        at(x, y);
        rig.driver.wheel(notches).frame();
        return *this;
    }

    double& slider(int n) { return rig.slider(n); }
    double& var(const char* name) { return rig.var(name); }
    // Sliders marked as touched by the interface since the last call, as a bit set (bit n - 1).
    std::uint64_t takeMarks() {
        rig.program().changedMask[0].exchange(0);
        return rig.program().automateMask[0].exchange(0);
    }

    PanelRig rig;

private:
    double x0_ = 0, y0_ = 0;
};

constexpr std::uint64_t bit(int slider) { return std::uint64_t{1} << (slider - 1); }

}  // namespace korvante::test
