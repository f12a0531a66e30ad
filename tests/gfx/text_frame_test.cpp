// Text through the whole drawing path: a program's drawing section sets fonts and draws strings into
// the framebuffer with the pixel engine's blending; the frame is compared with a golden image.
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/frame_driver.h"
#include "gfx/gfx_builtins.h"
#include "gfx/png_file.h"
#include "gfx/text/text_builtins.h"
#include "runtime/test_program.h"

namespace jsfx::builtin {
namespace {

TEST(TextFrame, APanelOfTextThroughTheDrawingFunctions) {
    test::TestProgram p(1024);
    const auto text = [&p](int slot, const char* s) {
        *p.strings.write(slot) = s;
        return static_cast<double>(slot);
    };
    const double futura = text(0, "Futura"), arial = text(1, "Arial");
    p.onGfx = [&] {
        gfx_set(p, {0.12, 0.13, 0.16});
        gfx_rect(p, {0, 0, 320, 200});
        gfx_set(p, {1, 0.77, 0.24});
        gfx_setfont(p, {1, futura, 26, 'b'});
        p.b.gfx_x = 12;
        p.b.gfx_y = 8;
        gfx_drawstr(p, {text(2, "KORVANTE")});

        gfx_set(p, {0.9, 0.9, 0.92});
        gfx_setfont(p, {2, arial, 13});
        p.b.gfx_x = 12;
        p.b.gfx_y = 44;
        gfx_drawstr(p, {text(3, "Pitch +12 st\nHarmony: 3rd above")});
        p.b.gfx_x = 12;
        p.b.gfx_y += p.b.gfx_texth + 6;
        gfx_drawstr(p, {text(4, "\xD0\x9F\xD1\x80\xD0\xB5\xD1\x81\xD0\xB5\xD1\x82 \xC2\xAB\xD0\x91\xD0\xB0\xD1\x81\xC2\xBB")});

        // Half-transparent text and centred text in a box.
        gfx_set(p, {0.4, 0.8, 1.0, 0.5});
        p.b.gfx_x = 180;
        p.b.gfx_y = 48;
        gfx_drawstr(p, {text(5, "half opacity")});
        gfx_set(p, {0.5, 0.5, 0.55});
        gfx_rect(p, {180, 80, 128, 40, 0});
        gfx_set(p, {1, 1, 1});
        p.b.gfx_x = 180;
        p.b.gfx_y = 80;
        gfx_drawstr(p, {text(6, "centred"), 5, 308, 120});

        // The built-in font and a number.
        gfx_setfont(p, {0});
        gfx_set(p, {0.6, 1.0, 0.6});
        p.b.gfx_x = 12;
        p.b.gfx_y = 140;
        gfx_drawstr(p, {text(7, "built-in 8x8: ")});
        gfx_drawnumber(p, 440.0, 1);
        gfx_setfont(p, {2});
        gfx_set(p, {1, 0.5, 0.5});
        p.b.gfx_x = 12;
        p.b.gfx_y = 160;
        gfx_drawnumber(p, -3.14159, 3);
        return 0.0;
    };
    FrameDriver driver(p, 320, 200);
    driver.gfx().fonts.settings = {0.95, 4};
    driver.frame();
    const png::GoldenCheck check =
        png::checkGolden(driver.framebuffer(), std::filesystem::path(KORVANTE_GOLDEN_DIR) / "text_frame.png",
                         KORVANTE_GOLDEN_OUT);
    EXPECT_TRUE(check.matches) << check.message;
}

}  // namespace
}  // namespace jsfx::builtin
