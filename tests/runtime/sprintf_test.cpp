#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/builtins.h"
#include "runtime/test_program.h"

namespace jsfx {
namespace {

using test::TestProgram;

// Strings: literal 10000 "abc", literal 10001 "x\0y"; user slot 3 holds 10000 'b's. Results go to
// user slot 2 (holding "old" before each call); the format is put in user slot 1. Missing values
// count as 0, which names user slot 0 (never written, so empty).
class SprintfTest : public ::testing::Test {
protected:
    static constexpr LiteralString kLiterals[] = {{"abc", 3}, {"x\0y", 3}};
    static constexpr double kDest = 2;
    static constexpr double kFormat = 1;
    TestProgram program{64, kLiterals, {}};

    SprintfTest() { *program.strings.write(3) = std::string(10000, 'b'); }

    std::string format(const std::string& fmt, const std::vector<double>& values = {}) {
        *program.strings.write(kFormat) = fmt;
        *program.strings.write(kDest) = "old";
        std::vector<double> args = {kDest, kFormat};
        args.insert(args.end(), values.begin(), values.end());
        EXPECT_EQ(builtin::sprintf(program, args), kDest);
        return *program.strings.read(kDest);
    }
};

TEST_F(SprintfTest, ConversionsFormatTheirArguments) {
    struct Case {
        const char* format;
        std::vector<double> values;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain text", {}, "plain text"},
        {"%5.2f", {3.14159}, " 3.14"},
        {"%d", {42.99995}, "43"},
        {"%d", {-3}, "-3"},
        {"%i|%05d|%-5d|%+d|% d", {7, 42, 42, 5, 5}, "7|00042|42   |+5| 5"},
        {"%x %X %u", {255, 255, -1}, "ff FF 4294967295"},
        {"%.3d", {7}, "007"},
        {"%d", {1e30}, "2147483647"},
        {"%.3e %E", {12345.678, 0.5}, "1.235e+04 5.000000E-01"},
        {"%g %G %.f", {0.0001, 1e-10, 2.5}, "0.0001 1E-10 2"},
        {"100%% %d%%", {5}, "100% 5%"},
        {"%c%c%c", {65, 321, 66.9}, "AAB"},
        {"%C|%C|%C|%C", {1094861636, 16640, 4259906, 0}, "ABCD|A |A B|"},
        {"%s-%S", {10000, 10000}, "abc-abc"},
        {"[%5s][%-5s][%.2s]", {10000, 10000, 10000}, "[  abc][abc  ][ab]"},
        {"[%s]", {5000}, "[]"},  // names no string
        {"%d %d [%s]", {7}, "7 0 []"},
        {"%s", {10001}, std::string("x\0y", 3)},  // a bare %s keeps zero bytes
        {"[%3s]", {10001}, "[  x]"},              // through the C library the string ends at the zero
        {"%c|", {0}, std::string("\0|", 2)},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.format, c.values), c.expected) << c.format;
}

TEST_F(SprintfTest, InvalidFormatsLeaveDestUnchanged) {
    const char* invalid[] = {"%+-5d", "% +d", "%5-d", "%.-2f", "%ld", "%#x", "%*d",  "%1.2.3f",
                             "%q",    "abc%", "%5",   "%.",    "ok %d then %y",   "%n", "%p"};
    for (const char* fmt : invalid) EXPECT_EQ(format(fmt, {1, 2}), "old") << fmt;

    const std::string longest = "%" + std::string(125, '1') + "d";  // 127 characters: allowed
    EXPECT_NE(format(longest, {1}), "old");
    EXPECT_EQ(format("%" + std::string(126, '1') + "d", {1}), "old") << "128 characters";
}

TEST_F(SprintfTest, OutputStaysWithinTheBufferLimits) {
    // Format text stops after 16256 bytes; the rest of the format is ignored, even a bad conversion.
    EXPECT_EQ(format(std::string(20000, 'a')), std::string(16256, 'a'));
    EXPECT_EQ(format(std::string(16255, 'a') + "bcd"), std::string(16255, 'a') + "b");
    EXPECT_EQ(format(std::string(16256, 'a') + "%s%y", {10000}), std::string(16256, 'a'));
    // A conversion started before the limit completes.
    EXPECT_EQ(format(std::string(16255, 'a') + "%d", {12345}), std::string(16255, 'a') + "12345");

    // Conversions are cut so that the total stays below 16383 bytes.
    EXPECT_EQ(format("%s%s", {3, 3}), std::string(16382, 'b'));
    EXPECT_EQ(format("%20000s", {10000}), std::string(16382, ' '));
    EXPECT_EQ(format("%-20000d", {7}), "7" + std::string(16381, ' '));
    EXPECT_EQ(format("%.20000f", {0.5}), "0." + std::string(1, '5') + std::string(16379, '0'));
    EXPECT_EQ(format(std::string(16000, 'a') + "%s", {3}), std::string(16000, 'a') + std::string(382, 'b'));
    EXPECT_EQ(format("%s%c%C", {3, 65, 65}).size(), 10002u);
    EXPECT_EQ(format("%" + std::string(125, '9') + "d", {1}), std::string(16382, ' '));
}

TEST_F(SprintfTest, MissingOperandsDoNothing) {
    *program.strings.write(kDest) = "old";
    EXPECT_EQ(builtin::sprintf(program, {kDest}), 0.0) << "fewer than two arguments";
    EXPECT_EQ(builtin::sprintf(program, {kDest, 5000, 1}), kDest) << "format names no string";
    EXPECT_EQ(*program.strings.read(kDest), "old");
    EXPECT_EQ(builtin::sprintf(program, {10000, 10000}), 10000.0) << "dest not writable";
    EXPECT_EQ(*program.strings.read(10000), "abc");
}

TEST_F(SprintfTest, DestMayBeTheFormatItself) {
    *program.strings.write(kFormat) = "n=%d";
    builtin::sprintf(program, {kFormat, kFormat, 4});
    EXPECT_EQ(*program.strings.read(kFormat), "n=4");
}

}  // namespace
}  // namespace jsfx
