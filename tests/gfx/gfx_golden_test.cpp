// Golden frames of the drawing functions: every primitive, every blend mode, rotated sprites and the
// anti-aliased shapes, each compared pixel for pixel with a committed PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gfx_probe.h"
#include "golden.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;
constexpr double kPi = std::numbers::pi;

// A 40 × 24 sprite in slot 3: a soft-edged label with an arrow, transparent around it.
void makeSprite(Program& q) {
    gfx_setimgdim(q, 3, 40, 24);
    q.b.gfx_dest.value = 3;
    gfx_set(q, {0.95, 0.75, 0.2, 1, 0, 3, 1});
    gfx_rect(q, {2, 2, 36, 20});
    gfx_set(q, {0.2, 0.3, 0.8, 1, 0, 3, 0.5});
    gfx_rect(q, {0, 0, 40, 2});
    gfx_set(q, {0.1, 0.1, 0.1, 1, 0, 3, 1});
    gfx_triangle(q, {8, 12, 20, 5, 20, 19});
    gfx_rect(q, {20, 9, 12, 6});
    gfx_set(q, {1, 1, 1});
    q.b.gfx_dest.value = -1;
}

TEST(GfxGolden, Primitives) {
    GfxProbe probe(160, 120);
    probe.p().b.gfx_hq.value = 0;
    probe.p().b.gfx_clear.value = 0x281e14;
    probe.frame([](Program& q) {
        gfx_set(q, {0.9, 0.3, 0.2});
        gfx_rect(q, {4, 4, 30, 20});
        gfx_rect(q, {40, 4, 30, 20, 0});
        gfx_set(q, {0.3, 0.8, 0.4});
        gfx_line(q, {76, 4, 116, 24});
        gfx_line(q, {76, 24, 116, 4, 0});
        gfx_line(q, {120, 4, 120, 24});
        gfx_line(q, {124, 14, 156, 14});
        gfx_set(q, {0.3, 0.5, 0.95});
        gfx_circle(q, {18, 44, 12});
        gfx_circle(q, {48, 44, 12, 1});
        gfx_circle(q, {78, 44, 12, 0, 0});
        gfx_arc(q, {108, 44, 12, 0, kPi});
        gfx_arc(q, {138, 44, 12, -kPi / 2, kPi / 4, 0});
        gfx_set(q, {0.95, 0.85, 0.3});
        gfx_roundrect(q, {4, 62, 40, 24, 6});
        gfx_roundrect(q, {50, 62, 40, 24, 12, 0});
        gfx_triangle(q, {96, 86, 116, 62, 136, 86});
        gfx_triangle(q, {140, 66, 156, 62, 158, 80, 148, 88, 138, 80});
        gfx_gradrect(q, {4, 92, 70, 24, 1, 0, 0, 1, -1.0 / 70, 1.0 / 70, 0, 0, 0, 0, 1.0 / 24, 0});
        for (int i = 0; i < 20; ++i) {
            q.b.gfx_x.value = 80 + i * 2;
            q.b.gfx_y.value = 94 + (i % 5);
            gfx_setpixel(q, i / 20.0, 1, 1 - i / 20.0);
        }
        gfx_set(q, {0.8, 0.8, 0.8});
        q.b.gfx_x.value = 124;
        q.b.gfx_y.value = 96;
        gfx_lineto(q, {156, 100});
        gfx_lineto(q, {130, 116});
        gfx_lineto(q, {124, 96});
    });
    EXPECT_TRUE(matchesGolden(probe.driver.framebuffer(), "primitives"));
}

TEST(GfxGolden, BlendModes) {
    // Columns: copy, add, dodge, multiply, overlay, HSV adjust; rows: rectangles at opacity 1 and 0.5,
    // then the sprite blitted in the same mode.
    GfxProbe probe(192, 120);
    probe.p().b.gfx_hq.value = 0;
    probe.p().b.gfx_clear.value = 0;
    probe.frame([](Program& q) {
        makeSprite(q);
        gfx_gradrect(q, {0, 0, 192, 120, 0.1, 0.2, 0.6, 1, 0.8 / 192, 0, -0.4 / 192, 0, 0, 0.6 / 120, 0, 0});
        const double modes[] = {0, 1, 0x20, 0x30, 0x40, 0x50};
        for (int i = 0; i < 6; ++i) {
            const double x = 4 + i * 31;
            gfx_set(q, {0.8, 0.5, 0.3, 1, modes[i]});
            gfx_rect(q, {x, 6, 26, 30});
            gfx_set(q, {0.8, 0.5, 0.3, 0.5, modes[i]});
            gfx_rect(q, {x, 42, 26, 30});
            gfx_set(q, {1, 1, 1, 1, modes[i]});
            q.b.gfx_x.value = x - 4;
            q.b.gfx_y.value = 80;
            gfx_blit(q, {3, 0.75, 0});
        }
    });
    EXPECT_TRUE(matchesGolden(probe.driver.framebuffer(), "blend_modes"));
}

TEST(GfxGolden, RotatedSprite) {
    // The sprite turned about its centre at several angles and scales, filtered and not, with its
    // alpha, then multiplied and added as the panel's shadows and highlights are.
    GfxProbe probe(200, 100);
    probe.p().b.gfx_clear.value = 0x404040;
    probe.frame([](Program& q) {
        makeSprite(q);
        const double angles[] = {0, 0.3, 1.0, kPi / 2, -2.5};
        for (int i = 0; i < 5; ++i) {
            gfx_set(q, {1});
            gfx_blit(q, {3, 1, angles[i], 0, 0, 40, 24, 4 + i * 39.0, 8, 40, 24});
            gfx_set(q, {1, 1, 1, 1, 4});  // no filtering
            gfx_blit(q, {3, 1, angles[i], 0, 0, 40, 24, 4 + i * 39.0, 40, 40, 24});
        }
        gfx_set(q, {1, 1, 1, 0.7, 0x30});
        gfx_blit(q, {3, 1, 0.6, 0, 0, 40, 24, 20, 66, 60, 30, 6, -3});
        gfx_set(q, {1, 1, 1, 0.6, 1});
        gfx_blit(q, {3, 1, -0.4, 0, 0, 40, 24, 110, 66, 60, 30});
    });
    EXPECT_TRUE(matchesGolden(probe.driver.framebuffer(), "rotated_sprite"));
}

TEST(GfxGolden, AntiAliasedShapes) {
    GfxProbe probe(200, 120);
    probe.p().b.gfx_clear.value = 0x1e1e1e;
    for (int i = 0; i < 40; ++i) {  // a polyline in program memory for gfx_hq_area
        probe.p().memory.at(static_cast<std::uint32_t>(i)) = 120 + i * 2;
        probe.p().memory.at(static_cast<std::uint32_t>(100 + i)) = 100 - 14 * std::sin(i * 0.3) - i * 0.4;
    }
    probe.frame([](Program& q) {
        gfx_set(q, {0.9, 0.35, 0.25});
        gfx_hq_disc(q, 20, 20, 14);
        gfx_circle(q, {56, 20, 14});
        gfx_circle(q, {92, 20, 14, 1});
        gfx_set(q, {0.35, 0.8, 0.95, 0.8});
        gfx_hq_arc(q, {130, 22, 14, -kPi * 0.75, kPi * 0.75, 5, 1});
        gfx_hq_arc(q, {170, 22, 14, 0, 2 * kPi, 3});
        gfx_arc(q, {170, 22, 6, 0, kPi / 2});
        gfx_set(q, {0.95, 0.9, 0.4});
        gfx_hq_line(q, {6, 50, 60, 62, 6});
        gfx_hq_line(q, {6, 66, 60, 78, 6, 2});
        gfx_hq_line(q, {6, 82, 60, 94, 6, 0});
        gfx_line(q, {66, 50, 100, 94});
        q.b.gfx_x.value = 104;
        q.b.gfx_y.value = 94;
        gfx_lineto(q, {112, 50});
        gfx_set(q, {0.5, 0.9, 0.5});
        gfx_hq_rrect(q, 6.5, 100, 50, 16, 5);
        gfx_hq_rrect(q, 62, 100, 40, 16, 100);  // a stadium
        gfx_roundrect(q, {122, 46, 70, 20, 6});
        gfx_triangle(q, {120, 74, 140, 70, 130, 90});
        gfx_set(q, {0.6, 0.5, 0.95, 0.6});
        gfx_hq_area(q, {0, 100, 40, 118, 2});
    });
    EXPECT_TRUE(matchesGolden(probe.driver.framebuffer(), "aa_shapes"));
}

TEST(GfxGolden, AntiAliasedShapesAtPixelScaleTwo) {
    // The same drawing code at a display scale of 2 with gfx_ext_retina: coordinates scale with gfx_w.
    GfxProbe probe(80, 40, 2.0);
    probe.p().b.gfx_clear.value = 0x1e1e1e;
    probe.p().b.gfx_ext_retina.value = 1;
    probe.frame([](Program& q) {
        const double s = q.b.gfx_ext_retina.value;
        gfx_set(q, {0.9, 0.35, 0.25});
        gfx_hq_disc(q, 20 * s, 20 * s, 14 * s);
        gfx_set(q, {0.95, 0.9, 0.4});
        gfx_hq_line(q, {40 * s, 6 * s, 76 * s, 34 * s, 3 * s});
        gfx_set(q, {0.5, 0.9, 0.5, 0.7});
        gfx_hq_rrect(q, 44 * s, 4 * s, 30 * s, 12 * s, 4 * s);
    });
    EXPECT_EQ(probe.driver.framebuffer().width(), 160);
    EXPECT_TRUE(matchesGolden(probe.driver.framebuffer(), "aa_shapes_2x"));
}

}  // namespace
}  // namespace jsfx::test
