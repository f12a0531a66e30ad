#include "runtime/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/builtins_fft.h"
#include "runtime/test_program.h"

namespace jsfx {
namespace {

using Complex = std::complex<double>;

// Every bin is compared with a direct DFT up to this size; above it a sample of bins.
constexpr std::size_t kAllBinsUpTo = 4096;
constexpr int kSampledBins = 48;

std::vector<double> randomValues(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(count);
    for (double& x : v) x = dist(rng);
    return v;
}

// Direct DFT with the sign of the forward transform, on n complex values.
class DirectDft {
public:
    explicit DirectDft(std::vector<Complex> x) : x_(std::move(x)), roots_(x_.size()) {
        const std::size_t n = x_.size();
        for (std::size_t j = 0; j < n; ++j)
            roots_[j] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n));
    }
    Complex bin(std::size_t k) const {
        const std::size_t n = x_.size();
        Complex sum = 0.0;
        for (std::size_t j = 0; j < n; ++j) sum += x_[j] * roots_[(j * k) % n];
        return sum;
    }

private:
    std::vector<Complex> x_;
    std::vector<Complex> roots_;
};

// All bins 0 .. count - 1 for small sizes; otherwise the edges and a random sample.
std::vector<std::size_t> binsToCheck(std::size_t count) {
    std::vector<std::size_t> bins;
    if (count <= kAllBinsUpTo) {
        for (std::size_t k = 0; k < count; ++k) bins.push_back(k);
        return bins;
    }
    bins = {0, 1, 2, count / 4, count / 2 - 1, count / 2, count / 2 + 1, count - 1};
    std::mt19937 rng(static_cast<unsigned>(count));
    std::uniform_int_distribution<std::size_t> pick(0, count - 1);
    for (int i = 0; i < kSampledBins; ++i) bins.push_back(pick(rng));
    return bins;
}

// Rounding allowance: about a hundred times the error measured at every size, far below what a
// single wrong or single-precision twiddle produces.
double tolerance(std::size_t n) { return 1e-13 * static_cast<double>(n); }

// Every transform test runs once with the widest kernels the processor has and once with the
// baseline kernels, over the sizes of the transform.
class FftSizeTest : public ::testing::TestWithParam<std::tuple<fft::Kernels, int>> {
protected:
    void SetUp() override { fft::useKernels(std::get<0>(GetParam())); }
    void TearDown() override { fft::useKernels(fft::Kernels::Widest); }
    int bits() const { return std::get<1>(GetParam()); }
    std::size_t n() const { return std::size_t{1} << bits(); }
    unsigned seed(unsigned base) const { return base + static_cast<unsigned>(bits()); }
};

std::string sizeTestName(const ::testing::TestParamInfo<std::tuple<fft::Kernels, int>>& info) {
    const char* kernels = std::get<0>(info.param) == fft::Kernels::Widest ? "Widest" : "Baseline";
    return std::string(kernels) + "_" + std::to_string(1 << std::get<1>(info.param));
}

const auto kBothKernels = ::testing::Values(fft::Kernels::Widest, fft::Kernels::Baseline);

class FftRealTest : public FftSizeTest {};
class FftComplexTest : public FftSizeTest {};

TEST_P(FftRealTest, ForwardThenPermuteGivesPackedDft) {
    const std::vector<double> input = randomValues(n(), seed(1));
    std::vector<double> data = input;
    fft::forwardReal(data.data(), bits());
    fft::permute(data.data(), bits() - 1);

    const DirectDft dft(std::vector<Complex>(input.begin(), input.end()));
    const std::size_t half = n() / 2;
    for (std::size_t k : binsToCheck(half)) {
        const Complex expected = dft.bin(k);
        if (k == 0) {
            EXPECT_NEAR(data[0], expected.real(), tolerance(n()));
            EXPECT_NEAR(data[1], dft.bin(half).real(), tolerance(n())) << "Nyquist bin";
        } else {
            EXPECT_NEAR(data[2 * k], expected.real(), tolerance(n())) << "bin " << k;
            EXPECT_NEAR(data[2 * k + 1], expected.imag(), tolerance(n())) << "bin " << k;
        }
    }
}

TEST_P(FftRealTest, RoundTripIsGainOfSize) {
    const std::vector<double> input = randomValues(n(), seed(100));
    std::vector<double> direct = input;
    fft::forwardReal(direct.data(), bits());
    fft::inverseReal(direct.data(), bits());

    // The way spectral code works: bins by number in between.
    std::vector<double> viaNatural = input;
    fft::forwardReal(viaNatural.data(), bits());
    fft::permute(viaNatural.data(), bits() - 1);
    fft::ipermute(viaNatural.data(), bits() - 1);
    fft::inverseReal(viaNatural.data(), bits());

    const double gain = static_cast<double>(n());
    for (std::size_t i = 0; i < n(); ++i) {
        ASSERT_NEAR(direct[i], gain * input[i], tolerance(n())) << "sample " << i;
        ASSERT_NEAR(viaNatural[i], gain * input[i], tolerance(n())) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSizes, FftRealTest,
                         ::testing::Combine(kBothKernels, ::testing::Range(4, fft::kMaxRealBits + 1)), sizeTestName);

TEST_P(FftComplexTest, ForwardThenPermuteGivesDft) {
    const std::vector<double> input = randomValues(2 * n(), seed(200));
    std::vector<double> data = input;
    fft::forwardComplex(data.data(), bits());
    fft::permute(data.data(), bits());

    std::vector<Complex> x(n());
    for (std::size_t j = 0; j < n(); ++j) x[j] = {input[2 * j], input[2 * j + 1]};
    const DirectDft dft(std::move(x));
    for (std::size_t k : binsToCheck(n())) {
        const Complex expected = dft.bin(k);
        EXPECT_NEAR(data[2 * k], expected.real(), tolerance(n())) << "bin " << k;
        EXPECT_NEAR(data[2 * k + 1], expected.imag(), tolerance(n())) << "bin " << k;
    }
}

TEST_P(FftComplexTest, RoundTripIsGainOfSize) {
    const std::vector<double> input = randomValues(2 * n(), seed(300));
    std::vector<double> data = input;
    fft::forwardComplex(data.data(), bits());
    fft::inverseComplex(data.data(), bits());
    const double gain = static_cast<double>(n());
    for (std::size_t i = 0; i < data.size(); ++i) ASSERT_NEAR(data[i], gain * input[i], tolerance(n())) << i;
}

TEST_P(FftComplexTest, PermuteAndInversePermuteUndoEachOther) {
    std::vector<double> data(2 * n());
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<double>(i);
    const std::vector<double> original = data;

    fft::permute(data.data(), bits());
    if (bits() > 1) {
        EXPECT_NE(data, original);
    }
    fft::ipermute(data.data(), bits());
    EXPECT_EQ(data, original);

    fft::ipermute(data.data(), bits());
    fft::permute(data.data(), bits());
    EXPECT_EQ(data, original);
}

INSTANTIATE_TEST_SUITE_P(AllSizes, FftComplexTest,
                         ::testing::Combine(kBothKernels, ::testing::Range(fft::kMinComplexBits, fft::kMaxComplexBits + 1)),
                         sizeTestName);

TEST(FftTransform, UnsupportedSizesLeaveDataUnchanged) {
    const std::vector<double> input = randomValues(8, 7);
    for (int bits : {-1, 0, fft::kMaxComplexBits + 1, 40}) {
        std::vector<double> data = input;
        fft::forwardComplex(data.data(), bits);
        fft::inverseComplex(data.data(), bits);
        fft::permute(data.data(), bits);
        fft::ipermute(data.data(), bits);
        EXPECT_EQ(data, input) << "complex bits " << bits;
    }
    for (int bits : {-1, 0, 1, fft::kMaxRealBits + 1}) {
        std::vector<double> data = input;
        fft::forwardReal(data.data(), bits);
        fft::inverseReal(data.data(), bits);
        EXPECT_EQ(data, input) << "real bits " << bits;
    }
}

// The tuner's use: the power of every bin, left in transform order, transformed back is the
// autocorrelation of the zero-padded frame times the size.
TEST(FftTransform, PowerSpectrumInTransformOrderGivesAutocorrelation) {
    constexpr int kBits = 11;
    constexpr std::size_t kSize = std::size_t{1} << kBits;
    constexpr std::size_t kFrame = kSize / 2;
    std::vector<double> frame = randomValues(kFrame, 11);
    std::vector<double> data(kSize, 0.0);
    std::copy(frame.begin(), frame.end(), data.begin());

    fft::forwardReal(data.data(), kBits);
    data[0] *= data[0];
    data[1] *= data[1];
    for (std::size_t i = 2; i < kSize; i += 2) {
        data[i] = data[i] * data[i] + data[i + 1] * data[i + 1];
        data[i + 1] = 0.0;
    }
    fft::inverseReal(data.data(), kBits);

    for (std::size_t lag = 0; lag < kFrame; lag += 37) {
        double r = 0.0;
        for (std::size_t i = lag; i < kFrame; ++i) r += frame[i] * frame[i - lag];
        EXPECT_NEAR(data[lag] / static_cast<double>(kSize), r, 1e-9) << "lag " << lag;
    }
}

// The effect's calibration: a sine of four cycles has a negative imaginary part in bin 4, and an
// impulse comes back from forward, permute, inverse permute and inverse scaled by the size.
TEST(FftTransform, SignAndGainAsTheEffectMeasuresThem) {
    constexpr int kBits = 13;
    constexpr std::size_t kSize = std::size_t{1} << kBits;
    std::vector<double> data(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
        data[i] = std::sin(2.0 * std::numbers::pi * 4.0 * static_cast<double>(i) / static_cast<double>(kSize));
    fft::forwardReal(data.data(), kBits);
    fft::permute(data.data(), kBits - 1);
    EXPECT_NEAR(data[9], -static_cast<double>(kSize) / 2.0, 1e-8);
    EXPECT_NEAR(data[8], 0.0, 1e-8);

    std::fill(data.begin(), data.end(), 0.0);
    data[0] = 1.0;
    fft::forwardReal(data.data(), kBits);
    fft::permute(data.data(), kBits - 1);
    fft::ipermute(data.data(), kBits - 1);
    fft::inverseReal(data.data(), kBits);
    EXPECT_DOUBLE_EQ(data[0], static_cast<double>(kSize));
    EXPECT_NEAR(data[1], 0.0, 1e-12);
}

// ---- Built-in functions on program memory ----

enum class Builtin { Forward, Inverse, Permute, InversePermute };

struct BuiltinCase {
    const char* what;
    Builtin builtin;
    double start;
    double size;
    std::size_t firstSlot;  // where the call works
    int expectedBits;       // size actually transformed, log2; 0 = the call does nothing
};

// Not a multiple of 65536, so that "past the end" and "across a block" are separate cases.
constexpr std::int64_t kMemorySlots = 140000;
constexpr std::size_t kLast16 = kMemorySlots - 16;

const BuiltinCase kBuiltinCases[] = {
    {"smallest real transform", Builtin::Forward, 0, 16, 0, 4},
    {"size rounded down by halving", Builtin::Forward, 100, 1000, 100, 9},
    {"arguments convert with 0.0001", Builtin::Forward, 99.9999, 15.9999, 100, 4},
    {"size below 16", Builtin::Forward, 0, 15, 0, 0},
    {"size capped at 32768", Builtin::Inverse, 0, 100000, 0, 15},
    {"ends exactly at a block boundary", Builtin::Inverse, 65520, 16, 65520, 4},
    {"crosses a block boundary", Builtin::Forward, 65530, 16, 0, 0},
    {"negative start", Builtin::Forward, -2, 16, 0, 0},
    {"past the end of memory", Builtin::Forward, kMemorySlots - 8, 16, 0, 0},
    {"last slots of memory", Builtin::Inverse, kLast16, 16, kLast16, 4},
    {"negative size", Builtin::Inverse, 0, -64, 0, 0},
    {"NaN size", Builtin::Forward, 0, std::nan(""), 0, 0},
    {"smallest permutation", Builtin::Permute, 16, 8, 16, 3},
    {"permutation below 8", Builtin::InversePermute, 16, 7, 0, 0},
    {"permutation counts pairs", Builtin::Permute, 65536 - 64, 32, 65536 - 64, 5},
    {"permutation pairs cross a block", Builtin::InversePermute, 65536 - 32, 32, 0, 0},
    {"largest permutation fills a block", Builtin::InversePermute, 65536, 40000, 65536, 15},
    {"largest permutation off a block start", Builtin::Permute, 1, 32768, 0, 0},
};

double callBuiltin(Builtin which, Program& program, double start, double size) {
    switch (which) {
        case Builtin::Forward: return builtin::fft_real(program, start, size);
        case Builtin::Inverse: return builtin::ifft_real(program, start, size);
        case Builtin::Permute: return builtin::fft_permute(program, start, size);
        case Builtin::InversePermute: return builtin::fft_ipermute(program, start, size);
    }
    return 0.0;
}

void applyDirectly(Builtin which, double* data, int bits) {
    switch (which) {
        case Builtin::Forward: fft::forwardReal(data, bits); break;
        case Builtin::Inverse: fft::inverseReal(data, bits); break;
        case Builtin::Permute: fft::permute(data, bits); break;
        case Builtin::InversePermute: fft::ipermute(data, bits); break;
    }
}

TEST(FftBuiltins, ArgumentsSelectTheBufferOrNothing) {
    test::TestProgram program(kMemorySlots);
    ASSERT_EQ(program.memory.size(), kMemorySlots);
    const std::vector<double> filled = randomValues(static_cast<std::size_t>(kMemorySlots), 42);

    for (const BuiltinCase& c : kBuiltinCases) {
        SCOPED_TRACE(c.what);
        std::copy(filled.begin(), filled.end(), program.memory.data());
        std::vector<double> expected = filled;
        if (c.expectedBits != 0) applyDirectly(c.builtin, expected.data() + c.firstSlot, c.expectedBits);

        const double returned = callBuiltin(c.builtin, program, c.start, c.size);

        EXPECT_EQ(returned, c.start);
        const std::vector<double> actual(program.memory.data(), program.memory.data() + kMemorySlots);
        EXPECT_TRUE(actual == expected);
    }
}

TEST(FftBuiltins, ForwardAndInverseOnMemoryRoundTrip) {
    test::TestProgram program(kMemorySlots);
    constexpr std::size_t kStart = 4096;
    constexpr std::size_t kSize = 2048;
    const std::vector<double> input = randomValues(kSize, 5);
    double* buffer = program.memory.data() + kStart;
    std::copy(input.begin(), input.end(), buffer);

    builtin::fft_real(program, kStart, kSize);
    builtin::fft_permute(program, kStart, kSize / 2);
    builtin::fft_ipermute(program, kStart, kSize / 2);
    builtin::ifft_real(program, kStart, kSize);

    for (std::size_t i = 0; i < kSize; ++i)
        ASSERT_NEAR(buffer[i], static_cast<double>(kSize) * input[i], 1e-9) << i;
}

}  // namespace
}  // namespace jsfx
