// Every operation with hostile arguments (every edge, negative, ±1e9, the integer limits, NaN, infinities,
// zero and negative sizes) on a surface cut from a larger canvas: the border around it must stay
// untouched, and the sanitizer build must stay silent.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "gfx/pixel/draw.h"
#include "pixel_canvas.h"

namespace jsfx::pixel {
namespace {

using testing::Canvas;

constexpr int kW = 16, kH = 12;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const int kInts[] = {INT_MIN, -1000000000, -65536, -17, -1, 0, 1, 5, kW - 1, kW, kH - 1, kH, 1000000000, INT_MAX};
const int kSizes[] = {INT_MIN, -1000000000, -3, -1, 0, 1, 2, 7, kW, kW + 1, 1000000000, INT_MAX};
const float kFloats[] = {kNaN, kInf, -kInf, -1e30f, -1e9f, -16.5f, -1.0f, -0.5f, 0.0f, 0.5f, 3.25f, 7.0f,
                         kH - 0.5f, kW - 1.0f, kW + 0.5f, 1e9f, 1e30f, std::numeric_limits<float>::max()};
const float kOpacities[] = {kNaN, -1.0f, 0.0f, 0.3f, 1.0f, 1e9f, kInf};
const int kModes[] = {kCopy, kAdd, kDodge, kMultiply, kOverlay, kHsvAdjust, 77,
                      kCopy | kBlitFilterBilinear | kBlitUseAlpha, kOverlay | kBlitFilterBilinear, -1};

class Hostile : public ::testing::Test {
protected:
    std::mt19937 random{20261213};
    template <class T, std::size_t N>
    T pick(const T (&values)[N]) {
        return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
    }
    int anyInt() { return pick(kInts); }
    int anySize() { return pick(kSizes); }
    float anyFloat() { return pick(kFloats); }
    Paint anyPaint() { return {0xc0806040u, pick(kOpacities), pick(kModes)}; }

    // Runs the call many times with fresh hostile arguments, checking the border after each.
    void hammer(const char* what, const std::function<void(Surface)>& call, int times = 4000) {
        Canvas canvas(kW, kH, argb(255, 10, 20, 30), 3);
        for (int i = 0; i < times; ++i) {
            call(canvas.surface);
            ASSERT_TRUE(canvas.guardIntact()) << what << ", call " << i;
        }
    }
};

TEST_F(Hostile, RectanglesAndPixels) {
    hammer("fillRect", [&](Surface s) { fillRect(s, anyInt(), anyInt(), anySize(), anySize(), anyPaint()); });
    hammer("drawRect", [&](Surface s) { drawRect(s, anyInt(), anyInt(), anySize(), anySize(), anyPaint()); });
    hammer("putPixel", [&](Surface s) {
        const Paint p = anyPaint();
        putPixel(s, anyInt(), anyInt(), p.colour, p.opacity, p.mode);
    });
    hammer("getPixel", [&](Surface s) { (void)getPixel(s, anyInt(), anyInt()); });
    hammer("gradRect", [&](Surface s) {
        Gradient g{anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyFloat(),
                   anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyFloat()};
        if (std::uniform_int_distribution<int>(0, 1)(random)) g = Gradient{0.5f, 0.5f, 0.5f, 1, 1e9f, -1e9f, 0, 0.1f, 0, 0, 3, -2};
        gradRect(s, anyInt(), anyInt(), anySize(), anySize(), g, pick(kModes));
    });
    hammer("drawChar", [&](Surface s) {
        const Paint p = anyPaint();
        drawChar(s, anyInt(), anyInt(), static_cast<unsigned char>(random() & 0xff), p.colour, p.opacity, p.mode);
    });
}

TEST_F(Hostile, LinesAndCurves) {
    hammer("line", [&](Surface s) { line(s, anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyPaint(), random() & 1); });
    hammer("clipLine", [&](Surface s) {
        int x1 = anyInt(), y1 = anyInt(), x2 = anyInt(), y2 = anyInt();
        if (clipLine(x1, y1, x2, y2, s.width, s.height)) {
            for (int v : {x1, x2}) ASSERT_TRUE(v >= 0 && v < s.width) << v;
            for (int v : {y1, y2}) ASSERT_TRUE(v >= 0 && v < s.height) << v;
        }
    });
    hammer("circle", [&](Surface s) { circle(s, anyFloat(), anyFloat(), anyFloat(), anyPaint(), random() & 1); });
    hammer("fillCircle", [&](Surface s) { fillCircle(s, anyFloat(), anyFloat(), anyFloat(), anyPaint(), random() & 1); });
    hammer("arc", [&](Surface s) {
        arc(s, anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyPaint(), random() & 1);
    });
    hammer("roundRect", [&](Surface s) {
        roundRect(s, anyFloat(), anyFloat(), anyFloat(), anyFloat(), anySize(), anyPaint(), random() & 1);
    });
}

TEST_F(Hostile, Polygons) {
    hammer("fillTriangle", [&](Surface s) {
        fillTriangle(s, anyInt(), anyInt(), anyInt(), anyInt(), anyInt(), anyInt(), anyPaint());
    });
    hammer("fillConvexPolygon", [&](Surface s) {
        int xs[6], ys[6];
        for (int i = 0; i < 6; ++i) xs[i] = anyInt(), ys[i] = anyInt();
        fillConvexPolygon(s, xs, ys, std::uniform_int_distribution<int>(-1, 6)(random), anyPaint());
    });
    hammer("fillConvexPolygon without points", [&](Surface s) { fillConvexPolygon(s, nullptr, nullptr, 5, anyPaint()); }, 1);
}

TEST_F(Hostile, Blits) {
    Canvas sprite(5, 4, argb(128, 200, 100, 0));
    Canvas nothing(0, 0);
    hammer("scaledBlit", [&](Surface s) {
        const Surface from = random() % 8 ? sprite.surface : nothing.surface;
        scaledBlit(s, from, anyInt(), anyInt(), anySize(), anySize(), anyFloat(), anyFloat(), anyFloat(), anyFloat(),
                   pick(kOpacities), pick(kModes));
    });
    hammer("rotatedBlit", [&](Surface s) {
        rotatedBlit(s, sprite.surface, anyInt(), anyInt(), anySize(), anySize(), anyFloat(), anyFloat(), anyFloat(),
                    anyFloat(), anyFloat(), random() & 1, pick(kOpacities), pick(kModes), anyFloat(), anyFloat());
    });
    // Sensible sizes around every edge, so that the clipped paths are the ones exercised.
    hammer("blits at the edges", [&](Surface s) {
        const int x = std::uniform_int_distribution<int>(-12, kW + 4)(random);
        const int y = std::uniform_int_distribution<int>(-12, kH + 4)(random);
        const int w = std::uniform_int_distribution<int>(-20, 20)(random);
        const int h = std::uniform_int_distribution<int>(-20, 20)(random);
        const float sx = std::uniform_real_distribution<float>(-3, 6)(random);
        const float sw = std::uniform_real_distribution<float>(-7, 7)(random);
        const float angle = std::uniform_real_distribution<float>(-7, 7)(random);
        scaledBlit(s, sprite.surface, x, y, w, h, sx, sx / 2, sw, sw / 3, 0.7f, pick(kModes));
        rotatedBlit(s, sprite.surface, x, y, w, h, sx, sx / 2, sw, sw / 3, angle, random() & 1, 0.7f, pick(kModes), sx, -sx);
    });
}

TEST(HostileEdges, ShapesAtTheEdgesDrawOnlyTheirVisiblePart) {
    const Paint white{0xffffffffu, 1.0f, kCopy};
    struct Case {
        const char* name;
        std::function<void(Surface)> draw;
        int visible;  // pixels expected inside the surface
    } cases[] = {
        {"fillRect over the top-left corner", [&](Surface s) { fillRect(s, -2, -3, 4, 5, white); }, 4},
        {"fillRect over the bottom-right corner", [&](Surface s) { fillRect(s, kW - 1, kH - 2, 9, 9, white); }, 2},
        {"fillRect huge", [&](Surface s) { fillRect(s, INT_MIN, INT_MIN, INT_MAX, INT_MAX, white); }, 0},
        {"fillRect covering all", [&](Surface s) { fillRect(s, -1000000000, -1000000000, 2000000000, 2000000000, white); }, kW * kH},
        {"drawRect around the surface", [&](Surface s) { drawRect(s, -1, -1, kW + 1, kH + 1, white); }, 0},
        {"drawRect on the edge", [&](Surface s) { drawRect(s, 0, 0, kW - 1, kH - 1, white); }, 2 * kW + 2 * kH - 4},
        {"line across", [&](Surface s) { line(s, -1e9f, 5, 1e9f, 5, white, false); }, kW},
        {"vertical line", [&](Surface s) { line(s, 3, -1e9f, 3, 1e9f, white, false); }, kH},
        {"smooth line across", [&](Surface s) { line(s, -1e9f, 5, 1e9f, 5, white, true); }, kW},
        {"triangle beyond", [&](Surface s) { fillTriangle(s, -1000000000, 0, 1000000000, 0, 0, 4, white); }, 4 * kW},
        {"huge disc", [&](Surface s) { fillCircle(s, 8, 6, 1e9f, white, false); }, kW * kH},
        {"huge smooth disc", [&](Surface s) { fillCircle(s, 8, 6, 1e9f, white, true); }, kW * kH},
        {"huge ring", [&](Surface s) { circle(s, 8, 6, 1e9f, white, false); }, 0},
        {"gradient everywhere", [&](Surface s) { gradRect(s, INT_MIN, INT_MIN, INT_MAX, INT_MAX, Gradient{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, kCopy); }, 0},
        {"char at the corner", [&](Surface s) { drawChar(s, kW - 3, kH - 2, 'M', 0xffffffffu, 1, kCopy); }, 3},
    };
    for (const Case& c : cases) {
        Canvas canvas(kW, kH, 0, 3);
        c.draw(canvas.surface);
        EXPECT_EQ(canvas.changed(), c.visible) << c.name;
        EXPECT_TRUE(canvas.guardIntact()) << c.name;
    }
}

}  // namespace
}  // namespace jsfx::pixel
