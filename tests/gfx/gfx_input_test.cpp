// Keys, dropped files, the cursor and the pop-up menu, and the frame driver's scripted input.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "gfx_probe.h"
#include "runtime/builtins.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;

TEST(GfxInput, GetcharReadsTheQueueHeldKeysAndWindowState) {
    GfxProbe probe;
    Program& p = probe.p();
    probe.frame([](Program&) {});
    EXPECT_EQ(gfx_getchar(p, 0), 0.0);
    EXPECT_EQ(gfx_getchar(p, 65536), 7.0);
    probe.driver.keyDown(65).keyDown(0x6c656674);  // 'left'
    EXPECT_EQ(gfx_getchar(p, 65), 1.0);
    EXPECT_EQ(gfx_getchar(p, 66), 0.0);
    EXPECT_EQ(gfx_getchar(p, 0), 65.0);
    EXPECT_EQ(gfx_getchar(p, -5), 1818584692.0);
    EXPECT_EQ(gfx_getchar(p, std::numeric_limits<double>::quiet_NaN()), 0.0);
    probe.driver.keyUp(65);
    EXPECT_EQ(gfx_getchar(p, 65), 0.0);
}

TEST(GfxInput, DropfileCopiesPathsAndEmptiesTheList) {
    GfxProbe probe;
    Program& p = probe.p();
    probe.driver.drop({"/tmp/a.wav", "/tmp/b.wav"});
    EXPECT_EQ(gfx_getdropfile(p, {1, 5}), 1.0);
    EXPECT_EQ(*p.strings.read(5), "/tmp/b.wav");
    EXPECT_EQ(gfx_getdropfile(p, {0}), 1.0);
    EXPECT_EQ(gfx_getdropfile(p, {2, 5}), 0.0);
    EXPECT_EQ(gfx_getdropfile(p, {1e300, 5}), 0.0);
    EXPECT_EQ(gfx_getdropfile(p, {std::numeric_limits<double>::quiet_NaN(), 6}), 1.0);  // NaN is 0
    EXPECT_EQ(*p.strings.read(6), "/tmp/a.wav");
    EXPECT_EQ(gfx_getdropfile(p, {-1}), 0.0);
    EXPECT_EQ(gfx_getdropfile(p, {0}), 0.0);
}

TEST(GfxInput, SetcursorSaturates) {
    GfxProbe probe;
    Program& p = probe.p();
    const struct {
        double id;
        std::int32_t stored;
    } cases[] = {{32649, 32649}, {32644.9, 32644}, {1e300, 2147483647}, {-1e300, -2147483647 - 1},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        gfx_setcursor(p, c.id);
        EXPECT_EQ(p.cursorId, c.stored) << c.id;
    }
}

TEST(GfxInput, ShowmenuAsksTheHandlerAtThePosition) {
    GfxProbe probe;
    Program& p = probe.p();
    *p.strings.write(1) = "A|B|C";
    *p.strings.write(2) = "";
    EXPECT_EQ(gfx_showmenu(p, 1), 0.0);  // no handler
    std::string shown;
    int shownX = 0, shownY = 0;
    probe.gfx().menuHandler = [&](std::string_view text, int x, int y) {
        shown = text;
        shownX = x;
        shownY = y;
        return 2;
    };
    p.b.gfx_x.value = 10.9;
    p.b.gfx_y.value = 20.2;
    EXPECT_EQ(gfx_showmenu(p, 1), 2.0);
    EXPECT_EQ(shown, "A|B|C");
    EXPECT_EQ(shownX, 10);
    EXPECT_EQ(shownY, 20);
    EXPECT_EQ(gfx_showmenu(p, 2), 0.0);
    EXPECT_EQ(gfx_showmenu(p, 77), 0.0);
}

TEST(FrameDriver, ScriptsPointerButtonsWheelModifiersAndTime) {
    GfxProbe probe(100, 100, 2.0);
    TestProgram& p = *probe.program;
    p.b.gfx_ext_retina.value = 1;
    double clockSeen = -1;
    p.onGfx = [&] {
        clockSeen = builtin::time_precise(p);
        return 0.0;
    };
    FrameDriver& d = probe.driver;
    d.frame();  // the first frame zeroes mouse_cap and the wheel
    d.moveTo(10.75, 20.25).press().release().modifiers(FrameDriver::kShift).wheel(1).frame();
    EXPECT_EQ(p.b.mouse_x.value, 21.0);  // framebuffer pixels at scale 2
    EXPECT_EQ(p.b.mouse_y.value, 40.0);
    EXPECT_EQ(p.b.mouse_cap.value, 1 + 8);  // a click between frames still shows
    EXPECT_EQ(p.b.mouse_wheel.value, 120.0);
    d.modifiers(0).frame();
    EXPECT_EQ(p.b.mouse_cap.value, 0.0);
    d.press(FrameDriver::kRight).frame();
    EXPECT_EQ(p.b.mouse_cap.value, 2.0);
    d.frame();
    EXPECT_EQ(p.b.mouse_cap.value, 2.0);
    EXPECT_DOUBLE_EQ(clockSeen, 4.0 / 60.0);
    d.wait(1).frame();
    EXPECT_DOUBLE_EQ(clockSeen, 1.0 + 5.0 / 60.0);
}

}  // namespace
}  // namespace jsfx::test
