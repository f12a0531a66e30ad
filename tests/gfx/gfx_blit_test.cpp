// gfx_blit: argument defaults, truncation, the rotation threshold, self-blits, bad sources; pixels.
#include <gtest/gtest.h>

#include "gfx_probe.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;

constexpr pixel::Pixel kOrange = 0xffff8000u;

// An image of w × h in slot `slot`, filled with orange.
void makeImage(Program& q, int slot, int w, int h) {
    gfx_setimgdim(q, slot, w, h);
    q.b.gfx_dest.value = slot;
    gfx_set(q, {1, 0.5020, 0});
    gfx_rect(q, {0, 0, static_cast<double>(w), static_cast<double>(h)});
    gfx_set(q, {1});
    q.b.gfx_dest.value = -1;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool operator==(const Box&) const = default;
};
Box boxOf(GfxProbe& probe, pixel::Pixel colour) {
    Box b;
    const pixel::Surface s = probe.driver.framebuffer().surface();
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.row(y)[x] != colour) continue;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
    }
    return b;
}

TEST(GfxBlit, DefaultsCopyTheWholeImageScaledToThePosition) {
    const struct {
        double scale, rotation, x, y;
        Box box;
    } cases[] = {
        {1, 0, 3, 4, {3, 4, 102, 53}},
        {2, 0, 3, 4, {3, 4, 202, 103}},
        {1, 1e-10, 3, 4, {3, 4, 102, 53}},   // below the rotation threshold: the plain path
        {1, 0, 2.9, 4.99, {2, 4, 101, 53}},  // positions truncated
        {1, 0, -1.5, 0, {0, 0, 98, 49}},     // toward zero: -1
    };
    for (const auto& c : cases) {
        GfxProbe probe(240, 120);
        probe.frame([&](Program& q) {
            makeImage(q, 5, 100, 50);
            q.b.gfx_x.value = c.x;
            q.b.gfx_y.value = c.y;
            EXPECT_EQ(gfx_blit(q, {5, c.scale, c.rotation}), 5.0);
        });
        EXPECT_EQ(boxOf(probe, kOrange), c.box) << "scale " << c.scale << " rotation " << c.rotation << " at "
                                                << c.x << "," << c.y;
        if (c.scale == 1 && c.x >= 0) {
            EXPECT_EQ(probe.count(kOrange), 100 * 50);
        }
    }
}

TEST(GfxBlit, ExplicitRectangles) {
    GfxProbe probe(64, 64);
    probe.frame([](Program& q) {
        makeImage(q, 5, 100, 50);
        gfx_blit(q, {5, 1, 0, 10, 10, 20, 10, 30, 40});  // destw, desth default to srcw × scale
    });
    EXPECT_EQ(boxOf(probe, kOrange), (Box{30, 40, 49, 49}));
    GfxProbe sized(64, 64);
    sized.frame([](Program& q) {
        makeImage(q, 5, 100, 50);
        gfx_blit(q, {5, 1, 0, 0, 0, 100, 50, 1, 2, 10, 5});
    });
    EXPECT_EQ(boxOf(sized, kOrange), (Box{1, 2, 10, 6}));
}

TEST(GfxBlit, SelfBlitReadsTheImageAsItWasBefore) {
    GfxProbe probe(8, 8);
    probe.frame([](Program& q) {
        gfx_setimgdim(q, 2, 8, 1);
        q.b.gfx_dest.value = 2;
        for (int x = 0; x < 8; ++x) {
            gfx_set(q, {x / 8.0 + 0.01, 0, 0});
            gfx_rect(q, {static_cast<double>(x), 0, 1, 1});
        }
        gfx_set(q, {1, 1, 1, 1, 2 | 4, 2});  // no alpha, no filtering
        gfx_blit(q, {2, 1, 0, 0, 0, 7, 1, 1, 0, 7, 1});
    });
    for (int x = 1; x < 8; ++x) {
        EXPECT_EQ(pixel::redOf(probe.imageAt(2, x, 0)), static_cast<unsigned>(((x - 1) / 8.0 + 0.01) * 255)) << x;
    }
}

TEST(GfxBlit, BadSourcesAndTooFewArgumentsDrawNothing) {
    GfxProbe probe(16, 16);
    probe.frame([](Program&) {});
    probe.frame([](Program& q) {
        EXPECT_EQ(gfx_blit(q, {5, 1}), 0.0);
        EXPECT_EQ(gfx_blit(q, {1024, 1, 0}), 1024.0);
        EXPECT_EQ(gfx_blit(q, {-2, 1, 0}), -2.0);
        EXPECT_EQ(gfx_blit(q, {7, 1, 0}), 7.0);  // empty slot
        q.b.gfx_dest.value = 1024;
        EXPECT_EQ(gfx_blit(q, {-1, 1, 0}), -1.0);
    });
    EXPECT_FALSE(probe.gfx().framebufferDrawn());
}

TEST(GfxBlit, FramebufferIntoAnImage) {
    GfxProbe probe(16, 16);
    probe.frame([](Program& q) {
        gfx_set(q, {0, 0, 1});
        gfx_rect(q, {0, 0, 16, 16});
        gfx_setimgdim(q, 1, 4, 4);
        q.b.gfx_dest.value = 1;
        q.b.gfx_x.value = q.b.gfx_y.value = 0;
        gfx_blit(q, {-1, 0.25, 0});
    });
    EXPECT_EQ(probe.imageAt(1, 2, 2) & 0xffffffu, 0x0000ffu);
}

TEST(GfxPixels, SetAndGetOnePixel) {
    GfxProbe probe(8, 8);
    probe.frame([](Program& q) {
        q.b.gfx_x.value = 2.7;
        q.b.gfx_y.value = 3.2;
        EXPECT_EQ(gfx_setpixel(q, 1.2, 0.5, -1), 1.2);
        double r = 0, g = 0, b = 9;
        EXPECT_EQ(gfx_getpixel(q, r, g, b), 1.0);
        EXPECT_EQ(g, 127 / 255.0);
        EXPECT_EQ(b, 0.0);
    });
    EXPECT_EQ(probe.at(2, 3), 0xffff7f00u);
}

// An image drawn into between frames shows its new pixels in the next scaled blit, however often the
// same blit ran before.
TEST(GfxBlit, AnImageDrawnIntoShowsItsNewPixelsInTheNextBlit) {
    GfxProbe probe(64, 48);
    probe.p().b.gfx_clear.value = 0;  // each frame starts black
    auto blitImage = [](Program& q) { gfx_blit(q, {5, 1, 0, 0, 0, 100, 50, 2, 2, 40, 20}); };
    probe.frame([&](Program& q) {
        makeImage(q, 5, 100, 50);
        blitImage(q);
    });
    for (int i = 0; i < 3; ++i) probe.frame(blitImage);
    EXPECT_EQ(probe.at(20, 10), kOrange);
    probe.frame([&](Program& q) {
        q.b.gfx_dest.value = 5;
        gfx_set(q, {0, 0, 1});
        gfx_rect(q, {0, 0, 100, 50});
        q.b.gfx_dest.value = -1;
        gfx_set(q, {1});
        blitImage(q);
    });
    EXPECT_EQ(probe.at(20, 10), 0xff0000ffu);
    probe.frame([&](Program& q) {
        gfx_setimgdim(q, 5, 100, 60);  // resized: transparent, so the blit draws nothing
        gfx_rect(q, {0, 0, 1, 1});
        blitImage(q);
    });
    EXPECT_EQ(probe.at(20, 10), 0x00000000u);
}

}  // namespace
}  // namespace jsfx::test
