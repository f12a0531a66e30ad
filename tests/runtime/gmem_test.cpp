/*
 * Tests the shared-memory blocks that programs attach by name, and how each block is kept as one
 * file per name in a configurable directory. The fixture points that directory at a fresh
 * temporary folder before each test and clears the setting afterwards, so every test starts with
 * no files. Helpers encode and decode doubles as little-endian 8-byte groups, which is the file
 * format the assertions compare against. The tests cover sharing between holders, write-back when
 * the last holder goes, explicit flushes, loading of short or foreign files, failures that keep
 * blocks in memory, and a writer killed mid-write that must still leave a whole file.
 */
#include "runtime/gmem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "runtime/attached_program.h"
#include "runtime/temp_dir.h"

namespace jsfx {
namespace {

using test::attachedProgram;
using test::gmemAt;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Builds an expected file image by writing each double's IEEE bit pattern lowest byte first. For
// example, 1.0 (0x3FF0000000000000) becomes six zero bytes, then 0xF0, then 0x3F.
std::string littleEndian(const std::vector<double>& values) {
    std::string out(values.size() * 8, '\0');
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::uint64_t bits = 0;
        // memcpy reads the bit pattern without the aliasing problems of a pointer cast.
        std::memcpy(&bits, &values[k], 8);
        for (std::size_t i = 0; i < 8; ++i) out[k * 8 + i] = static_cast<char>(bits >> (8 * i));
    }
    return out;
}

// Reverses littleEndian for one value by reading the eight bytes that start at index * 8, lowest
// first. The caller must make sure the string holds all eight bytes.
double decodeDouble(const std::string& bytes, std::size_t index) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[index * 8 + static_cast<std::size_t>(i)]))
                << (8 * i);
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Returns names in directory iteration order, unsorted. The tests compare against it only where a
// single entry is expected.
std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// A null value unsets the variable. On Windows, putting an empty value also removes it, so both
// branches clear it.
void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
#endif
}

class GMemTest : public ::testing::Test {
protected:
    // Each test gets its own empty directory, and the assertion stops the test if the directory
    // cannot be set.
    void SetUp() override { ASSERT_TRUE(setGMemDirectory(dir.path())); }
    // Resetting to an empty path stops later tests from writing into a folder that TempDir is
    // about to delete.
    void TearDown() override { setGMemDirectory({}); }

    // Gives the on-disk path for a block name, using the same name mapping as the store.
    std::filesystem::path fileOf(const std::string& name) const { return dir / gmemFileName(name); }

    TempDir dir;
};

TEST_F(GMemTest, InstancesOfOneNamespaceShareOneBlock) {
    auto a = attachedProgram("Shared");
    auto b = attachedProgram("Shared");
    auto other = attachedProgram("Other");

    EXPECT_EQ(a->gmemName, "Shared");
    // The same name gives the same block pointer, while a different name gets a separate block
    // that stays zeroed.
    EXPECT_EQ(a->gmem, b->gmem);
    EXPECT_NE(a->gmem, other->gmem);
    gmemAt(*a, 5) = 42.0;
    EXPECT_EQ(gmemAt(*b, 5), 42.0);
    EXPECT_EQ(gmemAt(*other, 5), 0.0);
}

TEST_F(GMemTest, LastHolderWritesTheBlockAndALaterInstanceReadsItBack) {
    auto a = attachedProgram("Persist");
    auto b = attachedProgram("Persist");
    gmemAt(*a, 3) = 7.5;

    // Releasing one of two holders must not write the file; only the release of the last holder
    // does.
    a.reset();
    EXPECT_FALSE(std::filesystem::exists(fileOf("Persist"))) << "a holder is still alive";
    b.reset();
    ASSERT_TRUE(std::filesystem::exists(fileOf("Persist")));

    auto c = attachedProgram("Persist");
    EXPECT_EQ(gmemAt(*c, 3), 7.5);
    // Slots that were never written read back as zero.
    EXPECT_EQ(gmemAt(*c, 2), 0.0);
}

TEST_F(GMemTest, FlushWritesNowAndLeavesNoTemporaryFile) {
    // The space and slash in the name map to underscores, as the expected "a_b_c.gmem" shows.
    auto a = attachedProgram("a b/c");
    gmemAt(*a, 1) = -2.25;
    flushGMem(*a);

    // There is exactly one entry, so the flush left no temporary file beside the block.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"a_b_c.gmem"});
    // Slot 1 holds the last non-zero value, so the file contains two doubles: the zero in slot 0
    // and -2.25.
    EXPECT_EQ(readFile(dir / "a_b_c.gmem"), littleEndian({0.0, -2.25}));
}

TEST(GMemFileName, ReplacesEverythingButLettersDigitsDashAndUnderscore) {
    const std::pair<std::string, std::string> cases[] = {
        {"KORVANTE_NamedV1", "KORVANTE_NamedV1.gmem"},
        {"a b/c", "a_b_c.gmem"},
        {"", "default.gmem"},
        {"x-1.y:z\\w", "x-1_y_z_w.gmem"},
        {"..", "__.gmem"},
        {std::string("n\0l", 3), "n_l.gmem"},
        {"\xc3\xa9t\xc3\xa9", "__t__.gmem"},  // every byte of a multi-byte character
    };
    // Each byte outside letters, digits, dash and underscore becomes one underscore, so a two-byte
    // character gives two. The empty name maps to "default".
    for (const auto& [name, file] : cases) EXPECT_EQ(gmemFileName(name), file) << name;
}

// Write-back drops trailing zero slots, so the file is (index of the last non-zero value + 1) * 8
// bytes long. Negative zero counts as zero, but NaN does not.
TEST_F(GMemTest, FileHoldsValuesUpToTheLastNonZeroOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, double>> values;
        std::size_t expectedCount;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"only index 1000", {{1000, 3.0}}, 1001},
        {"all zero", {}, 0},
        {"negative zero counts as zero", {{10, 1.0}, {20, -0.0}}, 11},
        {"NaN is not zero", {{10, 1.0}, {20, nan}}, 21},
        {"the very last slot", {{GMem::kSlots - 1, 1e-300}}, GMem::kSlots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected image covers only the first expectedCount slots and stays zero wherever no
        // value was written.
        std::vector<double> expected(c.expectedCount, 0.0);
        {
            // The inner scope releases the only holder, which writes the file before it is read
            // below.
            auto p = attachedProgram("Size");
            for (const auto& [index, value] : c.values) {
                gmemAt(*p, index) = value;
                // Values past the expected length, such as the -0.0 at index 20, are not in the
                // file, so they are left out of the image.
                if (index < expected.size()) expected[index] = value;
            }
        }
        const std::string bytes = readFile(fileOf("Size"));
        EXPECT_EQ(bytes.size(), c.expectedCount * 8);
        EXPECT_TRUE(bytes == littleEndian(expected));
        // Removing the file stops the next case from loading this case's values.
        std::filesystem::remove(fileOf("Size"));
    }
}

// A single value at index 1000 gives 1001 doubles, which is 8008 bytes.
TEST_F(GMemTest, OnlyValueAtIndex1000GivesAFileOf8008Bytes) {
    auto p = attachedProgram("KORVANTE_NamedV1");
    gmemAt(*p, 1000) = 0.5;
    flushGMem(*p);
    const std::string bytes = readFile(fileOf("KORVANTE_NamedV1"));
    ASSERT_EQ(bytes.size(), 8008u);
    EXPECT_EQ(decodeDouble(bytes, 1000), 0.5);
    EXPECT_EQ(bytes.find_first_not_of('\0'), 8000u + 6u);  // 0.5 is 0x3FE0000000000000
}

// Loading takes whole 8-byte groups from the start of the file and ignores any shorter tail. Slots
// the file did not supply stay zero.
TEST_F(GMemTest, DamagedOrForeignFilesLoadWholeValuesOnly) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<double> expected;  // the first slots of the block; the rest stay 0
    };
    const std::string text = "PK\x03\x04 this is not shared memory";  // 32 bytes + nothing
    const Case cases[] = {
        {"empty file", "", {}},
        {"trailing partial value", littleEndian({1.0, -2.0, 3.5}) + std::string("\x01\x02\x03\x04\x05", 5),
         {1.0, -2.0, 3.5}},
        {"a foreign file is taken as raw values, its tail ignored", text.substr(0, 20),
         {decodeDouble(text, 0), decodeDouble(text, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's holder was released at the end of its iteration, so this write
        // decides what the next attach loads.
        writeFile(fileOf("Load"), c.bytes);
        auto p = attachedProgram("Load");
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(gmemAt(*p, i), c.expected[i]) << i;
        // The four slots after the loaded values must be zero. For example, the 20-byte foreign
        // case yields two values, and its last 4 bytes must not leak into slot 2.
        for (std::size_t i = c.expected.size(); i < c.expected.size() + 4; ++i) EXPECT_EQ(gmemAt(*p, i), 0.0) << i;
    }
}

// A file longer than the block is read only up to kSlots values, and the extra 16 are dropped.
TEST_F(GMemTest, OversizedFileIsReadOnlyUpToTheBlockSize) {
    std::vector<double> values(GMem::kSlots + 16);
    // Using i + 1 keeps every value non-zero, so write-back is not trimmed and the file size shows
    // exactly kSlots values.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i + 1);
    writeFile(fileOf("Big"), littleEndian(values));
    {
        auto p = attachedProgram("Big");
        EXPECT_EQ(gmemAt(*p, 0), 1.0);
        // The last slot holds kSlots because value i + 1 was stored in slot i.
        EXPECT_EQ(gmemAt(*p, GMem::kSlots - 1), static_cast<double>(GMem::kSlots));
    }
    // Written back, the block drops what it never read.
    EXPECT_EQ(std::filesystem::file_size(fileOf("Big")), GMem::kSlots * 8);
}

// Tests both ways of setting the directory, the explicit setter and the JSFX_GMEM_DIR variable,
// against a path that cannot exist.
TEST_F(GMemTest, DirectoryThatCannotBeCreatedLeavesBlocksInMemory) {
    writeFile(dir / "plain-file", "x");
    // A path below a plain file can never be created as a directory.
    const auto impossible = dir / "plain-file" / "sub";

    // A failed change keeps the previous directory.
    EXPECT_FALSE(setGMemDirectory(impossible));
    EXPECT_EQ(gmemDirectory(), dir.path());

    // Clearing the directory first makes the environment variable the only source that
    // configureGMemDirectory can use.
    ASSERT_TRUE(setGMemDirectory({}));
    setEnvironment("JSFX_GMEM_DIR", impossible.string().c_str());
    configureGMemDirectory();
    // The variable is unset at once so it cannot affect later tests.
    setEnvironment("JSFX_GMEM_DIR", nullptr);
    // An unusable environment path leaves the store with no directory at all.
    EXPECT_TRUE(gmemDirectory().empty());

    auto a = attachedProgram("Memory");
    auto b = attachedProgram("Memory");
    // Holders of the same name still share one block when there is no directory.
    gmemAt(*a, 7) = 9.0;
    EXPECT_EQ(gmemAt(*b, 7), 9.0);
    flushGMem(*a);
    a.reset();
    b.reset();
    // Nothing was written: the folder holds only the plain file made at the start.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"plain-file"});
}

TEST_F(GMemTest, FileThatCannotBeReplacedLeavesTheBlockWorkingInMemory) {
    // A directory sits where the file would go: it reads as nothing and cannot be replaced.
    std::filesystem::create_directories(fileOf("Blocked") / "inside");
    // A directory at the file's path loads as an empty block.
    auto a = attachedProgram("Blocked");
    EXPECT_EQ(gmemAt(*a, 0), 0.0);
    gmemAt(*a, 0) = 4.0;
    flushGMem(*a);
    // b attaches while a is alive, so it shares a's block, and the value comes from memory rather
    // than from disk.
    auto b = attachedProgram("Blocked");
    EXPECT_EQ(gmemAt(*b, 0), 4.0);
    a.reset();
    b.reset();
    EXPECT_TRUE(std::filesystem::is_directory(fileOf("Blocked") / "inside"));
    // The only entry is still the blocking directory, so the failed replacement left no temporary
    // file behind.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{gmemFileName("Blocked")});
}

TEST_F(GMemTest, ReadOnlyDirectoryLeavesBlocksInMemory) {
    auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    // The owner may list and enter the folder but not create files in it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    writeFile(locked / "probe", "x");
    // A user such as root ignores permission bits, and the probe file then appears, so the test
    // cannot observe a refusal.
    if (std::filesystem::exists(locked / "probe")) GTEST_SKIP() << "permissions do not bind this user";

    ASSERT_TRUE(setGMemDirectory(locked));
    auto a = attachedProgram("ReadOnly");
    gmemAt(*a, 2) = 1.0;
    flushGMem(*a);
    auto b = attachedProgram("ReadOnly");
    EXPECT_EQ(gmemAt(*b, 2), 1.0);
    a.reset();
    b.reset();
    // is_empty shows that nothing was created, not even a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

#ifndef _WIN32
// A writer killed at any moment leaves the file either as it was or as it was going to be, whole.
TEST_F(GMemTest, WriterKilledMidWriteLeavesAWholeFile) {
    // Generation g fills the first length(g) slots with g; the lengths differ so that a mix of two
    // generations, or a truncated file, is told apart from a whole one.
    const auto length = [](double g) {
        // The length is half the block plus g mod 7 steps of 60000 slots. Any two generations
        // fewer than seven apart therefore differ in length.
        return GMem::kSlots / 2 + (static_cast<std::size_t>(g) % 7) * 60000;
    };
    auto program = attachedProgram("Crash");
    // After fork the child writes generations into its own copy of this memory and flushes them
    // through the same store code.
    double* block = program->gmem->data();
    const auto fill = [&](double g) {
        std::fill(block, block + GMem::kSlots, 0.0);
        std::fill(block, block + length(g), g);
    };
    // Writing generation 1 first means every round starts from a whole file.
    fill(1.0);
    flushGMem(*program);

    // The fixed seed makes the kill delays the same on every run.
    std::mt19937 random(12345);
    for (int round = 0; round < 24; ++round) {
        // On even rounds the kill comes only after the child has replaced the file once, so the test
        // sees new generations as well as interrupted writes.
        const bool afterFirstWrite = round % 2 == 0;
        // Generations for round r start at 2 + 1000r, and at most 999 are written per round, so a
        // generation read back identifies its round.
        const double firstGeneration = 2.0 + round * 1000;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child rewrites and flushes up to 999 generations and ends with _exit, which skips
        // the destructors of the copied test state.
        if (child == 0) {
            ::close(pipeFds[0]);
            for (double g = firstGeneration; g < firstGeneration + 999; ++g) {
                fill(g);
                flushGMem(*program);
                // The byte is sent only after the first new generation has been flushed, so the
                // parent's read proves the file was replaced once.
                if (g == firstGeneration && ::write(pipeFds[1], "w", 1) != 1) ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        char written = 0;
        // On even rounds the parent waits for that byte. If the child dies first, the read returns
        // 0 and the assertion fails instead of hanging.
        if (afterFirstWrite) {
            ASSERT_EQ(::read(pipeFds[0], &written, 1), 1);
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(random));
        ::kill(child, SIGKILL);
        // Reaping the child ensures the file is read only after the writer is gone.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);

        const std::string bytes = readFile(fileOf("Crash"));
        // At least one value is needed to read the generation from slot 0.
        ASSERT_GE(bytes.size(), 8u) << "round " << round;
        const double g = decodeDouble(bytes, 0);
        // The generation in slot 0 fixes the expected length. A mix of two generations or a
        // cut-off file fails here or in the byte comparison that follows.
        ASSERT_EQ(bytes.size(), length(g) * 8) << "round " << round << ", generation " << g;
        ASSERT_TRUE(bytes == littleEndian(std::vector<double>(length(g), g)))
            << "round " << round << ", generation " << g;
        if (afterFirstWrite) {
            // Once the child has replaced the file, only this round's generations (at or above
            // firstGeneration) can be on disk.
            EXPECT_GE(g, firstGeneration) << "round " << round;
        }
    }
}
#endif

}  // namespace
}  // namespace jsfx
