// The steps every drawing call shares: destination, colour, opacity, blend mode, gfx_set, the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/drawing_call.h"
#include "gfx_probe.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(GfxCall, DestinationNumbers) {
    GfxProbe probe;
    Gfx& gfx = probe.gfx();
    gfx_setimgdim(probe.p(), 3, 4, 4);
    pixel::Bitmap* image3 = gfx.images[3].get();
    const struct {
        double dest;
        pixel::Bitmap* expected;
    } cases[] = {
        {-1, &gfx.framebuffer_},  {-0.5, &gfx.framebuffer_}, {-1.999, &gfx.framebuffer_}, {-2, nullptr},
        {-3, nullptr},            {1024, nullptr},           {1e300, nullptr},            {3.9, image3},
        {3, image3},              {2, nullptr} /* empty slot */, {kNaN, nullptr},         {-kInf, nullptr},
        {kInf, nullptr},
    };
    for (const auto& c : cases) {
        probe.p().b.gfx_dest.value = c.dest;
        EXPECT_EQ(drawing::destination(probe.p(), gfx), c.expected) << "gfx_dest " << c.dest;
        EXPECT_EQ(drawing::bitmapNamed(gfx, c.dest), c.expected) << "source " << c.dest;
    }
}

TEST(GfxCall, DrawingGoesWhereTheDestinationSays) {
    GfxProbe probe(8, 8);
    probe.frame([](Program&) {});  // the first frame sizes the framebuffer, which counts as drawing
    probe.frame([](Program& q) {
        gfx_setimgdim(q, 3, 4, 4);
        q.b.gfx_dest.value = 3.9;
        gfx_rect(q, {0, 0, 4, 4});
        q.b.gfx_dest.value = -2;
        gfx_rect(q, {0, 0, 8, 8});
        q.b.gfx_dest.value = 1024;
        gfx_rect(q, {0, 0, 8, 8});
    });
    EXPECT_EQ(probe.imageAt(3, 3, 3), kWhite);
    EXPECT_EQ(probe.count(kWhite), 0);
    EXPECT_FALSE(probe.gfx().framebufferDrawn());
}

TEST(GfxCall, ColourComponentsAreTruncatedAndClamped) {
    const struct {
        double component;
        unsigned byte;
    } cases[] = {{1.2, 255}, {-0.1, 0}, {0.999, 254}, {0.5, 127}, {1.0, 255},
                 {0.0, 0},   {kNaN, 0}, {kInf, 255},  {-kInf, 0}, {1e300, 255}};
    for (const auto& c : cases) EXPECT_EQ(drawing::colourByte(c.component), c.byte) << c.component;

    TestProgram p(16);
    p.b.gfx_r.value = 1.2;
    p.b.gfx_g.value = -0.1;
    p.b.gfx_b.value = 0.999;
    p.b.gfx_a2.value = 0.5;
    p.b.gfx_a.value = 0.25;
    const pixel::Paint paint = drawing::paintOf(p);
    EXPECT_EQ(paint.colour, 0x7fff00feu);
    EXPECT_EQ(paint.opacity, 0.25f);
    p.b.gfx_a.value = kNaN;
    EXPECT_EQ(drawing::paintOf(p).opacity, 0.0f);
}

TEST(GfxCall, BlendModeFromBitsFourToSevenElseBitZero) {
    const struct {
        double mode;
        int blend;
    } cases[] = {{0, pixel::kCopy}, {1, pixel::kAdd},      {17, pixel::kAdd},      {96, pixel::kCopy},
                 {97, pixel::kAdd}, {0x20, pixel::kDodge}, {0x31, pixel::kMultiply}, {0x40, pixel::kOverlay},
                 {0x50, pixel::kHsvAdjust}, {2, pixel::kCopy}, {6, pixel::kCopy}, {1.9, pixel::kAdd},
                 {kNaN, pixel::kCopy}};
    for (const auto& c : cases) EXPECT_EQ(drawing::blendMode(c.mode), c.blend) << c.mode;
}

TEST(GfxCall, ModeBitsReachTheDrawing) {
    // Grey 0.25 drawn twice: add mode doubles it, copy mode keeps it.
    const struct {
        double mode;
        unsigned red;
    } cases[] = {{17, 126}, {96, 63}, {1, 126}, {0, 63}};
    for (const auto& c : cases) {
        GfxProbe probe(4, 4);
        probe.frame([&](Program& q) {
            gfx_set(q, {0.25});
            gfx_rect(q, {0, 0, 4, 4});
            q.b.gfx_mode.value = c.mode;
            gfx_rect(q, {0, 0, 4, 4});
        });
        EXPECT_EQ(pixel::redOf(probe.at(1, 1)), c.red) << "gfx_mode " << c.mode;
    }
}

TEST(GfxCall, SetFillsInItsDefaults) {
    GfxProbe probe;
    Program& p = probe.p();
    p.b.gfx_dest.value = 3;
    gfx_set(p, {0.5});
    EXPECT_EQ(p.b.gfx_r.value, 0.5);
    EXPECT_EQ(p.b.gfx_g.value, 0.5);
    EXPECT_EQ(p.b.gfx_b.value, 0.5);
    EXPECT_EQ(p.b.gfx_a.value, 1.0);
    EXPECT_EQ(p.b.gfx_mode.value, 0.0);
    EXPECT_EQ(p.b.gfx_a2.value, 1.0);
    EXPECT_EQ(p.b.gfx_dest.value, 3.0);
    EXPECT_EQ(drawing::paintOf(p).colour, 0xff7f7f7fu);

    gfx_set(p, {0.1, 0.2, 0.3, 0.4, 5, -1, 0.6});
    EXPECT_EQ(p.b.gfx_b.value, 0.3);
    EXPECT_EQ(p.b.gfx_a.value, 0.4);
    EXPECT_EQ(p.b.gfx_mode.value, 5.0);
    EXPECT_EQ(p.b.gfx_dest.value, -1.0);
    EXPECT_EQ(p.b.gfx_a2.value, 0.6);

    gfx_set(p, std::span<const double>{});
    EXPECT_EQ(p.b.gfx_r.value, 0.1);
}

TEST(GfxCall, TraceLineNamesTheCallItsArgumentsAndTheDrawingState) {
    TestProgram p(16);
    p.b.gfx_r.value = 1;
    p.b.gfx_g.value = 0.5;
    p.b.gfx_b.value = 0.25;
    p.b.gfx_a.value = 1;
    p.b.gfx_mode.value = 1;
    p.b.gfx_dest.value = -1;
    p.b.gfx_x.value = 3;
    p.b.gfx_y.value = 4.5;
    const double args[] = {1.5, 0.1, -2};
    testing::internal::CaptureStderr();
    drawing::trace(p, "gfx_rect", args);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "gfx_rect(1.5, 0.10000000000000001, -2) rgba=1,0.5,0.25,1 mode=1 dest=-1 x=3 y=4.5\n");
}

}  // namespace
}  // namespace jsfx::test
