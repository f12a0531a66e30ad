// The number model: truth, the store rule and the two index conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/memory.h"
#include "runtime/number.h"

namespace jsfx {
namespace {

// A value is true when its magnitude is at least 1e-5: 1e-5 counts, 0.99e-5 does not. NaN and
// negative zero are false.
TEST(NumberModel, Truth) {
    EXPECT_TRUE(truth(1e-5));
    EXPECT_TRUE(truth(-1e-5));
    EXPECT_FALSE(truth(0.99e-5));
    EXPECT_FALSE(truth(-0.0));
    EXPECT_FALSE(truth(NAN));
}

// Assigning a double to a Var stores zero for infinities, NaN and anything whose magnitude is
// below twice the smallest normal (about 4.45e-308). Every larger finite value, up to the maximum,
// is kept as given.
TEST(NumberModel, StoreRule) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in, out;
    } cases[] = {
        {1.5, 1.5},
        {-2.0, -2.0},
        {4.450147717014403e-308, 4.450147717014403e-308},
        {4.4e-308, 0.0},  // below twice the smallest normal
        {2.2250738585072014e-308, 0.0},
        {1e-320, 0.0},
        {inf, 0.0},
        {-inf, 0.0},
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases) {
        Var v{7};
        v = c.in;
        EXPECT_EQ(v.value, c.out) << c.in;
    }
    Var v{1};
    v = NAN;
    EXPECT_EQ(v.value, 0.0);
    // Assigning one Var to another copies the raw value, so a NaN already held in a Var passes
    // through unchanged.
    Var stored{NAN};
    Var copy{1};
    copy = stored;
    EXPECT_TRUE(std::isnan(copy.value)) << "copies of stored values are kept as they are";
}

// memoryIndex adds 1e-5, truncates, maps negatives and NaN to 0, and saturates at the uint32
// maximum. builtinInt truncates toward zero with a small tolerance (2.9999 gives 3, 2.999 gives 2)
// and saturates at the int32 limits.
TEST(NumberModel, MemoryIndexConversions) {
    EXPECT_EQ(memoryIndex(-3), 0u);
    EXPECT_EQ(memoryIndex(NAN), 0u);
    EXPECT_EQ(memoryIndex(2.99999), 3u);  // + 1e-5 reaches 3
    EXPECT_EQ(memoryIndex(2.9999), 2u);
    EXPECT_EQ(memoryIndex(1e12), 4294967295u);
    EXPECT_EQ(builtinInt(2.9999), 3);
    EXPECT_EQ(builtinInt(2.999), 2);
    EXPECT_EQ(builtinInt(-2.5), -2);
    EXPECT_EQ(builtinInt(-1), -1) << "whole numbers keep their value whatever the sign";
    EXPECT_EQ(builtinInt(-9.99995), -10);
    EXPECT_EQ(builtinInt(NAN), 0);
    EXPECT_EQ(builtinInt(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(builtinInt(-1e300), std::numeric_limits<std::int32_t>::min());
}

// Negative indices go to slot 0. Every index at or past the size goes to one shared dummy slot, so
// a store at 9000000 reads back at 9000001 and at 8388608.
TEST(ProgramMemory, DummySlotAbsorbsOutOfRangeAccess) {
    ProgramMemory m(8388608);
    m[5] = 1;
    EXPECT_EQ(m[-3], m[0]);
    m[0] = 2;
    EXPECT_EQ(m[-3], 2);
    m[9000000] = 5;
    EXPECT_EQ(m[9000001], 5);
    EXPECT_EQ(m[8388608], 5);
    EXPECT_EQ(m[8388607], 0);
    // Stores through ref apply the same flush to zero as Var assignment.
    m.ref(3) = 1e-310;
    EXPECT_EQ(m[3], 0) << "stores through ref apply the store rule";
    // A size of 0, or one as large as 40000000, falls back to kDefaultSize.
    EXPECT_EQ(ProgramMemory(0).size(), ProgramMemory::kDefaultSize);
    EXPECT_EQ(ProgramMemory(40000000).size(), ProgramMemory::kDefaultSize);
}

}  // namespace
}  // namespace jsfx
