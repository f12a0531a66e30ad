// The primitives' exact pixels on tiny surfaces: rectangle outlines, the triangle fill rule, line end
// points, circles, arcs, rounded rectangles, gradients and the built-in font. Shapes are drawn in add
// mode with a small colour where it matters, so that a pixel drawn twice shows as twice the colour.
#include <gtest/gtest.h>

#include <numbers>
#include <set>

#include "gfx/pixel/draw.h"
#include "pixel_canvas.h"

namespace jsfx::pixel {
namespace {

using testing::Canvas;
using testing::rows;

constexpr Pixel kOnce = 0x01010101u;
const Paint kAddOnce{kOnce, 1.0f, kAdd};
const Paint kWhite{0xffffffffu, 1.0f, kCopy};

// Every changed pixel holds exactly the colour of one add.
void expectDrawnOnce(const Canvas& canvas, const char* what) {
    for (int y = 0; y < canvas.surface.height; ++y)
        for (int x = 0; x < canvas.surface.width; ++x) {
            const Pixel p = canvas.at(x, y);
            EXPECT_TRUE(p == 0 || p == kOnce) << what << ": pixel (" << x << ", " << y << ") drawn more than once";
        }
}

TEST(PixelShapes, RectOutlineCoversBothEdgesInclusive) {
    Canvas canvas(5, 5);
    drawRect(canvas.surface, 0, 0, 3, 3, kAddOnce);
    EXPECT_EQ(canvas.picture(), rows({"####.", "#..#.", "#..#.", "####.", "....."}));
    expectDrawnOnce(canvas, "outline");

    struct Case {
        int x, y, w, h;
        std::string picture;
    } cases[] = {
        {1, 1, 0, 0, rows({"....", ".#..", "....", "...."})},
        {0, 1, 2, 0, rows({"....", "###.", "....", "...."})},
        {1, 0, 0, 2, rows({".#..", ".#..", ".#..", "...."})},
        {0, 0, 1, 1, rows({"##..", "##..", "....", "...."})},
        {1, 1, -1, 2, rows({"....", "....", "....", "...."})},
    };
    for (const Case& c : cases) {
        Canvas small(4, 4);
        drawRect(small.surface, c.x, c.y, c.w, c.h, kAddOnce);
        EXPECT_EQ(small.picture(), c.picture) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        expectDrawnOnce(small, "small outline");
    }
}

TEST(PixelShapes, FillRectCoversExactlyItsPixels) {
    Canvas canvas(6, 4);
    fillRect(canvas.surface, 1, 1, 3, 2, kWhite);
    EXPECT_EQ(canvas.picture(), rows({"......", ".###..", ".###..", "......"}));
    clear(canvas.surface, argb(1, 2, 3, 4));
    EXPECT_EQ(canvas.at(5, 3), argb(1, 2, 3, 4));
}

TEST(PixelShapes, TriangleFollowsTheTopLeftRule) {
    Canvas canvas(6, 6);
    fillTriangle(canvas.surface, 0, 0, 4, 0, 0, 4, kAddOnce);
    // Top and left edges are inside, the slanted right edge and the bottom vertex row are not.
    EXPECT_EQ(canvas.picture(), rows({"####..", "###...", "##....", "#.....", "......", "......"}));

    // Two triangles sharing a diagonal tile the square once, whatever the vertex order.
    Canvas square(6, 6);
    fillTriangle(square.surface, 0, 0, 4, 0, 4, 4, kAddOnce);
    fillTriangle(square.surface, 4, 4, 0, 4, 0, 0, kAddOnce);
    EXPECT_EQ(square.picture(), rows({"####..", "####..", "####..", "####..", "......", "......"}));
    expectDrawnOnce(square, "shared diagonal");

    // A fan of triangles around a centre point: no seams, no overlaps.
    Canvas fan(12, 12);
    const int ring[][2] = {{1, 1}, {9, 0}, {11, 7}, {6, 11}, {0, 8}};
    for (int i = 0; i < 5; ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % 5];
        fillTriangle(fan.surface, 5, 5, a[0], a[1], b[0], b[1], kAddOnce);
    }
    expectDrawnOnce(fan, "fan");
    Canvas whole(12, 12);
    const int xs[] = {1, 9, 11, 6, 0}, ys[] = {1, 0, 7, 11, 8};
    fillConvexPolygon(whole.surface, xs, ys, 5, kAddOnce);
    EXPECT_EQ(fan.picture(), whole.picture()) << "the fan covers the same pixels as the polygon";

    // Degenerate triangles draw nothing.
    Canvas flat(6, 6);
    fillTriangle(flat.surface, 0, 0, 5, 5, 2, 2, kWhite);
    fillTriangle(flat.surface, 1, 3, 5, 3, 3, 3, kWhite);
    fillTriangle(flat.surface, 2, 2, 2, 2, 2, 2, kWhite);
    EXPECT_EQ(flat.changed(), 0);
}

TEST(PixelShapes, PolygonSquareMatchesFillRect) {
    Canvas polygon(6, 6), rect(6, 6);
    const int xs[] = {1, 4, 4, 1}, ys[] = {1, 1, 4, 4};
    fillConvexPolygon(polygon.surface, xs, ys, 4, kWhite);
    fillRect(rect.surface, 1, 1, 3, 3, kWhite);
    EXPECT_EQ(polygon.picture(), rect.picture());
}

TEST(PixelShapes, LinesIncludeBothEndPoints) {
    struct Case {
        float x1, y1, x2, y2;
        int pixels;
    } cases[] = {
        {1, 1, 6, 3, 6}, {6, 3, 1, 1, 6}, {0, 0, 3, 3, 4}, {2, 4, 2, 0, 5}, {0, 2, 7, 2, 8}, {3, 3, 3, 3, 1},
        {7.9f, 0.5f, 0.2f, 4.7f, 8},  // coordinates are floored
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 5);
        line(canvas.surface, c.x1, c.y1, c.x2, c.y2, kAddOnce, false);
        EXPECT_NE(canvas.at(static_cast<int>(c.x1), static_cast<int>(c.y1)), 0u) << c.x1 << "," << c.y1;
        EXPECT_NE(canvas.at(static_cast<int>(c.x2), static_cast<int>(c.y2)), 0u) << c.x2 << "," << c.y2;
        EXPECT_EQ(canvas.changed(), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        expectDrawnOnce(canvas, "line");
    }
    Canvas diagonal(4, 4);
    line(diagonal.surface, 0, 0, 3, 3, kWhite, false);
    EXPECT_EQ(diagonal.picture(), rows({"#...", ".#..", "..#.", "...#"}));
}

TEST(PixelShapes, ClippedLinesKeepTheirPath) {
    // A line cut by the surface draws the same pixels inside as the whole line on a larger surface.
    Canvas big(40, 40), small(20, 20);
    line(big.surface, -10, 3, 29, 17, kWhite, false);
    line(small.surface, -10, 3, 29, 17, kWhite, false);
    int differ = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) differ += big.at(x, y) != small.at(x, y);
    EXPECT_EQ(differ, 0);

    int x1 = -5, y1 = -5, x2 = 30, y2 = 30;
    ASSERT_TRUE(clipLine(x1, y1, x2, y2, 10, 10));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 9);
    EXPECT_EQ(y2, 9);
    x1 = -5, y1 = 20, x2 = 30, y2 = 25;
    EXPECT_FALSE(clipLine(x1, y1, x2, y2, 10, 10));
    // The cut ends lie on the whole line's path and keep its direction.
    x1 = 29, y1 = 17, x2 = -10, y2 = 3;
    ASSERT_TRUE(clipLine(x1, y1, x2, y2, 20, 20));
    EXPECT_EQ(x1, 19);
    EXPECT_EQ(x2, 0);
    EXPECT_NE(big.at(x1, y1), 0u);
    EXPECT_NE(big.at(x2, y2), 0u);
}

TEST(PixelShapes, AntiAliasedLineSplitsCoverageBetweenRows) {
    Canvas straight(6, 5);
    line(straight.surface, 0, 2, 5, 2, kWhite, true);
    EXPECT_EQ(straight.picture(), rows({"......", "......", "######", "......", "......"}));
    EXPECT_EQ(straight.at(3, 2), 0xffffffffu);

    Canvas half(6, 5, argb(255, 0, 0, 0));
    line(half.surface, 0, 1.5f, 5, 1.5f, kWhite, true);
    for (int x = 0; x < 6; ++x) {
        // Half coverage on both rows: 255 + (0 − 255) × 128 / 256, alpha stays 255.
        EXPECT_EQ(half.at(x, 1), argb(255, 128, 128, 128)) << x;
        EXPECT_EQ(half.at(x, 2), argb(255, 128, 128, 128)) << x;
    }
}

TEST(PixelShapes, CircleOutlineIsTheBoundaryOfTheFilledCircle) {
    Canvas ring(11, 11), disc(11, 11);
    circle(ring.surface, 5, 5, 3, kAddOnce, false);
    fillCircle(disc.surface, 5, 5, 3, kAddOnce, false);
    EXPECT_EQ(ring.picture(), rows({"...........", "...........", "....###....", "...#...#...", "..#.....#..",
                                    "..#.....#..", "..#.....#..", "...#...#...", "....###....", "...........",
                                    "..........."}));
    EXPECT_EQ(disc.picture(), rows({"...........", "...........", "....###....", "...#####...", "..#######..",
                                    "..#######..", "..#######..", "...#####...", "....###....", "...........",
                                    "..........."}));
    expectDrawnOnce(ring, "circle");
    Canvas dot(3, 3);
    fillCircle(dot.surface, 1, 1, 0, kWhite, false);
    EXPECT_EQ(dot.picture(), rows({"...", ".#.", "..."}));
}

TEST(PixelShapes, AntiAliasedCirclesAreSymmetricAndSolidInside) {
    Canvas disc(21, 21);
    fillCircle(disc.surface, 10, 10, 6, kWhite, true);
    EXPECT_EQ(disc.at(10, 10), 0xffffffffu);
    EXPECT_EQ(disc.at(10, 0), 0u);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            EXPECT_EQ(disc.at(x, y), disc.at(20 - x, y));
            EXPECT_EQ(disc.at(x, y), disc.at(y, x));
        }
    // The pixel at distance 6 from the centre lies on the edge: half covered.
    const Pixel edge = disc.at(10, 16);
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_LT(edge >> 24, 255u);

    Canvas ring(21, 21);
    circle(ring.surface, 10, 10, 6, kWhite, true);
    EXPECT_EQ(ring.at(10, 4), 0xffffffffu) << "on the circle";
    EXPECT_EQ(ring.at(10, 10), 0u) << "the middle stays clear";
}

TEST(PixelShapes, ArcDrawsOnlyItsAngles) {
    // A quarter from 12 o'clock clockwise to 3 o'clock.
    Canvas quarter(11, 11);
    arc(quarter.surface, 5, 5, 3, 0, std::numbers::pi_v<float> / 2, kAddOnce, false);
    EXPECT_EQ(quarter.picture(), rows({"...........", "...........", ".....##....", ".......#...", "........#..",
                                       "........#..", "...........", "...........", "...........", "...........",
                                       "..........."}));
    // The angles may come in either order, and a full turn is the whole circle.
    Canvas swapped(11, 11), whole(11, 11), ring(11, 11);
    arc(swapped.surface, 5, 5, 3, std::numbers::pi_v<float> / 2, 0, kAddOnce, false);
    EXPECT_EQ(swapped.picture(), quarter.picture());
    arc(whole.surface, 5, 5, 3, -1, 2 * std::numbers::pi_v<float>, kAddOnce, false);
    circle(ring.surface, 5, 5, 3, kAddOnce, false);
    EXPECT_EQ(whole.picture(), ring.picture());
    Canvas smooth(11, 11);
    arc(smooth.surface, 5, 5, 3, 0, std::numbers::pi_v<float> / 2, kWhite, true);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            if (smooth.at(x, y) != 0) {
                EXPECT_TRUE(x >= 5 && y <= 5) << x << "," << y;
            }
}

TEST(PixelShapes, RoundRectOutline) {
    Canvas canvas(10, 8);
    roundRect(canvas.surface, 0, 0, 8, 6, 2, kAddOnce, false);
    EXPECT_EQ(canvas.picture(), rows({".#######..", "#.......#.", "#.......#.", "#.......#.", "#.......#.",
                                      "#.......#.", ".#######..", ".........."}));
    expectDrawnOnce(canvas, "round rect");

    // Radius 0 is the plain outline; a radius beyond half the side is limited, each pixel still once.
    Canvas square(6, 6), plain(6, 6);
    roundRect(square.surface, 1, 1, 3, 3, 0, kAddOnce, false);
    drawRect(plain.surface, 1, 1, 3, 3, kAddOnce);
    EXPECT_EQ(square.picture(), plain.picture());
    for (int size = 0; size < 7; ++size) {
        Canvas pill(10, 10);
        roundRect(pill.surface, 1, 1, static_cast<float>(size), 4, 99, kAddOnce, false);
        expectDrawnOnce(pill, "limited radius");
        EXPECT_GT(pill.changed(), 0);
    }

    Canvas smooth(12, 10);
    roundRect(smooth.surface, 1, 1, 9, 7, 3, kWhite, true);
    EXPECT_EQ(smooth.at(5, 1), 0xffffffffu) << "straight top edge on whole pixels";
    EXPECT_EQ(smooth.at(1, 4), 0xffffffffu) << "straight left edge";
    EXPECT_EQ(smooth.at(5, 4), 0u) << "inside stays clear";
    EXPECT_EQ(smooth.at(1, 1), 0u) << "the corner is cut";
}

TEST(PixelShapes, GradientStepsPerPixelAndRow) {
    Canvas canvas(4, 2, argb(255, 0, 0, 0));
    Gradient g{};
    g.a = 1.0f;
    g.drdx = 1.0f / 3.0f;
    g.dbdy = 1.0f;
    gradRect(canvas.surface, 0, 0, 4, 2, g, kCopy);
    EXPECT_EQ(canvas.at(0, 0), argb(255, 0, 0, 0));
    EXPECT_EQ(canvas.at(1, 0), argb(255, 85, 0, 0));
    EXPECT_EQ(canvas.at(2, 0), argb(255, 170, 0, 0));
    EXPECT_EQ(canvas.at(3, 0), argb(255, 255, 0, 0));
    EXPECT_EQ(canvas.at(3, 1), argb(255, 255, 0, 255)) << "clamped to 1";

    // The alpha component is the opacity and the alpha byte: half over opaque black.
    Canvas half(1, 1, argb(255, 0, 0, 0));
    Gradient grey{};
    grey.r = grey.g = grey.b = 1.0f;
    grey.a = 0.5f;
    gradRect(half.surface, 0, 0, 1, 1, grey, kCopy);
    EXPECT_EQ(half.at(0, 0), argb(191, 128, 128, 128));
}

TEST(PixelShapes, BuiltinFontDrawsItsGlyphs) {
    Canvas canvas(8, 8);
    drawChar(canvas.surface, 0, 0, 'A', 0xffffffffu, 1.0f, kCopy);
    EXPECT_EQ(canvas.picture(), rows({"..###...", ".#...#..", ".#...#..", ".#####..", ".#...#..", ".#...#..",
                                      ".#...#..", "........"}));
    // Every printable character but the space has a glyph of its own; others draw nothing.
    std::set<std::string> seen;
    for (int c = 33; c < 127; ++c) {
        Canvas cell(8, 8);
        drawChar(cell.surface, 0, 0, static_cast<unsigned char>(c), 0xffffffffu, 1.0f, kCopy);
        EXPECT_GT(cell.changed(), 0) << static_cast<char>(c);
        EXPECT_TRUE(seen.insert(cell.picture()).second) << static_cast<char>(c) << " looks like another glyph";
    }
    for (int c : {0, 10, 31, 32, 127, 128, 255}) {
        Canvas cell(8, 8);
        drawChar(cell.surface, 0, 0, static_cast<unsigned char>(c), 0xffffffffu, 1.0f, kCopy);
        EXPECT_EQ(cell.changed(), 0) << c;
    }
    // Glyphs are cut at the surface's edges.
    Canvas corner(4, 4);
    drawChar(corner.surface, -2, -3, 'H', 0xffffffffu, 1.0f, kCopy);
    EXPECT_EQ(corner.picture(), rows({"####", "...#", "...#", "...#"}));
}

}  // namespace
}  // namespace jsfx::pixel
