// The small signal-processing pieces the engines share, on tiny literal arrays: number helpers,
// memory views, biquad design and step, peak search and ownership, packed bins, the spectral shift.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "effect/sound/dsp/biquad.h"
#include "effect/sound/dsp/biquad_design.h"
#include "effect/sound/dsp/biquad_pair.h"
#include "effect/sound/dsp/biquad_quad.h"
#include "effect/sound/dsp/dsp_math.h"
#include "effect/sound/dsp/packed_bins.h"
#include "effect/sound/dsp/peaks.h"
#include "effect/sound/dsp/peak_shift.h"
#include "effect/sound/phasor_powers.h"
#include "effect/sound/slots.h"
#include "runtime/memory.h"

namespace korvante::test {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(DspMath, PrincipalPhaseIsHalfOpenAtMinusPi) {
    const struct {
        double in, out;
    } cases[] = {{0, 0}, {kPi + 0.1, -kPi + 0.1}, {-kPi + 0.1, -kPi + 0.1}, {2.5 * kPi, 0.5 * kPi},
                 {-2.5 * kPi, -0.5 * kPi}, {1e-3, 1e-3}, {-7.0, -7.0 + 2 * kPi}, {40.0, 40.0 - 6 * 2 * kPi}};
    for (const auto& c : cases) {
        EXPECT_NEAR(princ(c.in), c.out, 1e-12) << c.in;
        EXPECT_EQ(princInLoop(c.in), princ(c.in)) << c.in;
    }
}

// floorWhole is the library's floor to the bit: whole numbers and halves around zero, the ends of
// the range where adding 2^52 rounds, values past it, subnormals, infinities, NaN; then random bit
// patterns over every exponent and values close to whole numbers.
TEST(DspMath, FloorWholeIsTheLibraryFloor) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    auto check = [&](double x) -> ::testing::AssertionResult {
        const double want = std::floor(x), got = floorWhole(x);
        if (std::isnan(want) ? std::isnan(got) : bits(got) == bits(want)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "floor(" << x << "): " << got << " against " << want;
    };
    const double two52 = 4503599627370496.0;
    const double hard[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 0.49999999999999994, -0.49999999999999994, 1.0, -1.0,
                           two52 - 0.5, -(two52 - 0.5), two52 / 2 + 0.5, -(two52 / 2 + 0.5), two52, -two52, two52 + 1,
                           -(two52 + 1), 2 * two52 + 2, 1e300, -1e300, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), kNaN};
    for (const double x : hard) {
        ASSERT_TRUE(check(x));
        ASSERT_TRUE(check(std::nextafter(x, 0.0)));
        ASSERT_TRUE(check(std::nextafter(x, 2 * x + 1)));
    }
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    for (int i = 0; i < 300000; ++i) {
        ASSERT_TRUE(check(std::bit_cast<double>(random())));
        const double whole = std::nearbyint(wide(random));
        ASSERT_TRUE(check(whole));
        ASSERT_TRUE(check(std::nextafter(whole, -1e9)));
        ASSERT_TRUE(check(std::nextafter(whole, 1e9)));
    }
}

// The table holds the running product a loop over bins forms, from its first entry on, and follows a
// new step or start.
TEST(PhasorPowers, EntriesAreTheRunningProductAndFollowTheirArguments) {
    PhasorPowers powers;
    for (const double angle : {0.3, 0.3, -1e-3, 0.0}) {
        for (const int first : {0, 1}) {
            const std::complex<double> step = std::polar(1.0, angle);
            const std::complex<double> start = first == 0 ? 1.0 : step;
            const Phasors& table = powers.prepare(start, step, first, 4096);
            std::complex<double> running = start;
            for (int i = first; i <= 4096; ++i) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(table.re[static_cast<std::size_t>(i)]),
                          std::bit_cast<std::uint64_t>(running.real())) << angle << " entry " << i;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(table.im[static_cast<std::size_t>(i)]),
                          std::bit_cast<std::uint64_t>(running.imag())) << angle << " entry " << i;
                running *= step;
            }
        }
    }
}

TEST(DspMath, RingPositionsAndLimitsStayInRange) {
    EXPECT_EQ(wrap(0, 8), 0);
    EXPECT_EQ(wrap(9.7, 8), 1);
    EXPECT_EQ(wrap(-1, 8), 7);  // behind the start of the ring wraps to its end
    EXPECT_EQ(wrap(-9, 8), 7);
    EXPECT_EQ(wrap(kNaN, 8), 0);
    EXPECT_EQ(wrap(1e300, 8), 0);
    EXPECT_EQ(wrap(-std::numeric_limits<double>::infinity(), 8), 0);

    EXPECT_EQ(limited(5.99995, 10), 6);  // the integer conversion of built-ins rounds nearly-whole values
    EXPECT_EQ(limited(-3, 10), 0);
    EXPECT_EQ(limited(12, 10), 10);
    EXPECT_EQ(limited(kNaN, 10), 0);

    EXPECT_TRUE(same(3.0, 3.000001));
    EXPECT_FALSE(same(3.0, 3.0001));
    EXPECT_EQ(approach(0.0, 1.0, 0.3), 0.3);
    EXPECT_EQ(approach(0.9, 1.0, 0.3), 1.0);  // never passes the target
    EXPECT_EQ(approach(0.1, -1.0, 0.3), 0.1 - 0.3);
    EXPECT_EQ(approach(-0.9, -1.0, 0.3), -1.0);
}

TEST(SlotsView, MapsToProgramMemoryAndStoresByTheStoreRule) {
    jsfx::ProgramMemory memory(64);
    const Slots view(memory, 10, 8);
    const Slots part = view.part(2, 4);
    part[0] = 5.0;
    EXPECT_EQ(memory.data()[12], 5.0);
    part[1] = 1e-310;  // below the smallest stored magnitude
    part[2] = kNaN;
    EXPECT_EQ(memory.data()[13], 0.0);
    EXPECT_EQ(memory.data()[14], 0.0);

    for (int i = 0; i < 8; ++i) view[i] = i + 1.0;
    view.part(4, 4).clear(100);  // at most the view
    EXPECT_EQ(memory.data()[13], 4.0);
    EXPECT_EQ(memory.data()[14], 0.0);
    EXPECT_EQ(memory.data()[17], 0.0);
    EXPECT_EQ(memory.data()[18], 0.0);  // past the view: untouched (was never written)
    memory.data()[18] = 9.0;
    view.clear(-3);
    view.part(6, 2).clear(8);
    EXPECT_EQ(memory.data()[10], 1.0);
    EXPECT_EQ(memory.data()[18], 9.0);
}

// Gain of a section at angle w per sample.
double gainAt(const BiquadCoefficients& c, double w) {
    const std::complex<double> z = std::polar(1.0, -w);
    return std::abs((c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z));
}

TEST(BiquadDesign, ButterworthSectionsPassTheirBandAndMeetAtTheCorner) {
    EXPECT_NEAR(butterworthQ(2, 0), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(butterworthQ(4, 0), 1.3065630, 1e-6);  // the pole pair nearest the axis first
    EXPECT_NEAR(butterworthQ(4, 1), 0.5411961, 1e-6);

    const double corner = 2 * kPi * 1000 / 48000;
    const BiquadCoefficients low = lowPassSection(corner, butterworthQ(2, 0));
    const BiquadCoefficients high = highPassSection(corner, butterworthQ(2, 0));
    EXPECT_NEAR(gainAt(low, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(gainAt(low, kPi), 0.0, 1e-12);
    EXPECT_NEAR(gainAt(high, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(gainAt(high, kPi), 1.0, 1e-12);
    EXPECT_NEAR(gainAt(low, corner), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(gainAt(high, corner), std::sqrt(0.5), 1e-9);
    EXPECT_EQ(low.b0, low.b2);
    EXPECT_EQ(high.b0, high.b2);

    jsfx::ProgramMemory memory(16);
    low.storeInto(Slots(memory, 3, 5));
    EXPECT_EQ(memory.data()[3], low.b0);
    EXPECT_EQ(memory.data()[6], low.a1);
    EXPECT_EQ(BiquadCoefficients::load(memory.data() + 3).a2, low.a2);
}

TEST(BiquadStep, FollowsTheDifferenceEquationAndKeepsItsStates) {
    // y = x + 0.5 x' - 0.25 y'' : impulse response 1, 0.5, -0.25, -0.125, 0.0625.
    const BiquadCoefficients c{1.0, 0.5, 0.0, 0.0, 0.25};
    jsfx::ProgramMemory memory(8);
    const Slots state(memory, 2, 2);
    const double expected[] = {1.0, 0.5, -0.25, -0.125, 0.0625};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(biquadStep(c, state, i == 0 ? 1.0 : 0.0), expected[i]) << i;

    // States that would fall below the smallest stored magnitude are stored as 0.
    const BiquadCoefficients tiny{1.0, 1e-300, 0.0, 0.0, 0.0};
    state.clear(2);
    state[0] = 0.5;
    EXPECT_EQ(biquadStep(tiny, state, 1e-10), 0.5 + 1e-10);
    EXPECT_EQ(memory.data()[2], 0.0);
}

// Two filters side by side give, lane by lane, the scalar step's outputs and states to the last bit,
// the store rule included; a kept lane leaves its states as they were.
TEST(BiquadPair, EachLaneIsTheScalarStepBitForBit) {
    const double corner = 2 * kPi * 3100 / 48000;
    const BiquadCoefficients low = lowPassSection(corner, butterworthQ(10, 1));
    const BiquadCoefficients high = highPassSection(corner, butterworthQ(10, 3));
    const PairSection pair = PairSection::of(low, high);
    jsfx::ProgramMemory memory(8);
    const Slots lowStates(memory, 0, 2);
    const Slots highStates(memory, 2, 2);
    double paired[4] = {};  // first states of both lanes, then second states
    const double inputs[] = {0.3, -1.0, 1e-310, 0.0, 7.5e-3, kNaN, 0.0, 1e308, -1e308, 0.25};
    for (const double x : inputs) {
        const double in = jsfx::sanitize(x);
        const DoublePair y = biquadPairStep(pair, paired, pairOf(in, -in));
        EXPECT_EQ(firstOf(y), biquadStep(low, lowStates, in)) << x;
        EXPECT_EQ(secondOf(y), biquadStep(high, highStates, -in)) << x;
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(paired[2 * s], memory.data()[s]) << x;
            EXPECT_EQ(paired[2 * s + 1], memory.data()[2 + s]) << x;
        }
    }

    // Two filters whose states lie apart, each in the layout of a single filter: the same steps. The
    // first lane is kept every third input and then leaves its states, and its scalar filter, alone.
    jsfx::ProgramMemory apart(8);
    const Slots lowAlone(apart, 0, 2);
    const Slots highAlone(apart, 2, 2);
    double firstStates[2] = {}, secondStates[2] = {};
    int step = 0;
    for (const double x : inputs) {
        const double in = jsfx::sanitize(x);
        const bool keepFirst = step++ % 3 == 2;
        const DoublePair y = biquadPairStep(pair, firstStates, secondStates, pairOf(in, -in), lanesSet(keepFirst, false));
        if (!keepFirst) {
            EXPECT_EQ(firstOf(y), biquadStep(low, lowAlone, in)) << x;
        }
        EXPECT_EQ(secondOf(y), biquadStep(high, highAlone, -in)) << x;
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(firstStates[s], apart.data()[s]) << x;
            EXPECT_EQ(secondStates[s], apart.data()[2 + s]) << x;
        }
    }

    // States that would fall below the smallest stored magnitude are stored as 0, in both lanes.
    const BiquadCoefficients tiny{1.0, 1e-300, 0.0, 0.0, 0.0};
    double tinyStates[4] = {0.5, 0.25, 0.0, 0.0};
    biquadPairStep(PairSection::of(tiny, tiny), tinyStates, pairOf(1e-10, 1e-10));
    EXPECT_EQ(tinyStates[0], 0.0);
    EXPECT_EQ(tinyStates[1], 0.0);

    // The second lane kept: its states stay, the first lane's move on.
    double states[4] = {0.5, 0.25, -0.5, -0.25};
    biquadPairStep(pair, states, pairOf(1.0, 1.0), lanesSet(false, true));
    EXPECT_NE(states[0], 0.5);
    EXPECT_EQ(states[1], 0.25);
    EXPECT_NE(states[2], -0.5);
    EXPECT_EQ(states[3], -0.25);
}

// The four-lane chains against the pair steps they stand for: two chains of ten sections through
// both channels, the second with lanes kept, over inputs that reach the store rule's edges (states
// below the smallest stored magnitude, overflow, NaN). States and outputs the same to the bit.
TEST(BiquadQuad, BothChannelsInOneRegisterAreThePairStepsBitForBit) {
    if (!quadBiquadsAvailable()) GTEST_SKIP() << "this processor has no AVX";
    const double corner = 2 * kPi * 3100 / 48000;
    PairSection pairs[2][5];
    QuadSection quads[2][5];
    for (int j = 0; j < 5; ++j) {
        const BiquadCoefficients low = lowPassSection(corner, butterworthQ(10, j));
        const BiquadCoefficients high = highPassSection(corner, butterworthQ(10, j));
        pairs[0][j] = PairSection::of(low, high);
        pairs[1][j] = PairSection::of(low, low);
        quads[0][j] = QuadSection::of(low, high);
        quads[1][j] = QuadSection::of(low, low);
    }
    constexpr int kSteps = 10, kStates = 4 * kSteps;
    double pairStates[2][2][kStates] = {};  // [chain][channel]
    double quadStates[2][2][kStates] = {};
    const double inputs[] = {0.3, -1.0, 1e-310, 0.0, 7.5e-3, kNaN, 0.0, 1e308, -1e308, 0.25,
                             1e-300, -0.0, 0.5, 0.0, 3e-307, 0.0, -1e-306, 0.0};
    int n = 0;
    for (const double x : inputs) {
        const double in = jsfx::sanitize(x);
        const bool keepDry = n % 3 == 1, keepOctave = n % 4 == 2;
        ++n;
        const double lanes[2][4] = {{in, -in, 0.5 * in, in}, {in, 0.25 * in, -in, 0.0}};
        QuadChain chains[2];
        for (int c = 0; c < 2; ++c) {
            chains[c] = {quads[c], 5, kSteps, quadStates[c][0], quadStates[c][1], {}, {}};
            for (int lane = 0; lane < 4; ++lane) chains[c].lanes[lane] = lanes[c][lane];
        }
        const bool kept[4] = {keepDry, keepOctave, keepDry, keepOctave};
        std::copy(std::begin(kept), std::end(kept), chains[1].kept);
        runQuadChains(chains, 2);

        for (int c = 0; c < 2; ++c)
            for (int ch = 0; ch < 2; ++ch) {
                DoublePair y = pairOf(lanes[c][2 * ch], lanes[c][2 * ch + 1]);
                for (int i = 0; i < kSteps; ++i)
                    y = c == 0 ? biquadPairStep(pairs[c][i % 5], pairStates[c][ch] + 4 * i, y)
                               : biquadPairStep(pairs[c][i % 5], pairStates[c][ch] + 4 * i, y, lanesSet(keepDry, keepOctave));
                const double want[2] = {firstOf(y), secondOf(y)};
                for (int lane = 0; lane < 2; ++lane) {
                    if (c == 1 && kept[lane]) continue;  // a kept lane's output means nothing
                    const double got = chains[c].lanes[2 * ch + lane];
                    EXPECT_TRUE(std::isnan(want[lane]) ? std::isnan(got)
                                                       : std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want[lane]))
                        << "input " << x << " chain " << c << " channel " << ch << " lane " << lane;
                }
                for (int k = 0; k < kStates; ++k)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(quadStates[c][ch][k]), std::bit_cast<std::uint64_t>(pairStates[c][ch][k]))
                        << "input " << x << " chain " << c << " channel " << ch << " state " << k;
            }
    }
    // A single chain runs as well.
    QuadChain one{quads[0], 5, kSteps, quadStates[0][0], quadStates[0][1], {1.0, 1.0, 1.0, 1.0}, {}};
    runQuadChains(&one, 1);
    for (int ch = 0; ch < 2; ++ch) {
        DoublePair y = pairOf(1.0, 1.0);
        for (int i = 0; i < kSteps; ++i) y = biquadPairStep(pairs[0][i % 5], pairStates[0][ch] + 4 * i, y);
        EXPECT_EQ(one.lanes[2 * ch], firstOf(y));
        EXPECT_EQ(one.lanes[2 * ch + 1], secondOf(y));
    }

    // States that would fall below the smallest stored magnitude are stored as 0, in every lane.
    const QuadSection tiny = QuadSection::of({1.0, 1e-300, 1e-300, 0.0, 0.0}, {1.0, 1e-300, 1e-300, 0.0, 0.0});
    double left[4] = {0.5, 0.25, 0.0, 0.0}, right[4] = {0.5, 0.25, 0.0, 0.0};
    QuadChain tinyChain{&tiny, 1, 1, left, right, {1e-10, 1e-10, 1e-10, 1e-10}, {}};
    runQuadChains(&tinyChain, 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(left[k], 0.0) << k;
        EXPECT_EQ(right[k], 0.0) << k;
    }
}

TEST(PeakSearch, FindsStrictLocalMaximaOverTwoNeighboursAboveTheThreshold) {
    //                          0  1  2  3  4  5  6  7  8  9 10 11 12 13 14
    const double magnitudes[] = {0, 0, 1, 4, 1, 0, 2, 2, 0, 0, 3, 0, 5, 0, 0};
    double peaks[16] = {};
    // Of the plateau 6-7 the upper bin is the peak (equal below is allowed, equal above is not); bins
    // 10 and 12 are within two bins of each other, so only 12 is.
    int count = findPeaks(magnitudes, 2, 12, kAnyPeak, peaks);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(peaks[0], 3);
    EXPECT_EQ(peaks[1], 7);
    EXPECT_EQ(peaks[2], 12);

    count = findPeaks(magnitudes, 2, 12, 2.0, peaks);  // the threshold is strict
    ASSERT_EQ(count, 2);
    EXPECT_EQ(peaks[0], 3);
    EXPECT_EQ(peaks[1], 12);

    const double withNaN[] = {0, 0, kNaN, 0, 0, 1, 0, 0};
    EXPECT_EQ(findPeaks(withNaN, 2, 5, kAnyPeak, peaks), 1);
    EXPECT_EQ(peaks[0], 5);
}

TEST(PeakSearch, EachBinBelongsToTheNearestPeakTiesToTheLowerOne) {
    const double peaks[] = {2, 6, 9};
    std::vector<int> owner;
    forEachOwnedBin(peaks, 3, 11, [&](int bin, int j) {
        EXPECT_EQ(bin, static_cast<int>(owner.size()));
        owner.push_back(j);
    });
    EXPECT_EQ(owner, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));  // bin 4 half-way: lower

    owner.clear();
    forEachOwnedBin(peaks, 1, 3, [&](int, int j) { owner.push_back(j); });
    EXPECT_EQ(owner, (std::vector<int>{0, 0, 0, 0}));
}

TEST(PackedSpectrum, UnpacksFirstLastAndInnerBins) {
    // A transform of length 6: bins 0 to 3.
    const double packed[] = {1.0, 9.0, 2.0, 3.0, 4.0, 5.0};
    const Bin b0 = unpackBin(packed, 0, 3, -1.0);
    const Bin b1 = unpackBin(packed, 1, 3, -1.0);
    const Bin b2 = unpackBin(packed, 2, 3, 1.0);
    const Bin b3 = unpackBin(packed, 3, 3, -1.0);
    EXPECT_EQ(b0.re, 1.0);
    EXPECT_EQ(b0.im, 0.0);
    EXPECT_EQ(b1.re, 2.0);
    EXPECT_EQ(b1.im, -3.0);
    EXPECT_EQ(b2.re, 4.0);
    EXPECT_EQ(b2.im, 5.0);
    EXPECT_EQ(b3.re, 9.0);
    EXPECT_EQ(b3.im, 0.0);
}

TEST(SpectralShift, PeaksMoveByWholeBinsRoundedHalfUp) {
    const int n = 64;
    const double bin = 2 * kPi / n;  // one bin's frequency
    EXPECT_EQ(peakBinShift(2.0, 10 * bin, n), 10.0);
    EXPECT_EQ(peakBinShift(0.5, 10 * bin, n), -5.0);
    EXPECT_EQ(peakBinShift(1.3, 2 * bin, n), 1.0);   // +0.6
    EXPECT_EQ(peakBinShift(1.2, 2 * bin, n), 0.0);   // +0.4
    EXPECT_EQ(peakBinShift(0.8, 2 * bin, n), 0.0);   // -0.4
    EXPECT_EQ(peakBinShift(0.7, 2 * bin, n), -1.0);  // -0.6
    EXPECT_EQ(peakBinShift(1.0, 30 * bin, n), 0.0);
}

TEST(SpectralShift, BinsFollowTheirPeakWithinLimitAndRange) {
    // Bins 0..7; peak 0 (owning bins 0-3) moves by +2, peak 1 (bins 4-7) by -5.
    const double owner[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double shift[] = {2, -5};
    const ShiftedBins s{.owner = owner, .binShift = shift, .peaks = 2, .top = 7, .limit = 6, .last = 7, .ceiling = 5};
    std::vector<double> re(8, 0.0), im(8, 0.0);
    shiftBins(s, re.data(), im.data(), [](int b, int j) { return std::complex<double>(b + 1.0, 10.0 * j); });
    // Bin 0 -> 2, 1 -> 3, 2 -> 4; bin 3 -> 5 is at the ceiling; bin 4 -> -1 is below the spectrum;
    // 5 -> 0, 6 -> 1; bin 7 is above the limit.
    EXPECT_EQ(re, (std::vector<double>{6, 7, 1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(im, (std::vector<double>{10, 10, 0, 0, 0, 0, 0, 0}));

    // Two bins landing on one target add up; an owner index past the last peak means the last peak.
    const double crowded[] = {0, 5};
    const double toOne[] = {1, 0};
    const ShiftedBins t{.owner = crowded, .binShift = toOne, .peaks = 2, .top = 1, .limit = 1, .last = 7, .ceiling = 8};
    std::vector<double> r2(8, 0.0), i2(8, 0.0);
    shiftBins(t, r2.data(), i2.data(), [](int, int) { return std::complex<double>(1.0, 0.0); });
    EXPECT_EQ(r2, (std::vector<double>{0, 2, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace korvante::test
