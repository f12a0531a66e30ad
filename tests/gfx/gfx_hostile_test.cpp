// Every gfx function with hostile arguments, into every kind of destination: no crash, no write
// outside a bitmap, no undefined behaviour (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <vector>

#include "gfx_probe.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHostile[] = {kNaN, kInf, -kInf, 1e300, -1e300, 2147483648.0, -2147483649.0, 4294967296.0,
                               -1, -0.5, 0, 1e-320, 65536, 1e9, -1e9};

using Variadic = double (*)(Program&, std::span<const double>);
using Call = std::function<void(Program&, std::span<const double>)>;

// A function and the most arguments it takes; fixed-arity ones always get exactly that many.
struct Function {
    const char* name;
    std::size_t arguments;
    bool variadic;
    Call call;
};

Function variadic(const char* name, std::size_t arguments, Variadic f) {
    return {name, arguments, true, [f](Program& p, std::span<const double> a) { f(p, a); }};
}

std::vector<Function> functions() {
    return {
        variadic("gfx_set", 7, gfx_set),
        variadic("gfx_rect", 5, gfx_rect),
        variadic("gfx_line", 5, gfx_line),
        variadic("gfx_lineto", 3, gfx_lineto),
        variadic("gfx_circle", 5, gfx_circle),
        variadic("gfx_arc", 6, gfx_arc),
        variadic("gfx_roundrect", 6, gfx_roundrect),
        variadic("gfx_triangle", 9, gfx_triangle),
        variadic("gfx_gradrect", 16, gfx_gradrect),
        variadic("gfx_blit", 13, gfx_blit),
        variadic("gfx_getdropfile", 2, gfx_getdropfile),
        variadic("gfx_hq_line", 6, gfx_hq_line),
        variadic("gfx_hq_arc", 7, gfx_hq_arc),
        variadic("gfx_hq_area", 5, gfx_hq_area),
        {"gfx_setpixel", 3, false, [](Program& p, std::span<const double> a) { gfx_setpixel(p, a[0], a[1], a[2]); }},
        {"gfx_getpixel", 1, false,
         [](Program& p, std::span<const double> a) {
             p.b.gfx_x.value = a[0];
             double r = 0, g = 0, b = 0;
             gfx_getpixel(p, r, g, b);
         }},
        {"gfx_setimgdim", 3, false,
         [](Program& p, std::span<const double> a) {
             // Large sizes only up to 64, so that the sweep does not allocate 8192 x 8192 images.
             gfx_setimgdim(p, 9, a[1] > 64 ? 64 : a[1], a[2] > 64 ? 64 : a[2]);
             gfx_setimgdim(p, a[0], 1, 1);
         }},
        {"gfx_getimgdim", 1, false,
         [](Program& p, std::span<const double> a) {
             double w = 0, h = 0;
             gfx_getimgdim(p, a[0], w, h);
         }},
        {"gfx_loadimg", 2, false, [](Program& p, std::span<const double> a) { gfx_loadimg(p, a[0], a[1]); }},
        {"gfx_getchar", 1, false, [](Program& p, std::span<const double> a) { gfx_getchar(p, a[0]); }},
        {"gfx_setcursor", 1, false, [](Program& p, std::span<const double> a) { gfx_setcursor(p, a[0]); }},
        {"gfx_showmenu", 1, false, [](Program& p, std::span<const double> a) { gfx_showmenu(p, a[0]); }},
        {"gfx_hq_rrect", 5, false,
         [](Program& p, std::span<const double> a) { gfx_hq_rrect(p, a[0], a[1], a[2], a[3], a[4]); }},
        {"gfx_hq_disc", 3, false, [](Program& p, std::span<const double> a) { gfx_hq_disc(p, a[0], a[1], a[2]); }},
    };
}

// Ordinary arguments into which hostile values are put.
constexpr std::array<double, 16> kOrdinary = {1, 2, 20, 10, 5, 0.5, 0.5, 1, 3, 4, 10, 10, 0.2, 1, 1, 1};

// The states a call may meet: the framebuffer, an image (also a blit source onto itself), an empty
// image, no destination; add or multiply mode; full or half opacity.
void setState(Program& p, int state) {
    gfx_setimgdim(p, 1, 16, 16);
    gfx_setimgdim(p, 2, 0, 0);
    const double destinations[] = {-1, 1, 2, 1024};
    p.b.gfx_dest.value = destinations[state % 4];
    p.b.gfx_mode.value = (state / 4) % 2 ? 0x31 : 1;
    p.b.gfx_a.value = (state / 8) % 2 ? 0.5 : 1;
}

void sweep(Program& p, const Function& f) {
    std::array<double, 16> args{};
    for (int state = 0; state < 16; ++state) {
        for (const double v : kHostile) {
            for (std::size_t n = f.variadic ? 0 : f.arguments; n <= f.arguments; ++n) {
                // All arguments hostile, then each one on its own among ordinary ones.
                args.fill(v);
                setState(p, state);
                f.call(p, std::span<const double>(args.data(), n));
                for (std::size_t k = 0; k < n; ++k) {
                    args = kOrdinary;
                    args[k] = v;
                    setState(p, state);
                    f.call(p, std::span<const double>(args.data(), n));
                }
            }
        }
    }
    // The drawing state may be hostile too.
    for (const double v : kHostile) {
        BuiltinVariables& b = p.b;
        b.gfx_r.value = b.gfx_x.value = b.gfx_y.value = b.gfx_mode.value = v;
        b.gfx_a.value = b.gfx_a2.value = b.gfx_clear.value = v;
        b.gfx_dest.value = -1;
        f.call(p, std::span<const double>(kOrdinary.data(), f.arguments));
    }
    p.b.gfx_x.value = p.b.gfx_y.value = p.b.gfx_mode.value = 0;
    p.b.gfx_a.value = p.b.gfx_a2.value = p.b.gfx_r.value = 1;
    p.b.gfx_clear.value = -1;
}

TEST(GfxHostile, EveryFunctionSurvivesEveryHostileArgument) {
    for (const bool highQuality : {true, false}) {
        GfxProbe probe(24, 16);
        probe.p().b.gfx_hq.value = highQuality ? 1 : 0;
        *probe.p().strings.write(3) = "A|B";
        probe.gfx().menuHandler = [](std::string_view, int, int) { return 1; };
        for (const Function& f : functions()) {
            SCOPED_TRACE(f.name);
            probe.gfx().dropFiles = {"x"};
            probe.frame([&](Program& p) { sweep(p, f); });
            EXPECT_EQ(probe.driver.framebuffer().width(), 24);
        }
    }
}

}  // namespace
}  // namespace jsfx::test
