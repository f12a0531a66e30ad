// Frame start: first-frame state, per-frame resets, framebuffer size and lazy clearing; the key queue.
#include <gtest/gtest.h>

#include <functional>

#include "gfx_probe.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;

TEST(GfxFrame, FirstFrameSetsTheDrawingStateOnceAndEveryFrameResetsOpacityAlphaAndDestination) {
    GfxProbe probe;
    Program& p = probe.p();
    p.b.gfx_r.value = p.b.gfx_mode.value = 0.3;
    p.b.mouse_wheel.value = 5;
    probe.gfx().keyQueue = {65, 66};
    probe.frame([](Program& q) {
        EXPECT_EQ(q.b.gfx_r.value, 1.0);
        EXPECT_EQ(q.b.gfx_mode.value, 0.0);
        EXPECT_EQ(q.b.mouse_wheel.value, 0.0);
        EXPECT_EQ(q.b.gfx_texth.value, 8.0);
        EXPECT_EQ(q.b.gfx_w.value, 32.0);
        q.b.gfx_r.value = 0.25;
        q.b.gfx_a.value = 0.5;
        q.b.gfx_a2.value = 0.2;
        q.b.gfx_dest.value = 7;
        q.b.gfx_mode.value = 1;
    });
    EXPECT_TRUE(probe.gfx().keyQueue.empty());
    probe.gfx().queueKey(65);
    probe.frame([](Program& q) {
        EXPECT_EQ(q.b.gfx_r.value, 0.25);  // not first-frame any more
        EXPECT_EQ(q.b.gfx_mode.value, 1.0);
        EXPECT_EQ(q.b.gfx_a.value, 1.0);
        EXPECT_EQ(q.b.gfx_a2.value, 1.0);
        EXPECT_EQ(q.b.gfx_dest.value, -1.0);
    });
    EXPECT_EQ(probe.gfx().keyQueue.size(), 1u);
}

TEST(GfxFrame, RetinaFollowsTheScaleOnlyWhenTheProgramAskedForIt) {
    GfxProbe probe(20, 10, 2.0);
    probe.frame([](Program& q) { EXPECT_EQ(q.b.gfx_w.value, 20.0); });
    probe.p().b.gfx_ext_retina.value = 1;
    probe.frame([](Program& q) {
        EXPECT_EQ(q.b.gfx_ext_retina.value, 2.0);
        EXPECT_EQ(q.b.gfx_w.value, 40.0);
        EXPECT_EQ(q.b.gfx_h.value, 20.0);
    });
    EXPECT_EQ(probe.gfx().pixelScale, 2.0);
}

TEST(GfxFrame, ClearsLazilyOnlyInFramesThatDraw) {
    GfxProbe probe(8, 8);
    Program& p = probe.p();
    p.b.gfx_clear.value = 0x203040;  // red 0x40, green 0x30, blue 0x20
    const pixel::Pixel background = 0x00403020u;
    // A resized frame is cleared at once and counts as drawn.
    probe.frame([](Program&) {});
    EXPECT_EQ(probe.at(0, 0), background);
    EXPECT_TRUE(probe.gfx().framebufferDrawn());

    probe.frame([](Program& q) { gfx_rect(q, {0, 0, 2, 2}); });
    EXPECT_EQ(probe.at(0, 0), kWhite);
    // Nothing drawn: the previous frame's pixels stay, and the frame does not count as drawn.
    probe.frame([](Program&) {});
    EXPECT_EQ(probe.at(0, 0), kWhite);
    EXPECT_FALSE(probe.gfx().framebufferDrawn());
    // The first drawing of the next frame clears first.
    probe.frame([](Program& q) { gfx_rect(q, {4, 4, 1, 1}); });
    EXPECT_EQ(probe.at(0, 0), background);
    EXPECT_EQ(probe.at(4, 4), kWhite);
    // Drawing into an image does not clear the framebuffer.
    probe.frame([](Program& q) {
        gfx_setimgdim(q, 1, 4, 4);
        q.b.gfx_dest.value = 1;
        gfx_rect(q, {0, 0, 2, 2});
    });
    EXPECT_EQ(probe.at(4, 4), kWhite);
    // -1 turns clearing off.
    p.b.gfx_clear.value = -1;
    probe.frame([](Program& q) { gfx_rect(q, {0, 0, 1, 1}); });
    EXPECT_EQ(probe.at(4, 4), kWhite);
}

// A first drawing that replaces every pixel makes the clear unnecessary; anything less must still
// see the cleared background under it.
TEST(GfxFrame, AFirstDrawingThatCoversTheWindowSkipsOnlyAClearItWouldHide) {
    const pixel::Pixel background = 0x00403020u;
    struct Case {
        const char* name;
        std::function<void(Program&)> draw;
        pixel::Pixel corner, inside;  // at (0, 0) and (3, 3) afterwards
    };
    const Case cases[] = {
        {"opaque fill of the whole window", [](Program& q) { gfx_rect(q, {-2, -2, 20, 20}); }, kWhite, kWhite},
        {"half opacity mixes with the background",
         [](Program& q) {
             q.b.gfx_a = 0.5;
             gfx_rect(q, {0, 0, 8, 8});
         },
         0x80a09890u, 0x80a09890u},
        {"additive mode adds to the background",
         [](Program& q) {
             q.b.gfx_mode = 1;
             q.b.gfx_r = q.b.gfx_g = q.b.gfx_b = 0.0;
             gfx_rect(q, {0, 0, 8, 8});
         },
         0xff403020u, 0xff403020u},
        {"an outline leaves its inside cleared", [](Program& q) { gfx_rect(q, {0, 0, 8, 8, 0}); }, kWhite, background},
        {"one pixel short of the window", [](Program& q) { gfx_rect(q, {1, 0, 8, 8}); }, background, kWhite},
    };
    for (const Case& c : cases) {
        GfxProbe probe(8, 8);
        probe.p().b.gfx_clear.value = 0x203040;
        probe.frame([](Program& q) { gfx_rect(q, {0, 0, 8, 8}); });  // white everywhere
        probe.frame(c.draw);
        EXPECT_EQ(probe.at(0, 0), c.corner) << c.name;
        EXPECT_EQ(probe.at(3, 3), c.inside) << c.name;
    }
}

TEST(GfxFrame, KeyQueueKeepsTheNewest256) {
    Gfx gfx;
    for (std::uint32_t k = 1; k <= 300; ++k) gfx.queueKey(k);
    ASSERT_EQ(gfx.keyQueue.size(), 256u);
    EXPECT_EQ(gfx.keyQueue.front(), 45u);
    EXPECT_EQ(gfx.keyQueue.back(), 300u);
}

TEST(GfxFrame, WithoutASurfaceTheFunctionsDoNothingAndGiveTheirUsualValues) {
    TestProgram p(1024);
    p.b.gfx_r.value = 0.5;
    EXPECT_EQ(gfx_set(p, {0.1}), 0.0);
    EXPECT_EQ(p.b.gfx_r.value, 0.5);
    EXPECT_EQ(gfx_rect(p, {0, 0, 4, 4}), 0.0);
    EXPECT_EQ(gfx_lineto(p, {3, 4}), 3.0);
    EXPECT_EQ(gfx_setpixel(p, 0.7, 0, 0), 0.7);
    EXPECT_EQ(gfx_blit(p, {5, 1, 0}), 0.0);
    EXPECT_EQ(gfx_loadimg(p, 5, 0), -1.0);
    EXPECT_EQ(gfx_getchar(p, 65536), 0.0);
    EXPECT_EQ(gfx_hq_disc(p, 5, 5, 3), 0.0);
    double w = 9, h = 9;
    EXPECT_EQ(gfx_getimgdim(p, 3, w, h), 3.0);
}

}  // namespace
}  // namespace jsfx::test
