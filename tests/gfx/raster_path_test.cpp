// Shape builders: point counts from the chord tolerance, orientation of holes, caps and the degenerate
// cases.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gfx/raster/path.h"

namespace jsfx::raster {
namespace {

constexpr double kPi = std::numbers::pi;

// Twice the signed area (positive when the contour runs clockwise on screen, y pointing down).
double signedArea(const Contour& c) {
    double a = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Point& p = c[i];
        const Point& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}

double maxRadiusError(const Contour& c, double cx, double cy, double r) {
    double worst = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Point& p = c[i];
        const Point& q = c[(i + 1) % c.size()];
        // The chord's midpoint is where it strays furthest from the circle.
        worst = std::max(worst, r - std::hypot((p.x + q.x) / 2 - cx, (p.y + q.y) / 2 - cy));
    }
    return worst;
}

TEST(RasterPath, DiscHasTheSegmentsTheChordToleranceNeeds) {
    struct Case {
        double r;
        std::size_t points;
    };
    // ceil(2π / (2 acos(1 − 0.02 / r))); 1 segment (one point) up to r = 0.02.
    for (const Case c : {Case{0.01, 1}, Case{0.02, 1}, Case{0.5, 12}, Case{5.0, 36}, Case{100.0, 158}}) {
        Path path;
        addDisc(path, 10, 20, c.r);
        ASSERT_EQ(path.contours.size(), 1u) << c.r;
        const Contour& disc = path.contours[0];
        EXPECT_EQ(disc.size(), c.points) << c.r;
        EXPECT_NEAR(disc[0].x, 10, 1e-12);  // the first point is straight up
        EXPECT_NEAR(disc[0].y, 20 - c.r, 1e-12);
        if (c.points > 2) {
            EXPECT_GT(disc[1].x, 10) << "clockwise";
            EXPECT_LE(maxRadiusError(disc, 10, 20, c.r), 0.0201) << c.r;
        }
    }
}

TEST(RasterPath, DegenerateSizesGiveNoContour) {
    Path path;
    addDisc(path, 0, 0, 0);
    addDisc(path, 0, 0, -3);
    addDisc(path, 0, 0, std::nan(""));
    addFilledRoundedRect(path, 0, 0, 0, 10, 2);
    addFilledRoundedRect(path, 0, 0, 10, -1, 2);
    addPolygon(path, nullptr, 3);
    const double xs[] = {1, 2}, ys[] = {3, 4};
    addArea(path, xs, ys, 1, 0, 0);
    EXPECT_TRUE(path.empty());
}

TEST(RasterPath, RingHoleRunsTheOtherWay) {
    Path path;
    addRing(path, 0, 0, 3, 5);
    ASSERT_EQ(path.contours.size(), 2u);
    EXPECT_NEAR(signedArea(path.contours[0]), kPi * 25, 0.5);
    EXPECT_NEAR(signedArea(path.contours[1]), -kPi * 9, 0.3);

    Path solid;
    addRing(solid, 0, 0, 0, 5);
    EXPECT_EQ(solid.contours.size(), 1u);
}

TEST(RasterPath, RingSector) {
    {
        // Swapped angles, quarter from 12 to 3 o'clock: outer arc then inner arc back.
        Path path;
        addRingSector(path, 0, 0, 4, 6, kPi / 2, 0);
        ASSERT_EQ(path.contours.size(), 1u);
        const Contour& c = path.contours[0];
        EXPECT_NEAR(c.front().x, 0, 1e-12);
        EXPECT_NEAR(c.front().y, -6, 1e-12);
        EXPECT_NEAR(c.back().x, 0, 1e-12);
        EXPECT_NEAR(c.back().y, -4, 1e-12);
        EXPECT_NEAR(signedArea(c), kPi / 4 * (36 - 16), 0.3);
    }
    {
        Path pie;
        addRingSector(pie, 1, 2, 0, 6, 0, kPi);
        const Contour& c = pie.contours[0];
        EXPECT_DOUBLE_EQ(c.back().x, 1);
        EXPECT_DOUBLE_EQ(c.back().y, 2);
        EXPECT_NEAR(signedArea(c), kPi * 18, 0.4);
    }
    {
        // 2π less 1e-10 counts as the full ring; 2π less 1e-8 does not.
        Path full, almost;
        addRingSector(full, 0, 0, 4, 6, 1, 1 + 2 * kPi - 1e-10);
        addRingSector(almost, 0, 0, 4, 6, 1, 1 + 2 * kPi - 1e-8);
        EXPECT_EQ(full.contours.size(), 2u);
        EXPECT_EQ(almost.contours.size(), 1u);
    }
}

TEST(RasterPath, StrokeCaps) {
    {
        Path flat;
        addStroke(flat, 0, 0, 10, 0, 2, Cap::Flat);
        const Contour& c = flat.contours[0];
        ASSERT_EQ(c.size(), 4u);
        EXPECT_NEAR(std::fabs(signedArea(c)), 20, 1e-12);
        EXPECT_DOUBLE_EQ(c[0].y, 1);
        EXPECT_DOUBLE_EQ(c[0].x, 0);
    }
    {
        // Square caps reach half the width past each end.
        Path square;
        addStroke(square, 0, 0, 0, 10, 4, Cap::Square);
        const Contour& c = square.contours[0];
        double top = 1e9, bottom = -1e9;
        for (const Point& p : c) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        EXPECT_DOUBLE_EQ(top, -2);
        EXPECT_DOUBLE_EQ(bottom, 12);
        EXPECT_NEAR(std::fabs(signedArea(c)), 56, 1e-9);
    }
    {
        // Round caps: a stadium, rectangle plus a disc.
        Path round;
        addStroke(round, 3, 4, 9, 12, 4, Cap::Round);
        ASSERT_EQ(round.contours.size(), 1u);
        EXPECT_NEAR(std::fabs(signedArea(round.contours[0])), 10 * 4 + kPi * 4, 0.3);
    }
}

TEST(RasterPath, ZeroLengthStroke) {
    Path round;
    addStroke(round, 5, 5, 5, 5, 6, Cap::Round);
    Path disc;
    addDisc(disc, 5, 5, 3);
    ASSERT_EQ(round.contours.size(), 1u);
    EXPECT_EQ(round.contours[0].size(), disc.contours[0].size());

    for (const Cap cap : {Cap::Flat, Cap::Square}) {
        Path square;
        addStroke(square, 5, 5, 5, 5, 6, cap);
        ASSERT_EQ(square.contours.size(), 1u);
        const Contour& c = square.contours[0];
        ASSERT_EQ(c.size(), 4u);
        EXPECT_DOUBLE_EQ(c[0].x, 2);
        EXPECT_DOUBLE_EQ(c[0].y, 2);
        EXPECT_DOUBLE_EQ(c[2].x, 8);
        EXPECT_DOUBLE_EQ(c[2].y, 8);
    }
}

TEST(RasterPath, RoundedRect) {
    {
        Path sharp;
        addFilledRoundedRect(sharp, 1, 2, 10, 6, 0);
        ASSERT_EQ(sharp.contours[0].size(), 4u);
        EXPECT_DOUBLE_EQ(signedArea(sharp.contours[0]), 60);
    }
    {
        // A radius over half the shorter side gives a stadium.
        Path stadium;
        addFilledRoundedRect(stadium, 0, 0, 20, 6, 50);
        EXPECT_NEAR(signedArea(stadium.contours[0]), 14 * 6 + kPi * 9, 0.4);
        double left = 1e9;
        for (const Point& p : stadium.contours[0]) left = std::min(left, p.x);
        EXPECT_NEAR(left, 0, 1e-12);
    }
    {
        Path outline;
        addRoundedOutline(outline, 0, 0, 20, 10, 3, 2);
        ASSERT_EQ(outline.contours.size(), 2u);
        const double outer = signedArea(outline.contours[0]), inner = signedArea(outline.contours[1]);
        EXPECT_NEAR(outer, 22 * 12 - (4 - kPi) * 16, 0.5);
        EXPECT_NEAR(inner, -(18 * 8 - (4 - kPi) * 4), 0.3);
    }
    {
        // No room for a hole: a filled shape.
        Path narrow;
        addRoundedOutline(narrow, 0, 0, 2, 10, 0, 2);
        EXPECT_EQ(narrow.contours.size(), 1u);
    }
}

TEST(RasterPath, AreaUnderPolyline) {
    const double xs[] = {0, 4, 8}, ys[] = {2, 1, 3};
    Path path;
    addArea(path, xs, ys, 3, 10, 1);
    ASSERT_EQ(path.contours.size(), 1u);
    const Contour expected = {{-0.5, 2.5}, {0.5, 2.5}, {4.5, 1.5}, {8.5, 3.5},
                              {9.5, 3.5},  {9.5, 10.5}, {-0.5, 10.5}};
    const Contour& c = path.contours[0];
    ASSERT_EQ(c.size(), expected.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_DOUBLE_EQ(c[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(c[i].y, expected[i].y) << i;
    }
}

}  // namespace
}  // namespace jsfx::raster
