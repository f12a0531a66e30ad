// Coverage of shapes whose area is known, batching of overlaps, clipping at the borders and hostile
// coordinates.
//
// White drawn in copy mode over black leaves k (coverage × 256, rounded) in every channel, 255 for full
// coverage, so the pixels read back the rasteriser's coverage to within 1/512.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "gfx/pixel/draw.h"
#include "gfx/pixel/paint.h"
#include "gfx/raster/batch.h"

namespace jsfx::raster {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr pixel::Pixel kBlack = 0xff000000u;
constexpr pixel::Pixel kWhite = 0xffffffffu;

struct Canvas {
    pixel::Bitmap bitmap;
    Canvas(int w, int h, pixel::Pixel fill = kBlack) {
        bitmap.resize(w, h);
        fillWith(fill);
    }
    void fillWith(pixel::Pixel fill) {
        const pixel::Surface s = bitmap.surface();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) s.row(y)[x] = fill;
    }
    pixel::Pixel at(int x, int y) { return bitmap.surface().row(y)[x]; }
    // Coverage read back from white over black.
    double coverage(int x, int y) {
        const unsigned k = pixel::redOf(at(x, y));
        return (k == 255 ? 256 : k) / 256.0;
    }
    double totalCoverage() {
        double sum = 0.0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) sum += coverage(x, y);
        return sum;
    }
};

pixel::Paint white(float opacity = 1.0f) { return {kWhite, opacity, pixel::kCopy}; }

void fill(Canvas& canvas, const Path& path, const pixel::Paint& paint = white()) {
    Batch batch;
    batch.add(canvas.bitmap, paint, path);
    batch.flush();
}

double polygonArea(const Path& path) {
    double a = 0.0;
    for (const Contour& c : path.contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point& p = c[i];
            const Point& q = c[(i + 1) % c.size()];
            a += p.x * q.y - q.x * p.y;
        }
    return std::fabs(a / 2.0);
}

Path rectangle(double x0, double y0, double x1, double y1) {
    Path path;
    const Point corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    addPolygon(path, corners, 4);
    return path;
}

TEST(RasterBatch, DiscCoverageMatchesItsArea) {
    const double centres[][2] = {{32, 32}, {32.5, 32.5}, {31.3, 32.77}, {32.91, 31.05}};
    for (const double r : {1.5, 3.3, 8.0, 12.25, 20.0, 29.5}) {
        for (const auto& c : centres) {
            Canvas canvas(64, 64);
            Path disc;
            addDisc(disc, c[0], c[1], r);
            fill(canvas, disc);
            const double total = canvas.totalCoverage();
            // Against the polygon itself: only the 1/512 read-back rounding per edge pixel remains.
            EXPECT_NEAR(total, polygonArea(disc), 2 * kPi * r / 256 + 0.01) << r << " at " << c[0] << "," << c[1];
            // Against the circle: the 0.02-pixel chords lose about 0.027 / r of the area.
            if (r >= 8.0) {
                EXPECT_NEAR(total / (kPi * r * r), 1.0, 0.005) << r;
            }
        }
    }
}

TEST(RasterBatch, RectangleCoverageIsExact) {
    Canvas canvas(12, 8);
    fill(canvas, rectangle(2.25, 1.5, 7.75, 4.5));
    const double columns[] = {0, 0, 0.75, 1, 1, 1, 1, 0.75, 0, 0, 0, 0};
    const double rows[] = {0, 0.5, 1, 1, 0.5, 0, 0, 0};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const int k = static_cast<int>(columns[x] * rows[y] * 256 + 0.5);
            EXPECT_EQ(pixel::redOf(canvas.at(x, y)), static_cast<unsigned>(std::min(k, 255))) << x << "," << y;
            EXPECT_EQ(pixel::alphaOf(canvas.at(x, y)), 255u);
        }
}

TEST(RasterBatch, ThinLineCoversEachColumnByItsSlantedWidth) {
    // Width 1 from (2, 3) to (30, 10): a column cuts the band over 1 / cos of its angle.
    Canvas canvas(32, 16);
    Path line;
    addStroke(line, 2, 3, 30, 10, 1, Cap::Flat);
    fill(canvas, line);
    const double slope = 7.0 / 28.0;
    const double expected = std::sqrt(1 + slope * slope);
    for (int x = 4; x < 28; ++x) {
        double column = 0;
        for (int y = 0; y < 16; ++y) column += canvas.coverage(x, y);
        EXPECT_NEAR(column, expected, 0.01) << x;
    }
    double beyond = 0;
    for (int y = 0; y < 16; ++y) beyond += canvas.coverage(0, y) + canvas.coverage(31, y);
    EXPECT_EQ(beyond, 0);
}

TEST(RasterBatch, DiscIsSymmetricAroundItsCentre) {
    // The disc of gfx_hq_disc(10, 10, 5).
    Canvas canvas(21, 21);
    Path disc;
    addDisc(disc, 10.5, 10.5, 5);
    fill(canvas, disc);
    EXPECT_EQ(canvas.at(10, 10), kWhite);
    int partial = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const int v = static_cast<int>(pixel::redOf(canvas.at(x, y)));
            partial += v > 0 && v < 255;
            for (const auto& [mx, my] : {std::pair{20 - x, y}, {x, 20 - y}, {y, x}})
                EXPECT_NEAR(v, static_cast<int>(pixel::redOf(canvas.at(mx, my))), 1) << x << "," << y;
        }
    EXPECT_GT(partial, 20);
    EXPECT_EQ(canvas.at(10, 4), kBlack);
    EXPECT_EQ(canvas.at(4, 10), kBlack);
}

TEST(RasterBatch, OverlapsInOneBatchCompositeOnce) {
    Canvas once(40, 20), twice(40, 20);
    Path left, right;
    addDisc(left, 14, 10, 8);
    addDisc(right, 26, 10, 8);
    {
        Batch batch;
        batch.add(once.bitmap, white(0.5f), left);
        EXPECT_TRUE(batch.joins(once.bitmap, white(0.5f)));
        batch.add(once.bitmap, white(0.5f), right);
        batch.flush();
        EXPECT_FALSE(batch.pending());
    }
    {
        // A paint change between the shapes ends the batch: the overlap is blended twice.
        Batch batch;
        batch.add(twice.bitmap, white(0.5f), left);
        EXPECT_FALSE(batch.joins(twice.bitmap, white(0.6f)));
        batch.add(twice.bitmap, white(0.6f), right);
        batch.flush();
    }
    const pixel::Pixel half = once.at(10, 10);
    EXPECT_EQ(pixel::redOf(half), 128u);
    EXPECT_EQ(once.at(20, 10), half);  // the overlap
    EXPECT_EQ(once.at(30, 10), half);
    EXPECT_EQ(pixel::redOf(twice.at(10, 10)), 128u);
    EXPECT_EQ(pixel::redOf(twice.at(30, 10)), 154u);
    // White at k = 154 over 128: 255 + (128 − 255)·102 / 256, truncated.
    EXPECT_EQ(pixel::redOf(twice.at(20, 10)), 255u - (255u - 128u) * 102u / 256u);
}

TEST(RasterBatch, AnotherDestinationEndsTheBatch) {
    Canvas a(10, 10), b(10, 10);
    Batch batch;
    batch.add(a.bitmap, white(), rectangle(1, 1, 4, 4));
    EXPECT_FALSE(batch.joins(b.bitmap, white()));
    batch.add(b.bitmap, white(), rectangle(5, 5, 8, 8));
    EXPECT_EQ(a.at(2, 2), kWhite);  // flushed when b's shape arrived
    EXPECT_EQ(b.at(6, 6), kBlack);
    batch.flush();
    EXPECT_EQ(b.at(6, 6), kWhite);
    EXPECT_EQ(a.at(6, 6), kBlack);
    EXPECT_EQ(b.at(2, 2), kBlack);
}

TEST(RasterBatch, ResizedDestinationLosesThePendingCoverage) {
    Canvas canvas(10, 10);
    Batch batch;
    batch.add(canvas.bitmap, white(), rectangle(1, 1, 4, 4));
    canvas.bitmap.resize(12, 10);
    canvas.fillWith(kBlack);
    batch.flush();
    EXPECT_FALSE(batch.pending());
    EXPECT_EQ(canvas.totalCoverage(), 0);

    // The accumulator takes the new size for the next shape.
    batch.add(canvas.bitmap, white(), rectangle(9, 1, 12, 4));
    batch.flush();
    EXPECT_EQ(canvas.at(11, 2), kWhite);
}

TEST(RasterBatch, OpacityRange) {
    struct Case {
        float opacity;
        unsigned red;
    };
    for (const Case c : {Case{2.0f, 255}, Case{1.0f, 255}, Case{0.25f, 64}, Case{0.0f, 0}, Case{-1.0f, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        Canvas canvas(8, 8);
        Batch batch;
        batch.add(canvas.bitmap, white(c.opacity), rectangle(1, 1, 6, 6));
        batch.flush();
        EXPECT_EQ(pixel::redOf(canvas.at(3, 3)), c.red) << c.opacity;
        EXPECT_EQ(canvas.at(0, 0), kBlack);
    }
}

TEST(RasterBatch, DiscardDrawsNothing) {
    Canvas canvas(8, 8);
    Batch batch;
    batch.add(canvas.bitmap, white(), rectangle(1, 1, 6, 6));
    EXPECT_TRUE(batch.pending());
    batch.discard();
    EXPECT_FALSE(batch.pending());
    batch.flush();
    EXPECT_EQ(canvas.totalCoverage(), 0);
    // The cleared cells leave nothing behind for the next batch.
    batch.add(canvas.bitmap, white(), rectangle(0, 7, 1, 8));
    batch.flush();
    EXPECT_EQ(canvas.totalCoverage(), 1);
}

TEST(RasterBatch, AddModeSumsChannels) {
    Canvas canvas(8, 4, 0x80402010u);
    fill(canvas, rectangle(0, 0, 4, 4), {0x40ff0102u, 1.0f, pixel::kAdd});
    fill(canvas, rectangle(4, 0, 8, 4), {0x40ff0102u, 0.5f, pixel::kAdd});
    EXPECT_EQ(canvas.at(1, 1), 0xc0ff2112u);
    EXPECT_EQ(canvas.at(5, 1), 0xa0bf2011u);
}

TEST(RasterBatch, CopyBlendsEveryChannelTowardsTheColour) {
    Canvas canvas(4, 4, 0x00000000u);
    fill(canvas, rectangle(0, 0, 4, 4), {0xff804020u, 0.5f, pixel::kCopy});
    EXPECT_EQ(canvas.at(2, 2), 0x80402010u);
}

// Dodge, multiply, overlay and HSV adjust go through the pixel engine with the pixel's coverage as
// its opacity.
TEST(RasterBatch, OtherModesBlendThroughThePixelEngine) {
    for (const int mode : {pixel::kDodge, pixel::kMultiply, pixel::kOverlay, pixel::kHsvAdjust}) {
        Canvas drawn(6, 4, 0xc0806040u), expected(6, 4, 0xc0806040u);
        const pixel::Paint paint{0x90a0b0c0u, 0.75f, mode};
        fill(drawn, rectangle(1.25, 1, 5, 3), paint);
        for (int y = 1; y < 3; ++y) {
            pixel::putPixel(expected.bitmap.surface(), 1, y, paint.colour, 0.75f * 0.75f, mode);
            for (int x = 2; x < 5; ++x) pixel::putPixel(expected.bitmap.surface(), x, y, paint.colour, 0.75f, mode);
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(drawn.at(x, y), expected.at(x, y)) << mode << ": " << x << "," << y;
    }
}

// The same shape moved so that it straddles a border fills the visible pixels exactly as it does
// where nothing is cut away.
TEST(RasterBatch, ShapesCutByTheBordersKeepTheirVisiblePixels) {
    const int size = 40, margin = 20;
    Path pieces[3];
    addDisc(pieces[0], 0, 0, 9.3);
    addStroke(pieces[1], -12, -3, 7, 5, 3.5, Cap::Round);
    const Point triangle[] = {{-15, -9}, {8.25, 0.5}, {-2, 11}};
    addPolygon(pieces[2], triangle, 3);
    for (const Path& shape : pieces) {
        for (const auto& [cx, cy] : {std::pair{2.3, 20.0}, {37.6, 20.0}, {20.0, 1.7}, {20.0, 38.2}, {1.1, 0.4}}) {
            Path moved = shape, reference = shape;
            for (Contour& c : moved.contours)
                for (Point& p : c) p = {p.x + cx, p.y + cy};
            for (Contour& c : reference.contours)
                for (Point& p : c) p = {p.x + cx + margin, p.y + cy + margin};
            Canvas cut(size, size), whole(size + 2 * margin, size + 2 * margin);
            fill(cut, moved);
            fill(whole, reference);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    ASSERT_NEAR(static_cast<int>(pixel::redOf(cut.at(x, y))),
                                static_cast<int>(pixel::redOf(whole.at(x + margin, y + margin))), 1)
                        << x << "," << y << " for the shape at " << cx << "," << cy;
        }
    }
}

TEST(RasterBatch, LeftEdgeColumnsOfACutRectangle) {
    Canvas canvas(8, 4);
    fill(canvas, rectangle(-3.5, 1, 2.25, 3));
    for (int y = 1; y < 3; ++y) {
        EXPECT_EQ(canvas.at(0, y), kWhite);
        EXPECT_EQ(canvas.at(1, y), kWhite);
        EXPECT_EQ(pixel::redOf(canvas.at(2, y)), 64u);
        EXPECT_EQ(canvas.at(3, y), kBlack);
    }
    EXPECT_EQ(canvas.at(0, 0), kBlack);
    EXPECT_EQ(canvas.at(0, 3), kBlack);
}

TEST(RasterBatch, HostileCoordinatesDrawNothingOutsideTheDestination) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double big = 1e300, far = 1e9;
    std::vector<Path> paths;
    auto polygon = [&](std::initializer_list<Point> points) {
        Path p;
        addPolygon(p, points.begin(), static_cast<int>(points.size()));
        paths.push_back(p);
    };
    polygon({{-far, -far}, {far, -far}, {far, -far + 1}});
    polygon({{far, 2}, {far + 5, 2}, {far + 5, 6}});
    polygon({{2, far}, {6, far}, {6, far + 3}});
    polygon({{nan, 1}, {5, 5}, {1, 5}});
    polygon({{inf, 1}, {5, 5}, {1, 5}});
    polygon({{-inf, -inf}, {inf, -inf}, {inf, inf}, {-inf, inf}});
    polygon({{-big, 3}, {big, 3.5}, {big, 4}, {-big, 5}});
    polygon({{2, -big}, {3, big}, {4, big}});
    polygon({{nan, nan}, {nan, nan}, {nan, nan}});
    polygon({{3, 3}, {3, 3}, {3, 3}});
    {
        Path p;
        addDisc(p, nan, 4, 3);
        addDisc(p, 4, 4, inf);
        addDisc(p, 4, 4, 1e12);
        addRingSector(p, 4, 4, 2, 3, nan, 1);
        addRingSector(p, 4, 4, 2, 3, -inf, inf);
        addRingSector(p, 4, 4, 2, 3, 0, 1e300);
        addStroke(p, 0, 0, inf, nan, 2, Cap::Round);
        addStroke(p, 1, 1, 5, 5, -3, Cap::Square);
        addStroke(p, 1, 1, 5, 5, inf, Cap::Flat);
        addRoundedOutline(p, 1, 1, -5, 4, -2, 1);
        addFilledRoundedRect(p, 1, 1, inf, 4, nan);
        paths.push_back(p);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (const int mode : {pixel::kCopy, pixel::kAdd}) {
            Canvas canvas(8, 8);
            Batch batch;
            batch.add(canvas.bitmap, {kWhite, 1.0f, mode}, paths[i]);
            batch.flush();
            // Every pixel is still a blend of black and white (nothing else was written).
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const pixel::Pixel p = canvas.at(x, y);
                    EXPECT_EQ(pixel::alphaOf(p), 255u) << i;
                    EXPECT_EQ(pixel::redOf(p), pixel::blueOf(p)) << i;
                }
        }
    }
    // A destination without pixels takes nothing.
    pixel::Bitmap empty;
    Batch batch;
    Path disc;
    addDisc(disc, 1, 1, 3);
    batch.add(empty, white(), disc);
    EXPECT_FALSE(batch.pending());
    batch.flush();
}

}  // namespace
}  // namespace jsfx::raster
