// Shapes: rounding, outlines, argument counts, and when the anti-aliased path takes over.
#include <gtest/gtest.h>

#include "gfx_probe.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;

// Bounding box of the pixels that are not transparent black.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool operator==(const Box&) const = default;
};
Box drawnBox(GfxProbe& probe) {
    Box b;
    const pixel::Surface s = probe.driver.framebuffer().surface();
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.row(y)[x] == kNothing) continue;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
    }
    return b;
}

TEST(GfxShapes, RectFloorsItsArgumentsAndSkipsEmptySizes) {
    GfxProbe probe;
    probe.frame([](Program& q) { gfx_rect(q, {10.7, 10.2, 5.9, 5.9}); });
    EXPECT_EQ(drawnBox(probe), (Box{10, 10, 14, 14}));
    EXPECT_EQ(probe.count(kWhite), 25);

    GfxProbe empty;
    empty.frame([](Program&) {});  // the first frame sizes the framebuffer, which counts as drawing
    empty.frame([](Program& q) {
        gfx_rect(q, {0, 0, 0, 10});
        gfx_rect(q, {0, 0, 10, -1});
        gfx_rect(q, {0, 0, 0.9, 10});  // floors to 0
    });
    EXPECT_EQ(empty.count(kWhite), 0);
    EXPECT_FALSE(empty.gfx().framebufferDrawn());
}

TEST(GfxShapes, RectOutlineCoversItsWidthAndHeight) {
    GfxProbe probe;
    probe.frame([](Program& q) { gfx_rect(q, {0, 0, 4, 4, 0}); });
    EXPECT_EQ(drawnBox(probe), (Box{0, 0, 3, 3}));
    EXPECT_EQ(probe.count(kWhite), 12);
    EXPECT_EQ(probe.at(1, 1), kNothing);

    GfxProbe filled;  // a fifth argument above 0.5 fills
    filled.frame([](Program& q) { gfx_rect(q, {0, 0, 4, 4, 0.6}); });
    EXPECT_EQ(filled.count(kWhite), 16);
}

TEST(GfxShapes, TriangleNeedsSixArgumentsAndIgnoresAnOddLastOne) {
    GfxProbe five;
    five.frame([](Program& q) {
        q.b.gfx_hq.value = 0;
        gfx_triangle(q, {2, 2, 20, 2, 2});
    });
    EXPECT_EQ(five.count(kWhite), 0);

    GfxProbe six, seven;
    six.p().b.gfx_hq.value = seven.p().b.gfx_hq.value = 0;
    six.frame([](Program& q) { gfx_triangle(q, {2, 2, 20, 2, 2, 20}); });
    seven.frame([](Program& q) { gfx_triangle(q, {2, 2, 20, 2, 2, 20, 30}); });
    EXPECT_GT(six.count(kWhite), 100);
    EXPECT_EQ(six.count(kWhite), seven.count(kWhite));
    EXPECT_EQ(drawnBox(six), drawnBox(seven));
}

TEST(GfxShapes, HighQualityTakesSlantedLinesButLeavesAxisParallelOnesToThePixelEngine) {
    // The pixel engine draws whole pixels; the anti-aliased stroke leaves partly covered ones.
    const auto partial = [](GfxProbe& probe) {
        int n = 0;
        const pixel::Surface s = probe.driver.framebuffer().surface();
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) n += s.row(y)[x] != kNothing && s.row(y)[x] != kWhite;
        }
        return n;
    };
    GfxProbe horizontal;
    horizontal.frame([](Program& q) { gfx_line(q, {0, 5, 10, 5}); });
    EXPECT_EQ(horizontal.count(kWhite), 11);
    EXPECT_EQ(partial(horizontal), 0);

    GfxProbe slanted;
    slanted.frame([](Program& q) { gfx_line(q, {0, 0, 10, 5}); });
    EXPECT_GT(partial(slanted), 0);

    GfxProbe exact;  // gfx_hq off, or the call's own aa argument off: the pixel engine
    exact.p().b.gfx_hq.value = 0;
    exact.frame([](Program& q) { gfx_line(q, {0, 0, 10, 5, 0}); });
    GfxProbe noAa;
    noAa.frame([](Program& q) { gfx_line(q, {0, 0, 10, 5, 0}); });
    EXPECT_EQ(partial(noAa), 0);
    EXPECT_EQ(noAa.count(kWhite), exact.count(kWhite));
}

TEST(GfxShapes, LinetoMovesThePositionOnlyWhenThereIsADestination) {
    GfxProbe probe;
    probe.frame([](Program& q) {
        q.b.gfx_x.value = 1;
        q.b.gfx_y.value = 1;
        EXPECT_EQ(gfx_lineto(q, {5.5, 1}), 5.5);
        EXPECT_EQ(q.b.gfx_x.value, 5.5);
        EXPECT_EQ(q.b.gfx_y.value, 1.0);
        q.b.gfx_dest.value = 1024;
        gfx_lineto(q, {9, 9});
        EXPECT_EQ(q.b.gfx_x.value, 5.5);
    });
    EXPECT_EQ(probe.count(kWhite), 5);  // columns 1..5 of row 1
}

TEST(GfxShapes, DirectDrawingCompositesPendingAntiAliasedShapesFirst) {
    GfxProbe probe;
    probe.frame([](Program& q) {
        gfx_set(q, {1, 0, 0});
        gfx_hq_disc(q, 10, 10, 6);  // pending
        gfx_set(q, {0, 0, 1});
        gfx_rect(q, {8, 8, 5, 5});  // drawn after the disc, so on top of it
    });
    EXPECT_EQ(probe.at(10, 10), 0xff0000ffu);
    EXPECT_EQ(probe.at(10, 6), 0xffff0000u);
}

TEST(GfxShapes, OverlappingShapesOfOneStyleCompositeOnce) {
    GfxProbe probe;
    probe.frame([](Program& q) {
        gfx_set(q, {1, 1, 1, 0.5});
        gfx_hq_disc(q, 10, 10, 6);
        gfx_hq_disc(q, 14, 10, 6);
    });
    EXPECT_EQ(probe.at(12, 10), probe.at(8, 10));  // the overlap is not blended twice
    GfxProbe twice;
    twice.frame([](Program& q) {
        gfx_set(q, {1, 1, 1, 0.5});
        gfx_hq_disc(q, 10, 10, 6);
        q.b.gfx_a.value = 0.5000001;  // another style: a second composite
        gfx_hq_disc(q, 14, 10, 6);
    });
    EXPECT_NE(twice.at(12, 10), twice.at(8, 10));
}

TEST(GfxShapes, GradrectDrawsOnlyWithItsEightColourArguments) {
    GfxProbe probe;
    probe.frame([](Program&) {});
    probe.frame([](Program& q) {
        gfx_gradrect(q, {0, 0, 4, 4, 1, 0, 0});  // too few: nothing, but the frame counts as drawn
    });
    EXPECT_EQ(probe.count(kNothing), 32 * 32);
    EXPECT_TRUE(probe.gfx().framebufferDrawn());
    probe.frame([](Program& q) { gfx_gradrect(q, {0, 0, 4, 4, 1, 0, 0, 1}); });
    EXPECT_EQ(probe.at(3, 3) & 0xffffffu, 0xff0000u);
    EXPECT_EQ(probe.at(4, 4), kNothing);
}

}  // namespace
}  // namespace jsfx::test
