// The branch-free angle and sine/cosine of the spectral loops against references: hard inputs
// (signed zeros, axes, the octant and quadrant boundaries, infinities, NaN, subnormals, the largest
// phases reduced) and spreads of ordinary ones. Angles within 2 units in the last place of the C
// library's atan2; sine and cosine within 2^-52 of a reduction carried out in long double.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

#include "effect/sound/dsp/polar.h"

namespace korvante::test {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
const double kTrigBound = std::ldexp(1.0, -52);

double ulp(double v) { return std::nextafter(std::fabs(v), kInf) - std::fabs(v); }

// Same NaN-ness, same sign of zero, and otherwise within `ulps` units of `expected`.
::testing::AssertionResult angleClose(double y, double x, double ulps = 2.0) {
    const double got = polarAngle(y, x);
    const double want = std::atan2(y, x);
    const bool ok = std::isnan(want) ? std::isnan(got)
                    : want == 0.0    ? got == 0.0 && std::signbit(got) == std::signbit(want)
                                     : std::fabs(got - want) <= ulps * ulp(want);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "atan2(" << y << ", " << x << "): " << got << " against " << want;
}

// sin and cos to well below 2^-52 wherever sinCos reduces by itself: quarter turns taken off in
// long double with pi/2 in three parts (k times each of the first two is exact for k below 2^32),
// then the library's long double sin and cos on at most pi/4. The library's double sin and cos cannot
// be the reference there: some (the MinGW runtime's) lose ~1e-11 on arguments near 2^32. Beyond the
// reach, and for infinities and NaN, sinCos hands on the library's values, and so does this.
SinCos referenceSinCos(double x) {
    static_assert(std::numeric_limits<long double>::digits >= 64, "the reduction needs a 64-bit significand");
    if (!(std::fabs(x) <= kSinCosReach)) return {std::sin(x), std::cos(x)};
    if (x == 0.0) return {x, 1.0};
    const long double k = std::nearbyint(x * (2.0L / std::numbers::pi_v<long double>));
    const long double r = ((x - k * 0x1.921fb544p+0L) - k * 0x1.0b4611a6p-34L) - k * 0x1.3198a2e03707344ap-69L;
    const double s = static_cast<double>(std::sin(r)), c = static_cast<double>(std::cos(r));
    switch (static_cast<long long>(k) & 3) {
        case 0: return {s, c};
        case 1: return {c, -s};
        case 2: return {-s, -c};
        default: return {-c, s};
    }
}

::testing::AssertionResult sinCosClose(double x) {
    const SinCos got = sinCos(x);
    const auto [s, c] = referenceSinCos(x);
    auto near = [](double a, double b) {
        if (std::isnan(b)) return std::isnan(a);
        return std::fabs(a - b) <= kTrigBound && (b != 0.0 || std::signbit(a) == std::signbit(b));
    };
    if (near(got.sin, s) && near(got.cos, c)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sincos(" << x << "): " << got.sin << ", " << got.cos << " against " << s
                                         << ", " << c;
}

TEST(PolarAngle, HardInputsAsTheLibrary) {
    const double t8 = 0.41421356237309503;  // tan(pi / 8), where the reduction changes
    const struct {
        double y, x;
    } cases[] = {
        {0.0, 0.0}, {-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}, {0.0, 1.0}, {-0.0, 1.0}, {0.0, -1.0}, {-0.0, -1.0},
        {1.0, 0.0}, {-1.0, 0.0}, {1.0, -0.0}, {1.0, 1.0}, {-1.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0},
        {t8, 1.0}, {std::nextafter(t8, 0.0), 1.0}, {std::nextafter(t8, 1.0), 1.0}, {-1.0, -t8}, {t8, -1.0},
        {1.0, std::nextafter(1.0, 0.0)}, {std::nextafter(1.0, 0.0), -1.0},
        {1e-20, -1.0}, {-1e-20, -1.0}, {1e-300, 1e300}, {1e300, -1e-300}, {1e308, 1e308}, {-1.7e308, 1e308},
        {kTiny, 1.0}, {1.0, kTiny}, {kTiny, kTiny}, {-kTiny, -kTiny}, {3 * kTiny, -7 * kTiny}, {kTiny, 0.0},
        {kInf, 1.0}, {-kInf, -1.0}, {1.0, kInf}, {1.0, -kInf}, {-1.0, -kInf}, {0.0, -kInf}, {-0.0, kInf},
        {kInf, kInf}, {kInf, -kInf}, {-kInf, kInf}, {-kInf, -kInf},
        {kNaN, 1.0}, {1.0, kNaN}, {kNaN, kNaN}, {kNaN, kInf}, {0.0, kNaN}, {-kNaN, -0.0},
    };
    for (const auto& c : cases) EXPECT_TRUE(angleClose(c.y, c.x));
    EXPECT_EQ(polarAngle(0.0, -1.0), kPi);
    EXPECT_EQ(polarAngle(-0.0, -0.0), -kPi);
}

TEST(PolarAngle, SpreadOverQuadrantsAndScales) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-1000, 1000);
    for (int i = 0; i < 200000; ++i) {
        const double y = unit(random), x = unit(random);
        ASSERT_TRUE(angleClose(y, x));
        ASSERT_TRUE(angleClose(std::ldexp(y, scale(random)), std::ldexp(x, scale(random))));
    }
}

TEST(SinCos, HardInputsAsTheLibrary) {
    const double cases[] = {
        0.0, -0.0, kTiny, -kTiny, 1e-300, 1e-8, kPi / 4, std::nextafter(kPi / 4, 1.0), -kPi / 4,
        kPi / 2, -kPi / 2, kPi, -kPi, 1.5 * kPi, 2 * kPi, -2 * kPi, 1e6 * kPi, 355.0, 103993.0, 1e9 + 0.5,
        4294967295.0, -4294967295.75, kSinCosReach, -kSinCosReach,
        // Beyond the reduction: the library's values, whatever their accuracy.
        std::nextafter(kSinCosReach, kInf), 1e10, -1e15, 1e300, std::numeric_limits<double>::max(),
        kInf, -kInf, kNaN,
    };
    for (const double x : cases) EXPECT_TRUE(sinCosClose(x));
}

TEST(SinCos, SpreadUpToTheReachAndNearQuarterTurns) {
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(0, 32);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::ldexp(unit(random), scale(random));
        ASSERT_TRUE(sinCosClose(x));
        // The double nearest a whole number of quarter turns, and its neighbours: the reduction leaves
        // almost nothing there.
        const double quarter = std::nearbyint(x * 2.0 / kPi) * (kPi / 2.0);
        ASSERT_TRUE(sinCosClose(quarter));
        ASSERT_TRUE(sinCosClose(std::nextafter(quarter, kInf)));
        ASSERT_TRUE(sinCosClose(std::nextafter(quarter, -kInf)));
    }
}


// binPolar against the std::complex arithmetic the analysis used: the magnitude, and the unit phasor
// (the bin over its magnitude, 1 for none) times a turn, the same bits for hard bins (signed zeros,
// subnormals, overflow, infinities, NaN) and spread ones; NaN results need only be NaN.
TEST(BinPolar, TheSameBitsAsComplexArithmetic) {
    auto same = [](double a, double b) {
        return std::isnan(b) ? std::isnan(a) : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    auto check = [&](double re, double im, double turnAngle) -> ::testing::AssertionResult {
        const std::complex<double> turn = std::polar(1.0, turnAngle);
        const double magnitude = std::sqrt(re * re + im * im);
        const std::complex<double> unit = magnitude > 0.0 ? std::complex<double>(re, im) / magnitude : 1.0;
        const std::complex<double> want = unit * turn;
        const BinPolar got = binPolar(re, im, turn.real(), turn.imag());
        if (same(got.magnitude, magnitude) && same(got.unitRe, want.real()) && same(got.unitIm, want.imag()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "bin " << re << " + " << im << "i turned by " << turnAngle << ": "
                                             << got.unitRe << ", " << got.unitIm << " against " << want;
    };
    const double big = std::numeric_limits<double>::max();
    const double hard[] = {0.0, -0.0, kTiny, -kTiny, 1e-160, -1e-170, 1e-300, 1.0, -3.5, 1e154, 1e200, -big, big, kInf, -kInf, kNaN};
    const double turns[] = {0.0, -0.0, 1e-3, kPi / 2, -kPi, 2.0};
    for (const double re : hard)
        for (const double im : hard)
            for (const double angle : turns) ASSERT_TRUE(check(re, im, angle));
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-1000, 1000);
    for (int i = 0; i < 200000; ++i)
        ASSERT_TRUE(check(std::ldexp(unit(random), scale(random)), std::ldexp(unit(random), scale(random)),
                          4.0 * unit(random)));
}

}  // namespace
}  // namespace korvante::test
