#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/builtins.h"
#include "runtime/program_runner.h"
#include "runtime/test_program.h"

namespace jsfx {
namespace {

using test::TestProgram;

constexpr std::int64_t kMemorySize = ProgramMemory::kDefaultSize;

std::string floatBytes(const std::vector<float>& values) {
    std::string out;
    for (float v : values) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFFu);
    }
    return out;
}

// A runner over a test program whose serialize section is set by each test.
class SerializationTest : public ::testing::Test {
protected:
    ProgramDescriptor descriptor{"serialization test", 2, 2, 0, 0, 0, nullptr, 0, true, "", kMemorySize,
                                 false, false};
    ProgramRunner runner{std::make_unique<TestProgram>(kMemorySize), &descriptor};
    TestProgram& program = static_cast<TestProgram&>(runner.program());
    double* memory = program.memory.data();

    void section(std::function<void()> body) { program.onSerialize = std::move(body); }
};

TEST_F(SerializationTest, ThreeVariablesAndTenSlotsRoundTripIn52Bytes) {
    double a = 1.5, b = -2.0, c = 0.1;
    std::vector<double> avail;
    section([&] {
        avail.push_back(builtin::file_avail(program, 0));
        EXPECT_EQ(builtin::file_var(program, 0, a), 1.0);
        EXPECT_EQ(builtin::file_var(program, 0, b), 1.0);
        EXPECT_EQ(builtin::file_var(program, 0, c), 1.0);
        EXPECT_EQ(builtin::file_mem(program, 0, 100, 10), 10.0);
        avail.push_back(builtin::file_avail(program, 0));
    });
    for (int i = 0; i < 10; ++i) memory[100 + i] = 0.25 * i - 1.0;

    const std::string saved = runner.serializeState();
    ASSERT_EQ(saved.size(), 52u);
    EXPECT_EQ(saved.substr(0, 4), std::string("\x00\x00\xc0\x3f", 4)) << "1.5f, little-endian";
    EXPECT_EQ(avail, std::vector<double>({-1.0, -1.0}));
    EXPECT_EQ(program.serializeBuffer, nullptr);

    a = b = c = 7.0;
    for (int i = 0; i < 10; ++i) memory[100 + i] = 9.0;
    avail.clear();
    runner.deserializeState(saved);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, -2.0);
    EXPECT_EQ(c, 0.10000000149011612) << "single precision";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(memory[100 + i], 0.25 * i - 1.0) << i;
    EXPECT_EQ(avail, std::vector<double>({1.0, 0.0}));
    EXPECT_TRUE(runner.sliderPending());
}

TEST_F(SerializationTest, ValuesComeBackAtSinglePrecision) {
    double v = 123456789.0;
    section([&] { builtin::file_var(program, 0, v); });
    const std::string saved = runner.serializeState();
    v = 0.0;
    runner.deserializeState(saved);
    EXPECT_EQ(v, 123456792.0);
}

TEST_F(SerializationTest, RestoringFromAnEmptyBufferGivesZeros) {
    double avail = -5, x = 7, y = 7, rx = -5, ry = -5;
    section([&] {
        avail = builtin::file_avail(program, 0);
        rx = builtin::file_var(program, 0, x);
        ry = builtin::file_var(program, 0, y);
    });
    runner.deserializeState("");
    EXPECT_EQ(avail, 0.0);
    EXPECT_EQ(std::vector<double>({x, y, rx, ry}), std::vector<double>({0, 0, 0, 0}));
}

TEST_F(SerializationTest, AShortTailIsDroppedAndLeavesThePositionAtTheEnd) {
    double first = 0, second = 7, r1 = -5, r2 = -5, availBetween = -5, availAfter = -5;
    std::int64_t positionAfter = -1;
    section([&] {
        r1 = builtin::file_var(program, 0, first);
        availBetween = builtin::file_avail(program, 0);
        r2 = builtin::file_var(program, 0, second);
        availAfter = builtin::file_avail(program, 0);
        positionAfter = program.serializePosition;
    });
    runner.deserializeState(floatBytes({2.5f}) + "\x01\x02");
    EXPECT_EQ(std::vector<double>({r1, first, availBetween}), std::vector<double>({1, 2.5, 1}));
    EXPECT_EQ(std::vector<double>({r2, second, availAfter}), std::vector<double>({0, 0, 0}));
    EXPECT_EQ(positionAfter, 6);
}

TEST_F(SerializationTest, FileMemClipsToMemoryAndStopsAtTheEndOfTheBuffer) {
    memory[kMemorySize - 2] = 3.0;
    memory[kMemorySize - 1] = 4.0;
    double badOffset = -5;
    section([&] {
        badOffset = builtin::file_mem(program, 0, -1, 5);
        EXPECT_EQ(builtin::file_mem(program, 0, 10, 0), 0.0);
        EXPECT_EQ(builtin::file_mem(program, 0, kMemorySize - 2, 4), 4.0);
    });
    const std::string saved = runner.serializeState();
    EXPECT_EQ(badOffset, 0.0);
    EXPECT_EQ(saved, floatBytes({3, 4, 0, 0})) << "slots beyond the memory are written as 0";

    // Reading: values for slots beyond the memory are read and dropped.
    memory[kMemorySize - 2] = memory[kMemorySize - 1] = 0.0;
    double count = -5;
    section([&] { count = builtin::file_mem(program, 0, kMemorySize - 2, 4); });
    runner.deserializeState(floatBytes({5, 6, 7, 8}));
    EXPECT_EQ(count, 4.0);
    EXPECT_EQ(memory[kMemorySize - 2], 5.0);
    EXPECT_EQ(memory[kMemorySize - 1], 6.0);
    EXPECT_EQ(program.memory.dummySlot(), 0.0);

    // Reading a buffer that runs out: the count read so far; later slots keep their contents.
    for (int i = 0; i < 5; ++i) memory[i] = 9.0;
    std::int64_t position = -1;
    section([&] {
        count = builtin::file_mem(program, 0, 0, 5);
        position = program.serializePosition;
    });
    runner.deserializeState(floatBytes({1, 2}) + "\x01\x02");
    EXPECT_EQ(count, 2.0);
    EXPECT_EQ(std::vector<double>(memory, memory + 5), std::vector<double>({1, 2, 9, 9, 9}));
    EXPECT_EQ(position, 10);
}

TEST_F(SerializationTest, OnlyHandleZeroDuringTheSectionReachesTheChannel) {
    double v = 7.0;
    EXPECT_EQ(builtin::file_avail(program, 0), 0.0) << "outside the section";
    EXPECT_EQ(builtin::file_var(program, 0, v), 0.0);
    EXPECT_EQ(builtin::file_mem(program, 0, 0, 4), 0.0);
    EXPECT_EQ(v, 7.0);

    std::vector<double> results;
    section([&] {
        for (double handle : {1.0, 2.0, -1.0, -7.0}) {
            results.push_back(builtin::file_avail(program, handle));
            results.push_back(builtin::file_var(program, handle, v));
            results.push_back(builtin::file_mem(program, handle, 0, 4));
        }
        results.push_back(builtin::file_var(program, 0.4, v));  // converts to handle 0
    });
    const std::string saved = runner.serializeState();
    std::vector<double> expected(12, 0.0);
    expected.push_back(1.0);
    EXPECT_EQ(results, expected);
    EXPECT_EQ(saved, floatBytes({7.0f}));
}

TEST_F(SerializationTest, DamagedValuesCannotPlantNaNOrInfinity) {
    double huge = 1e300;
    section([&] { builtin::file_var(program, 0, huge); });
    EXPECT_EQ(runner.serializeState(), floatBytes({INFINITY})) << "rounds past the largest float";

    std::vector<double> values(3, 7.0);
    section([&] {
        for (double& v : values) builtin::file_var(program, 0, v);
    });
    runner.deserializeState(floatBytes({NAN, -INFINITY, 1e-40f}));
    EXPECT_EQ(values, std::vector<double>({0.0, 0.0, static_cast<double>(1e-40f)}));
}

}  // namespace
}  // namespace jsfx
