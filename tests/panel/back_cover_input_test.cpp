// The back cover played through the headless driver: opening and closing it, its controls' presses,
// drags, double-clicks and wheel, the display while a knob turns, the help ids, the front's press
// rules that still apply, and a missing back image.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "effect/panel/layout.h"
#include "resources/skin_images.h"
#include "tests/panel/pedal.h"

namespace korvante::test {
namespace {

using jsfx::FrameDriver;
using layout::Back;

// A pedal with its cover open (clicked open by the IN jack).
class OpenPedal : public Pedal {
public:
    OpenPedal() {
        click(83, 215);
        next();
    }
    bool open() { return var("lsback") == 1; }
    using Pedal::at;
    OpenPedal& at(layout::Point p) {
        Pedal::at(p.x, p.y);
        return *this;
    }
    OpenPedal& clickOn(Back row) {
        at(layout::control(row).centre).press().release();
        return *this;
    }
};

TEST(BackCover, OpensAndClosesByEveryTarget) {
    struct Case {
        const char* what;
        double x, y;
        bool opens;   // pressed on the front
        bool closes;  // pressed on the back
    } const cases[] = {
        {"IN jack", 83, 215, true, true},
        {"OUT jack", 431, 215, true, true},
        {"OPEN / CLOSE label", 369, 659, true, true},
        {"front screw top left", 120, 135, true, true},
        {"front screw top right", 395, 135, true, true},
        {"front screw bottom left", 112, 657, true, true},
        {"front screw bottom right", 398, 657, true, true},
        // Inside the back's screws but outside the front's: they close the cover, never open it.
        {"back screw top left", 119.35, 147, false, true},
        {"back screw top right", 394.15, 146, false, true},
        {"back screw bottom left", 112.35, 668, false, true},
        {"back screw bottom right", 400, 668, false, true},
        {"beside the IN jack", 44, 215, false, false},
    };
    Pedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pedal.next();
        pedal.var("lsback") = 0;
        pedal.click(c.x, c.y);
        EXPECT_EQ(pedal.var("lsback"), c.opens ? 1 : 0);
        pedal.next();
        pedal.var("lsback") = 1;
        pedal.click(c.x, c.y);
        EXPECT_EQ(pedal.var("lsback"), c.closes ? 0 : 1);
        EXPECT_EQ(pedal.takeMarks(), 0u) << "opening and closing touch no slider";
    }
}

TEST(BackCover, KeyAndScaleStepWrapAndPickCells) {
    struct Case {
        const char* what;
        double x, y;
        int slider;
        double before, after;
    } const cases[] = {
        {"KEY up from B gives C", 184, 193, kKey, 11, 0},
        {"KEY down from C gives B", 184, 241, kKey, 0, 11},
        {"KEY up from a host's 4.4", 184, 193, kKey, 4.4, 5},
        {"KEY down from a host's 4.4", 184, 241, kKey, 4.4, 3},
        {"KEY button from B gives C", 348.85, 206.63, kKey, 11, 0},
        {"SCALE button from BLUES gives MAJOR", 349.12, 247.93, kScale, 7, 0},
        {"cell MINOR", 300, 190, kScale, 0, 1},
        {"cell DORIA", 300, 206, kScale, 0, 3},
        {"cell PENTA", 220, 240, kScale, 0, 6},
        {"cell border lx = 266 is the right column", 266, 230, kScale, 0, 5},
        {"just left of the border", 265.5, 230, kScale, 0, 4},
    };
    OpenPedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pedal.next();
        pedal.slider(c.slider) = c.before;
        pedal.click(c.x, c.y);
        EXPECT_EQ(pedal.slider(c.slider), c.after);
        EXPECT_EQ(pedal.takeMarks(), bit(c.slider));
        EXPECT_TRUE(pedal.open());
    }

    // The SCALE button steps through all eight and back to MAJOR.
    pedal.next();
    pedal.slider(kScale) = 0;
    for (int i = 1; i <= 8; ++i) {
        pedal.rig.driver.wait(1);
        pedal.clickOn(Back::scaleButton);
        EXPECT_EQ(pedal.slider(kScale), i % 8);
    }
    // A held button shows held until the release.
    pedal.next();
    pedal.at(layout::control(Back::keyButton).centre).press();
    EXPECT_EQ(pedal.var("bk_btn"), 1);
    pedal.release();
    EXPECT_EQ(pedal.var("bk_btn"), 0);
}

TEST(BackCover, VoiceDragReachesTwelveAndTheDisplayFollowsIt) {
    OpenPedal pedal;
    pedal.slider(kVoice1) = 4;
    pedal.at(layout::control(Back::voice1).centre).press();
    EXPECT_EQ(pedal.var("drag"), 21);
    pedal.move(85, 0, 5);
    EXPECT_EQ(pedal.slider(kVoice1), 12);
    pedal.rig.driver.frame();  // the display shows what the last frame set
    EXPECT_EQ(pedal.var("bd"), 21);
    EXPECT_EQ(pedal.var("bv"), 12);
    EXPECT_EQ(pedal.var("hint_id"), 16);
    pedal.move(40, -40, 2);  // further on stays at the end
    EXPECT_EQ(pedal.slider(kVoice1), 12);
    pedal.takeMarks();
    pedal.release();
    EXPECT_EQ(pedal.takeMarks(), bit(kVoice1)) << "the release ends the gesture";
    EXPECT_EQ(pedal.var("drag"), 0);
    pedal.rig.driver.frame();
    EXPECT_EQ(pedal.var("bd"), 0) << "KEY and SCALE again";

    struct Case {
        Back knob;
        double dx, dy;
        int modifiers;
        int slider;
        double before, after;
    } const drags[] = {
        {Back::mix, 50, 0, 0, kMix, 50, 80},
        {Back::mix, 0, 100, 0, kMix, 50, 0},
        {Back::mix, 50, 0, FrameDriver::kShift, kMix, 50, 54.5},
        {Back::voice3, -30, 0, 0, kVoice3, 0, -3},
        {Back::dryWet, 0, -20, 0, kHarmonyMix, 50, 62},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(layout::control(d.knob).name);
        pedal.next();
        pedal.slider(d.slider) = d.before;
        pedal.rig.driver.modifiers(d.modifiers);
        const layout::Point c = layout::control(d.knob).centre;
        pedal.drag(c.x, c.y, d.dx, d.dy);
        EXPECT_NEAR(pedal.slider(d.slider), d.after, 1e-9);
    }
}

TEST(BackCover, DoubleClicksSetEachKnobsValueWithoutADrag) {
    struct Case {
        Back knob;
        int slider;
        double before, after;
    } const cases[] = {
        {Back::mix, kMix, 30, 100},         {Back::voice1, kVoice1, -2, 4}, {Back::voice2, kVoice2, 0, 7},
        {Back::voice3, kVoice3, 5, 0},      {Back::dryWet, kHarmonyMix, 10, 50},
    };
    OpenPedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(layout::control(c.knob).name);
        pedal.next();
        pedal.slider(c.slider) = c.before;
        pedal.clickOn(c.knob);
        pedal.rig.driver.wait(0.1);
        pedal.at(layout::control(c.knob).centre).press();
        EXPECT_EQ(pedal.slider(c.slider), c.after);
        EXPECT_EQ(pedal.var("drag"), 0);
        EXPECT_EQ(pedal.var("bd"), 0);
        pedal.release();
        EXPECT_TRUE(pedal.open());
    }
}

TEST(BackCover, SwitchesToggleAndEveryPressStaysOnTheBack) {
    OpenPedal pedal;
    pedal.slider(kHarmony) = 0;
    pedal.clickOn(Back::harmony);
    EXPECT_EQ(pedal.slider(kHarmony), 1);
    pedal.next();
    pedal.clickOn(Back::harmony);
    EXPECT_EQ(pedal.slider(kHarmony), 0);
    pedal.slider(kSpread) = 1;
    pedal.next();
    pedal.clickOn(Back::spread);
    EXPECT_EQ(pedal.slider(kSpread), 0);
    EXPECT_EQ(pedal.takeMarks(), bit(kSpread));

    // Where the front has its controls, the back has none: nothing reaches the front.
    pedal.slider(kOn) = 1;
    pedal.slider(kPitch) = 3;
    for (const auto& at : {layout::Point{255, 618}, layout::Point{254, 290}, layout::Point{150, 440}}) {
        pedal.next().click(at.x, at.y);
        pedal.next().drag(at.x, at.y, 60, 0);
    }
    EXPECT_EQ(pedal.slider(kOn), 1);
    EXPECT_EQ(pedal.slider(kPitch), 3);
    EXPECT_EQ(pedal.var("foot_down"), 0);
    EXPECT_EQ(pedal.takeMarks(), 0u);
    EXPECT_TRUE(pedal.open());

    // The press rules before the cover's own: the title, the help strip and the top bar take theirs.
    for (const auto& at : {layout::Point{256, 150}, layout::Point{254, 720}, layout::Point{254, 20}}) {
        pedal.next().at(at.x, at.y).press();
        EXPECT_EQ(pedal.var("ui_took"), 1);
        pedal.release();
        EXPECT_TRUE(pedal.open());
    }
}

TEST(BackCover, TheWheelTurnsEveryBackControl) {
    struct Case {
        const char* what;
        Back control;
        double notches;
        int modifiers;
        int slider;
        double before, after;
    } const cases[] = {
        {"MIX", Back::mix, 1, 0, kMix, 50, 55},
        {"MIX with Shift", Back::mix, -1, FrameDriver::kShift, kMix, 50, 49.25},
        {"MIX stops at 100", Back::mix, 3, 0, kMix, 95, 100},
        {"V1", Back::voice1, 1, 0, kVoice1, 4, 5},
        {"V2 whole steps, with Shift too", Back::voice2, -1, FrameDriver::kShift, kVoice2, 7.4, 6},
        {"V3 stops at -12", Back::voice3, -2, 0, kVoice3, -11, -12},
        {"DRY/WET", Back::dryWet, 2, 0, kHarmonyMix, 50, 60},
        {"KEY display up from B", Back::keyDisplay, 1, 0, kKey, 11, 0},
        {"KEY display down from C", Back::keyDisplay, -1, 0, kKey, 0, 11},
        {"SCALE display up", Back::scaleDisplay, 1, 0, kScale, 3, 4},
        {"SCALE display down from MAJOR", Back::scaleDisplay, -0.5, 0, kScale, 0, 7},
    };
    OpenPedal pedal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pedal.next();
        pedal.slider(c.slider) = c.before;
        pedal.rig.driver.modifiers(c.modifiers);
        const layout::Point at = layout::control(c.control).centre;
        pedal.wheel(at.x, at.y, c.notches);
        EXPECT_NEAR(pedal.slider(c.slider), c.after, 1e-12);
        EXPECT_EQ(pedal.takeMarks(), bit(c.slider));
        EXPECT_EQ(pedal.rig.program().b.mouse_wheel.value, 0);
    }
    // Over the front's OCTAVE the open cover has nothing: the wheel is used up and changes nothing.
    pedal.next();
    pedal.slider(kOctave) = 0;
    pedal.wheel(254, 481, 1);
    EXPECT_EQ(pedal.slider(kOctave), 0);
    EXPECT_EQ(pedal.takeMarks(), 0u);
    EXPECT_EQ(pedal.rig.program().b.mouse_wheel.value, 0);
}

TEST(BackCover, HelpIdsNameTheControlUnderTheMouse) {
    struct Case {
        double x, y;
        double id;
    } const cases[] = {
        {83, 215, 11},        {369, 659, 11},     {119.35, 147, 11},  {254.62, 328.4, 12}, {256, 404, 13},
        {348.85, 206.6, 14},  {180, 220, 14},     {349.1, 247.9, 15}, {300, 240, 15},      {165.8, 478.8, 16},
        {226.9, 478.7, 16},   {286.7, 478.9, 16}, {346.5, 479.6, 17}, {320, 585, 18},      {180.4, 576.1, 13},
        {255, 618, 19},       {60, 400, 19},      {24, 740, 135},     {120, 10, 130},      {20, 10, 9},
    };
    OpenPedal pedal;
    for (const auto& c : cases) {
        pedal.at(c.x, c.y).rig.driver.frame();
        EXPECT_EQ(pedal.var("hint_id"), c.id) << "at " << c.x << ", " << c.y;
    }
    // While a back knob turns its help stays, wherever the mouse goes.
    pedal.next();
    pedal.at(layout::control(Back::dryWet).centre).press();
    pedal.move(-200, 200);
    EXPECT_EQ(pedal.var("hint_id"), 17);
    pedal.release();
}

// Without the back's images the targets do nothing and still name OPEN.
TEST(BackCover, NeverOpensWithoutItsImages) {
    std::vector<jsfx::EmbeddedImage> images(skinImages().begin(), skinImages().end());
    ASSERT_EQ(images.size(), 4u);
    images[2].size = 16;  // the back's picture cut short: it fails to decode
    PanelRig rig(1024, 768);
    rig.program().imageTable = images.data();
    rig.program().imageCount = static_cast<std::int32_t>(images.size());
    rig.driver.frame().wait(1);
    EXPECT_EQ(rig.var("img_state"), 1);
    EXPECT_EQ(rig.var("back_img"), 0);
    rig.driver.moveTo(256 + 83, 215).frame();
    EXPECT_EQ(rig.var("hint_id"), 10);
    rig.driver.press().frame().release().frame();
    EXPECT_EQ(rig.var("lsback"), 0);
    // Even forced open, the front stays drawn: the cover needs both images.
    rig.var("lsback") = 1;
    rig.driver.frame();
    EXPECT_EQ(rig.var("bd"), 0);
}

}  // namespace
}  // namespace korvante::test
