#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/panel/pedal.h"

namespace korvante::test {
namespace {

using jsfx::FrameDriver;

constexpr int kPitch = 1, kStep = 2, kMode = 3, kOctave = 4, kEngine = 5, kOn = 6, kLowCut = 7, kHighCut = 8;

TEST(PanelInput, AFrameWithoutInputChangesNoSlider) {
    PanelRig rig;
    const double pitch = rig.slider(1);
    rig.driver.frame(3);
    EXPECT_EQ(rig.slider(1), pitch);
}

// --- Double-clicks ---------------------------------------------------------------------------------

struct DoubleClickCase {
    const char* what;
    double x1, y1;   // first press
    double x2, y2;   // second press
    double seconds;  // between the presses
    int slider;
    double before, after;
    double dragAfter;  // drag left by the second press (held)
};

TEST(PanelInput, DoubleClicksResetAKnobAndAnythingSlowerStartsADrag) {
    const DoubleClickCase cases[] = {
        {"PITCH 0.3 s and 3 units apart resets", 254, 311, 257, 308, 0.3, kPitch, 5, 0, 0},
        {"PITCH 0.4 s apart starts a second drag", 254, 311, 257, 308, 0.4, kPitch, 5, 5, 1},
        {"PITCH 6 units apart is two presses", 254, 311, 260, 311, 0.2, kPitch, 5, 5, 1},
        {"first press just outside the PITCH knob", 254, 255, 254, 260, 0.3, kPitch, 5, 0, 0},
        {"OCTAVE resets to 0", 254, 481, 255, 481, 0.2, kOctave, -40, 0, 0},
        {"LOW CUT resets to 20 Hz", 156, 609, 156, 609, 0.2, kLowCut, 300, 20, 0},
        {"HIGH CUT resets to 20000 Hz", 357, 609, 357, 609, 0.2, kHighCut, 3000, 20000, 0},
    };
    Pedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pedal.next();
        pedal.slider(c.slider) = c.before;
        pedal.at(c.x1, c.y1);
        const double first = pedal.rig.driver.clock();
        pedal.press().release();
        pedal.rig.driver.wait(c.seconds - (pedal.rig.driver.clock() - first));
        pedal.at(c.x2, c.y2).press();
        EXPECT_DOUBLE_EQ(pedal.slider(c.slider), c.after);
        EXPECT_EQ(pedal.var("drag"), c.dragAfter);
        EXPECT_EQ(pedal.var("dbl"), c.after != c.before ? 1 : 0);
        pedal.release();
    }
}

TEST(PanelInput, SwitchesAndTheFootswitchActOnEveryPressEvenWhenQuick) {
    Pedal pedal;
    pedal.slider(kMode) = 0;
    pedal.slider(kEngine) = 1;  // a slider-only Engine shows as PLAY
    pedal.click(160, 480);
    EXPECT_EQ(pedal.slider(kMode), 1);
    pedal.click(160, 480);
    EXPECT_EQ(pedal.slider(kMode), 0);
    pedal.click(354, 480);
    EXPECT_EQ(pedal.slider(kEngine), 3);
    pedal.click(354, 480);
    EXPECT_EQ(pedal.slider(kEngine), 0);

    // Footswitch: toggles on the press, shows pressed while held, twice in quick succession too.
    pedal.slider(kOn) = 1;
    pedal.at(255, 618).press();
    EXPECT_EQ(pedal.slider(kOn), 0);
    EXPECT_EQ(pedal.var("foot_down"), 1);
    pedal.rig.driver.frame(5);
    EXPECT_EQ(pedal.var("foot_down"), 1);
    pedal.release();
    EXPECT_EQ(pedal.var("foot_down"), 0);
    EXPECT_EQ(pedal.slider(kOn), 0);
    pedal.at(256, 619).press();
    EXPECT_EQ(pedal.slider(kOn), 1);
    pedal.release();
}

TEST(PanelInput, SwitchingToStepRoundsPitchHalvesUp) {
    const double cases[][2] = {{2.5, 3}, {-2.5, -2}, {2.49, 2}, {-14.6, -15}};
    Pedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        pedal.next();
        pedal.slider(kStep) = 0;
        pedal.slider(kPitch) = c[0];
        pedal.click(256, 397);
        EXPECT_EQ(pedal.slider(kStep), 1);
        EXPECT_EQ(pedal.slider(kPitch), c[1]);
        EXPECT_EQ(pedal.takeMarks(), bit(kPitch) | bit(kStep));
        pedal.click(256, 397);  // back to FREE: Pitch stays
        EXPECT_EQ(pedal.slider(kStep), 0);
        EXPECT_EQ(pedal.slider(kPitch), c[1]);
        EXPECT_EQ(pedal.takeMarks(), bit(kStep));
    }
}

// --- Drags -----------------------------------------------------------------------------------------

struct DragCase {
    const char* what;
    double x, y;    // press
    double dx, dy;  // movement while held
    int steps;
    int modifiers;
    bool step;
    int slider;
    double before, after;
};

TEST(PanelInput, DragsMoveKnobsRightAndUpAndCancelDiagonally) {
    const DragCase cases[] = {
        {"100 right and 100 down cancel", 254, 311, 100, 100, 4, 0, false, kPitch, 1.5, 1.5},
        {"100 right", 254, 311, 100, 0, 4, 0, false, kPitch, 0, 7},
        {"100 up", 254, 311, 0, -100, 4, 0, false, kPitch, 0, 7},
        {"100 left with Shift", 254, 311, -100, 0, 4, FrameDriver::kShift, false, kPitch, 0, -1.05},
        {"100 right with Ctrl", 254, 311, 100, 0, 4, FrameDriver::kControl, false, kPitch, 0, 1.05},
        {"beyond the end stops at 15", 254, 311, 300, 0, 6, 0, false, kPitch, 0, 15},
        {"slow steps in Step still reach a semitone", 254, 311, 10, 0, 10, 0, true, kPitch, 0, 1},
        {"Step rounds to semitones", 254, 311, 60, 0, 4, 0, true, kPitch, 0, 4},
        {"OCTAVE 100 right", 254, 481, 100, 0, 4, 0, false, kOctave, 0, 90},
        {"OCTAVE 100 down stops at -100", 254, 481, 0, 150, 4, 0, false, kOctave, 0, -100},
        {"LOW CUT 100 right", 156, 609, 100, 0, 4, 0, false, kLowCut, 20, 138},
        {"HIGH CUT 100 left", 357, 609, -100, 0, 4, 0, false, kHighCut, 20000, 4227},
        {"HIGH CUT beyond the end stops at 1500", 357, 609, -400, 0, 4, 0, false, kHighCut, 20000, 1500},
    };
    Pedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pedal.next();
        pedal.slider(kStep) = c.step ? 1 : 0;
        pedal.slider(c.slider) = c.before;
        pedal.rig.driver.modifiers(c.modifiers);
        pedal.drag(c.x, c.y, c.dx, c.dy, c.steps);
        EXPECT_NEAR(pedal.slider(c.slider), c.after, 1e-9);
        EXPECT_EQ(pedal.var("drag"), 0);
    }
}

TEST(PanelInput, ADragFollowsTheMouseAnywhereUntilRelease) {
    Pedal pedal;
    pedal.slider(kPitch) = 0;
    pedal.slider(kStep) = 0;
    pedal.at(254, 311).press();
    pedal.at(254 + 50, 311).rig.driver.frame();
    pedal.at(254 + 50, 400).rig.driver.frame();  // over the STEP/FREE switch
    EXPECT_EQ(pedal.var("hint_id"), 0);          // the help follows the dragged knob
    const double held = pedal.slider(kPitch);
    EXPECT_NEAR(held, 0.07 * (50 - (400 - 311)), 1e-9);
    pedal.release();
    EXPECT_EQ(pedal.slider(kStep), 0);  // nothing under the path was pressed
    pedal.at(254 + 200, 311).rig.driver.frame();
    EXPECT_EQ(pedal.slider(kPitch), held);  // released: moving no longer drags
}

// --- Wheel -----------------------------------------------------------------------------------------

struct WheelCase {
    const char* what;
    double x, y;
    double notches;
    int modifiers;
    bool step;
    int slider;
    double before, after;
    bool touches;  // commits its slider (also at an end of its range)
};

TEST(PanelInput, WheelNotchesChangeTheKnobUnderTheMouse) {
    const WheelCase cases[] = {
        {"PITCH FREE with Shift", 254, 311, 1, FrameDriver::kShift, false, kPitch, 0, 0.015, true},
        {"PITCH STEP with Shift is exactly one", 254, 311, 1, FrameDriver::kShift, true, kPitch, 0, 1, true},
        {"PITCH STEP rounds first", 254, 311, -1, 0, true, kPitch, 2.4, 1, true},
        {"PITCH FREE", 254, 311, 2, 0, false, kPitch, 1, 1.2, true},
        {"PITCH half a notch", 254, 311, 0.5, 0, false, kPitch, 0, 0.05, true},
        {"PITCH stops at 15", 254, 311, 3, 0, false, kPitch, 14.95, 15, true},
        {"OCTAVE", 254, 481, 1, 0, false, kOctave, 0, 5, true},
        {"OCTAVE with Ctrl", 254, 481, -1, FrameDriver::kControl, false, kOctave, 0, -0.75, true},
        {"OCTAVE stops at -100", 254, 481, -3, 0, false, kOctave, -90, -100, true},
        {"LOW CUT from 20 Hz", 156, 609, 1, 0, false, kLowCut, 20, 23, true},
        {"LOW CUT from 138 Hz", 156, 609, 1, 0, false, kLowCut, 138, 157, true},
        {"LOW CUT stops at 20 Hz", 156, 609, -1, 0, false, kLowCut, 20, 20, true},
        {"HIGH CUT down", 357, 609, -1, 0, false, kHighCut, 20000, 18032, true},
        {"HIGH CUT stops at 20000 Hz", 357, 609, 1, 0, false, kHighCut, 20000, 20000, true},
        {"empty panel changes nothing", 60, 400, 1, 0, false, kPitch, 2, 2, false},
    };
    Pedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pedal.next();
        pedal.slider(kStep) = c.step ? 1 : 0;
        pedal.slider(c.slider) = c.before;
        pedal.rig.driver.modifiers(c.modifiers);
        pedal.wheel(c.x, c.y, c.notches);
        EXPECT_NEAR(pedal.slider(c.slider), c.after, 1e-12);
        EXPECT_EQ(pedal.rig.program().b.mouse_wheel.value, 0);  // consumed wherever the mouse is
        EXPECT_EQ(pedal.takeMarks(), c.touches ? bit(c.slider) : 0u);  // committed even when at an end
    }
}

// --- Presses the panel's overlays and bars take -----------------------------------------------------

TEST(PanelInput, PressesOnTheBarsAndTheTitleNeverReachAControl) {
    struct Case {
        const char* what;
        double x, y;
    } const cases[] = {
        {"top bar", 254, 20},      {"top bar's lower edge", 254, 45},
        {"help strip", 254, 712},  {"help strip's right end", 500, 760},
        {"engraved title", 256, 150}, {"\"?\" button", 24, 740},
    };
    Pedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pedal.next();
        std::vector<double> before;
        for (int n = 1; n <= 18; ++n) before.push_back(pedal.slider(n));
        // Held and moved as if dragging a knob, then pressed twice as if double-clicking.
        pedal.at(c.x, c.y).press();
        EXPECT_EQ(pedal.var("ui_took"), 1);
        pedal.move(0, -200).release();
        pedal.click(c.x, c.y);
        EXPECT_EQ(pedal.var("drag"), 0);
        EXPECT_EQ(pedal.var("foot_down"), 0);
        for (int n = 1; n <= 18; ++n) EXPECT_EQ(pedal.slider(n), before[n - 1]) << "slider " << n;
        EXPECT_EQ(pedal.takeMarks(), 0u);
    }
    pedal.next();
    EXPECT_EQ(pedal.var("help_on"), 1);
    pedal.click(24, 740);
    EXPECT_EQ(pedal.var("help_on"), 0);
    pedal.rig.driver.wait(1);
    pedal.click(24, 740);
    EXPECT_EQ(pedal.var("help_on"), 1);
}

// --- Help ids --------------------------------------------------------------------------------------

TEST(PanelInput, TheHelpIdFollowsTheMouse) {
    struct Case {
        double x, y;
        double id;
    } const cases[] = {
        {24, 740, 135},  {200, 200, 8},  {254, 311, 0},  {254, 250, 0},   {200, 397, 1},  {130, 440, 2},
        {254, 481, 3},   {380, 530, 4},  {156, 609, 5},  {135, 560, 5},   {357, 609, 6},  {380, 570, 6},
        {255, 618, 7},   {255, 660, 7},  {60, 400, 9},   {256, 740, 9},   {20, 10, 9},    {120, 10, 130},
        {200, 10, 131},  {300, 10, 132}, {450, 10, 133}, {505, 10, 9},
    };
    Pedal pedal;
    for (const auto& c : cases) {
        pedal.at(c.x, c.y).rig.driver.frame();
        EXPECT_EQ(pedal.var("hint_id"), c.id) << "at " << c.x << ", " << c.y;
    }
}

// --- Gestures --------------------------------------------------------------------------------------

TEST(PanelInput, ADragTouchesItsSliderEveryFrameUntilTheRelease) {
    Pedal pedal;
    pedal.at(254, 481).press();
    EXPECT_EQ(pedal.takeMarks(), bit(kOctave));  // the press frame is the drag's first step
    for (int frame = 0; frame < 3; ++frame) {
        pedal.rig.driver.frame();  // held still
        EXPECT_EQ(pedal.takeMarks(), bit(kOctave));
    }
    pedal.at(280, 481).rig.driver.frame();
    EXPECT_EQ(pedal.takeMarks(), bit(kOctave));
    pedal.release();
    EXPECT_EQ(pedal.takeMarks(), bit(kOctave));  // the last touch, on the release frame
    pedal.rig.driver.frame(3);
    EXPECT_EQ(pedal.takeMarks(), 0u);

    pedal.click(255, 618);
    EXPECT_EQ(pedal.takeMarks(), bit(kOn));
    pedal.wheel(357, 609, -1);
    EXPECT_EQ(pedal.takeMarks(), bit(kHighCut));
}

TEST(PanelInput, ThePanelFollowsTheWindowSize) {
    // At 460 x 690 one panel unit is 0.8984375 pixels and the panel fills the window.
    PanelRig rig(460, 690);
    rig.slider(kPitch) = 0;
    rig.slider(kStep) = 0;
    rig.driver.frame().wait(1).moveTo(254.5 * 0.8984375, 311 * 0.8984375).press().frame();
    rig.driver.moveTo(254.5 * 0.8984375 + 90, 311 * 0.8984375).frame().release().frame();
    EXPECT_NEAR(rig.slider(kPitch), 0.07 * 90 / 0.8984375, 0.01);
}

}  // namespace
}  // namespace korvante::test
