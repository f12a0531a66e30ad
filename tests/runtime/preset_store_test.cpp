/*
 * Tests the preset store behind the preset_read and preset_write builtins. Each preset is a file
 * named "<slot + 1, at least two digits> <name>.ospreset" in a per-program folder below a
 * configurable preset directory. A file holds an eight-byte magic, a 32-bit little-endian count
 * and the values as little-endian doubles. The fixture keeps shared memory in memory only,
 * attaches a program, puts the folder argument in user string 0, and points the store at a fresh
 * directory. Its save and load helpers pass shared-memory offsets for the values and the name.
 */
#include "runtime/preset_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "runtime/attached_program.h"
#include "runtime/builtins_preset.h"
#include "runtime/temp_dir.h"

namespace jsfx {
namespace {

namespace fs = std::filesystem;
using builtin::preset_read;
using builtin::preset_write;
using test::attachedProgram;
using test::gmemAt;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Where the tests keep things in shared memory.
constexpr std::size_t kData = 100;
// Shared-memory offset of the zero-terminated preset name.
constexpr std::size_t kName = 5000;
// Largest name length the save helper passes to preset_write.
constexpr double kNameLength = 64;
// User string slot 0 holds the folder argument.
constexpr double kFolderString = 0;

// A preset file image built by hand, with a count field that may differ from the values.
std::string presetFile(const std::vector<double>& values, std::uint32_t count) {
    // Writes the magic, then the count lowest byte first, then each value as eight little-endian
    // bytes. The header is therefore 12 bytes long.
    std::string out = "OSTLPRE1";
    for (int i = 0; i < 4; ++i) out += static_cast<char>(count >> (8 * i));
    for (double v : values) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i));
    }
    return out;
}
// In the usual case, the count field matches the number of values given.
std::string presetFile(const std::vector<double>& values) {
    return presetFile(values, static_cast<std::uint32_t>(values.size()));
}

// Produces start, start + 0.25, start + 0.5 and so on. These values are exact in binary, so values
// read back can be compared with exact equality.
std::vector<double> ramp(std::size_t n, double start = 1.0) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = start + static_cast<double>(i) * 0.25;
    return v;
}

std::vector<std::string> sortedEntries(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form returns an empty list for a missing folder instead of throwing. Sorting
    // makes comparisons independent of directory order.
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file below `root`, as paths relative to it.
std::vector<std::string> everythingBelow(const fs::path& root) {
    std::vector<std::string> names;
    // Relative paths let the hostile-folder test check that every entry begins with "Presets".
    for (const auto& e : fs::recursive_directory_iterator(root)) names.push_back(fs::relative(e.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
#endif
}

// Creates a symbolic link; false where the system will not (Windows without the privilege, and the
// mingw C++ runtime, which has no symbolic links at all).
bool createSymlink(const fs::path& target, const fs::path& link) {
    std::error_code ec;
    // A directory target needs the directory form of the link. The error code reports systems that
    // refuse to create one.
    if (fs::is_directory(target, ec)) fs::create_directory_symlink(target, link, ec);
    else fs::create_symlink(target, link, ec);
    return !ec;
}

class PresetStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty gmem directory keeps the shared memory off disk, so only preset files appear in
        // the temporary folder.
        ASSERT_TRUE(setGMemDirectory({}));
        program = attachedProgram("PresetTest");
        setFolder("KORVANTE");
        fs::create_directory(presets);
        // The preset directory is created before it is set, and each test starts with it empty.
        setPresetDirectory(presets);
    }
    // Disabling the store keeps later suites from writing into the deleted temporary folder.
    void TearDown() override { setPresetDirectory({}); }

    // Returns a reference into the shared memory, which any other instance attached to
    // "PresetTest" also sees.
    double& g(std::size_t index) { return gmemAt(*program, index); }
    void setFolder(const std::string& name) { *program->strings.write(kFolderString) = name; }
    fs::path folder() const { return presets / "KORVANTE"; }

    void putValues(const std::vector<double>& values, std::size_t at = kData) {
        std::copy(values.begin(), values.end(), &g(at));
    }
    void putName(const std::string& name) {
        // Stores each character as its unsigned byte value in one slot, followed by a 0
        // terminator.
        for (std::size_t i = 0; i < name.size(); ++i) g(kName + i) = static_cast<unsigned char>(name[i]);
        g(kName + name.size()) = 0.0;
    }
    double save(double slot, const std::vector<double>& values, const std::string& name) {
        putValues(values);
        putName(name);
        // The arguments are slot, values offset, count, name offset, maximum name length and
        // folder string. The result is 1 when written and 0 when refused.
        return preset_write(*program, {slot, kData, static_cast<double>(values.size()), kName, kNameLength,
                                       kFolderString});
    }
    // The arguments are slot, values offset, requested count and folder string. The result is the
    // number of values read.
    double load(double slot, double count) { return preset_read(*program, {slot, kData, count, kFolderString}); }
    // Slot -1 only asks whether the folder is a real directory: the result is 0 if so and -1
    // otherwise.
    double probe() { return preset_read(*program, {-1, 0, 0, kFolderString}); }

    TempDir root;
    fs::path presets = root / "Presets";
    std::unique_ptr<test::TestProgram> program;
};

// --- Names and files -----------------------------------------------------------------------------

TEST_F(PresetStoreTest, SaveWritesTheSlotFileNamedAfterSlotAndName) {
    const std::vector<double> values = {1.0, -0.5, 1e300, 0.0};
    // Slot 0 gets the prefix "01 ".
    EXPECT_EQ(save(0, values, "My Tone"), 1.0);

    EXPECT_EQ(sortedEntries(folder()), std::vector<std::string>{"01 My Tone.ospreset"});
    EXPECT_TRUE(readFile(folder() / "01 My Tone.ospreset") == presetFile(values));
    // The save created the folder, so the probe now reports 0.
    EXPECT_EQ(probe(), 0.0);
}

TEST_F(PresetStoreTest, SavingUnderANewNameReplacesTheOldFileOnly) {
    ASSERT_EQ(save(0, ramp(4), "My Tone"), 1.0);
    ASSERT_EQ(save(1, ramp(4), "Other Slot"), 1.0);
    writeFile(folder() / "notes.txt", "keep me");

    // Saving slot 0 under a new name removes "01 My Tone.ospreset" but leaves other slots and
    // unrelated files alone.
    ASSERT_EQ(save(0, ramp(5, 9.0), "Drop D"), 1.0);

    EXPECT_EQ(sortedEntries(folder()),
              (std::vector<std::string>{"01 Drop D.ospreset", "02 Other Slot.ospreset", "notes.txt"}));
    EXPECT_TRUE(readFile(folder() / "01 Drop D.ospreset") == presetFile(ramp(5, 9.0)));
    EXPECT_TRUE(readFile(folder() / "02 Other Slot.ospreset") == presetFile(ramp(4)));

    // Saving again under the same name replaces the file in place.
    ASSERT_EQ(save(0, ramp(2), "Drop D"), 1.0);
    EXPECT_TRUE(readFile(folder() / "01 Drop D.ospreset") == presetFile(ramp(2)));
}

// A name ends at the first value that truncates to 0, so a first value of 0 or below gives an
// empty name. Values outside printable ASCII, NaN, separators and reserved characters become "_".
// Trailing spaces and dots are dropped, and an empty result falls back to "User <slot + 1>". For
// example, a slot of 2.9 truncates to 2 and gives the prefix "03 ".
TEST_F(PresetStoreTest, NameRules) {
    struct Case {
        const char* what;
        std::vector<double> name;  // values at the name offset; a 0 follows
        double slot;
        double nameLength;
        const char* file;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto text = [](std::string_view s) {
        std::vector<double> v;
        for (char c : s) v.push_back(static_cast<unsigned char>(c));
        return v;
    };
    const Case cases[] = {
        {"plain", text("My Tone"), 0, 64, "01 My Tone.ospreset"},
        {"only spaces and dots", text(" . .. "), 0, 64, "01 User 1.ospreset"},
        {"first value 0", {0.0, 65.0}, 0, 64, "01 User 1.ospreset"},
        {"first value negative", {-65.0, 65.0}, 4, 64, "05 User 5.ospreset"},
        {"slash", text("AC/DC"), 0, 64, "01 AC_DC.ospreset"},
        {"dot dot", text(".."), 0, 64, "01 User 1.ospreset"},
        {"path climbing", text("../../etc/passwd"), 0, 64, "01 .._.._etc_passwd.ospreset"},
        {"characters Windows forbids", text("a\\b:c*d?e\"f<g>h|i"), 0, 64, "01 a_b_c_d_e_f_g_h_i.ospreset"},
        {"control characters", text("\x01tab\t\x7f"), 0, 64, "01 _tab__.ospreset"},
        {"non-ASCII values", {200.0, 233.0, 1e9, 65.0}, 0, 64, "01 ___A.ospreset"},
        {"NaN", {65.0, nan, 66.0}, 0, 64, "01 A_B.ospreset"},
        {"values are truncated", {65.9, 66.2, 0.9, 67.0}, 0, 64, "01 AB.ospreset"},
        {"trailing spaces and dots go, leading stay", text("  x . ."), 0, 64, "01   x.ospreset"},
        {"name length limits", text("Drop D"), 0, 3, "01 Dro.ospreset"},
        {"last writable slot", text("Last"), 98, 64, "99 Last.ospreset"},
        {"fraction of a slot", text("Frac"), 2.9, 64, "03 Frac.ospreset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no folder, so the single entry seen is this case's file.
        fs::remove_all(folder());
        putValues(c.name, kName);
        // Writes the terminating 0 after the name values.
        g(kName + c.name.size()) = 0.0;
        // Saves three values from kData; only the resulting file name is checked.
        ASSERT_EQ(preset_write(*program, {c.slot, kData, 3, kName, c.nameLength, kFolderString}), 1.0);
        EXPECT_EQ(sortedEntries(folder()), std::vector<std::string>{c.file});
    }
}

TEST_F(PresetStoreTest, LongNamesAreCutToTheFileNameLimit) {
    const std::string longName(400, 'x');
    putValues(ramp(3));
    putName(longName);
    ASSERT_EQ(preset_write(*program, {0, kData, 3, kName, 400, kFolderString}), 1.0);
    auto files = sortedEntries(folder());
    ASSERT_EQ(files.size(), 1u);
    // The limit counts the whole file name: 3 for "01 ", 243 name characters and 9 for
    // ".ospreset", 255 in all.
    EXPECT_EQ(files[0].size(), kPresetFileNameLimit);
    EXPECT_EQ(files[0], "01 " + std::string(243, 'x') + ".ospreset");
    // The shortened name still belongs to slot 0, so the preset loads.
    EXPECT_EQ(load(0, 3), 3.0);

    // A cut that ends in a space drops the space too.
    putName(std::string(242, 'y') + " tail");
    // Cutting 242 'y' plus " tail" to 243 characters leaves a final space, which the
    // trailing-space rule removes.
    ASSERT_EQ(preset_write(*program, {0, kData, 3, kName, 400, kFolderString}), 1.0);
    EXPECT_EQ(sortedEntries(folder()), std::vector<std::string>{"01 " + std::string(242, 'y') + ".ospreset"});
}

TEST(PresetSlotPrefix, IsSlotPlusOneWithTwoDigitsAtLeast) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "01 "}, {8, "09 "}, {9, "10 "}, {98, "99 "}, {99, "100 "}, {2147483647, "2147483648 "},
    };
    // The prefix is slot + 1 printed with at least two digits, then a space. The case 2147483647
    // gives 2147483648, so the addition is not done in 32 bits.
    for (const auto& [slot, prefix] : cases) EXPECT_EQ(presetSlotPrefix(slot), prefix) << slot;
}

TEST(PresetSlotFile, NeedsPrefixAtLeastOneCharacterAndExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"01 x.ospreset", true},   {"01 .ospreset", false},    {"01x.ospreset", false},
        {"010 x.ospreset", false}, {"01 x.ospreset.bak", false}, {"01 .writing", false},
        {"1 x.ospreset", false},   {"01 ..ospreset", true},
    };
    // A slot's file needs the exact prefix, at least one character after it and the ".ospreset"
    // ending. "010 " and "1 " do not match the prefix "01 ".
    for (const auto& [name, belongs] : cases) EXPECT_EQ(isSlotFile(name, "01 "), belongs) << name;
}

TEST(PresetFolderName, KeepsEveryFolderInsideThePresetDirectory) {
    const std::pair<std::string, std::string> cases[] = {
        {"KORVANTE", "KORVANTE"},
        {"", "default"},
        {"..", "__"},
        {".", "_"},
        {"...", "___"},
        {" . ", "___"},
        {"../x", ".._x"},
        {"/abs/path", "_abs_path"},
        {"a/../../b", "a_.._.._b"},
        {"C:\\x", "C__x"},
        {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {"line\nbreak", "line_break"},
        {std::string("..\0/", 4), "..__"},  // a NUL would cut the name back to ".."
        {std::string(".\0", 2), "._"},
        {"My Presets.", "My Presets."},
    };
    // Separators, reserved characters, control characters and NUL become "_". A name made only of
    // dots and spaces is replaced character by character, so no folder can resolve to "." or "..".
    // A trailing dot elsewhere is kept, as "My Presets." shows.
    for (const auto& [requested, folder] : cases) EXPECT_EQ(presetFolderName(requested), folder) << requested;
}

// --- Reading -------------------------------------------------------------------------------------

TEST_F(PresetStoreTest, ReadFillsTheCountAndClearsWhatTheFileLacks) {
    ASSERT_EQ(save(0, ramp(80), "Eighty"), 1.0);
    ASSERT_EQ(save(1, ramp(86, 50.0), "EightySix"), 1.0);

    std::fill(&g(kData), &g(kData) + 100, 7.0);
    // The file has 80 values and 86 are asked for: all 80 are copied, slots 80 to 85 are zeroed,
    // and the result is 80.
    EXPECT_EQ(load(0, 86), 80.0);
    for (std::size_t i = 0; i < 80; ++i) ASSERT_EQ(g(kData + i), ramp(80)[i]) << i;
    for (std::size_t i = 80; i < 86; ++i) EXPECT_EQ(g(kData + i), 0.0) << i;
    EXPECT_EQ(g(kData + 86), 7.0) << "past the count";

    std::fill(&g(kData), &g(kData) + 100, 7.0);
    // When the count is below the file's length, only that many values are read and returned.
    EXPECT_EQ(load(1, 10), 10.0);
    for (std::size_t i = 0; i < 10; ++i) ASSERT_EQ(g(kData + i), ramp(86, 50.0)[i]) << i;
    EXPECT_EQ(g(kData + 10), 7.0) << "past the count";
}

TEST_F(PresetStoreTest, SlotRangeOfWriteAndRead) {
    // Writable slots run from 0 to 98. Slot 99, negatives and infinity are refused before the
    // folder is even created.
    EXPECT_EQ(save(99, ramp(3), "Too Far"), 0.0);
    EXPECT_EQ(save(-1, ramp(3), "Negative"), 0.0);
    EXPECT_EQ(save(std::numeric_limits<double>::infinity(), ramp(3), "Inf"), 0.0);
    EXPECT_FALSE(fs::exists(folder()));

    ASSERT_EQ(save(98, ramp(3), "Last"), 1.0);
    // Reads of slots past 98 return 0 and leave memory untouched.
    for (double slot : {99.0, 1000.0, 2147483647.0, 1e300}) {
        g(kData) = 7.0;
        EXPECT_EQ(load(slot, 3), 0.0) << slot;
        EXPECT_EQ(g(kData), 7.0) << slot;
    }
    EXPECT_EQ(load(98, 3), 3.0);
    EXPECT_EQ(load(std::numeric_limits<double>::quiet_NaN(), 3), 0.0) << "NaN is slot 0, which is empty";
}

TEST_F(PresetStoreTest, ProbeTellsARealFolderFromAMissingOrLinkedOne) {
    EXPECT_EQ(probe(), -1.0) << "missing";
    fs::create_directories(folder());
    EXPECT_EQ(probe(), 0.0) << "real directory";

    fs::create_directories(root / "elsewhere");
    setFolder("Linked");
    // The link case runs only where the system can create links. A folder that is a link counts as
    // missing.
    if (createSymlink(root / "elsewhere", presets / "Linked")) {
        EXPECT_EQ(probe(), -1.0) << "symbolic link";
    }

    setFolder("PlainFile");
    writeFile(presets / "PlainFile", "x");
    EXPECT_EQ(probe(), -1.0) << "a file, not a directory";
}

TEST_F(PresetStoreTest, FilesThatDoNotBelongToTheSlotAreIgnored) {
    fs::create_directories(folder());
    for (const char* name : {"01 .ospreset", "01x.ospreset", "010 x.ospreset", "01 x.ospreset.bak", "01 .writing"})
        writeFile(folder() / name, presetFile(ramp(5)));
    g(kData) = 7.0;
    // None of these names match slot 0's pattern, so nothing is read and memory keeps its 7.
    EXPECT_EQ(load(0, 5), 0.0);
    EXPECT_EQ(g(kData), 7.0);

    // Deleting the slot leaves them too.
    EXPECT_EQ(preset_write(*program, {0, 0, 0, 0, 0, kFolderString}), 1.0);
    EXPECT_EQ(sortedEntries(folder()).size(), 5u);
}

// The number read is the smallest of the count field, the whole values present and the requested
// count. A wrong magic, a count field of 0 or no whole value means nothing is read. For example, a
// count of 1000 over 3 values reads 3, and a count of 2 over 5 values reads 2.
TEST_F(PresetStoreTest, BadFilesAreSkippedAndTouchNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        double count;
        double expected;  // values read; 0 means memory stays untouched
    };
    const auto values = ramp(200);
    const Case cases[] = {
        {"empty", "", 86, 0},
        {"shorter than the header", "OSTLPR", 86, 0},
        {"header only", presetFile({}, 5), 86, 0},
        {"wrong magic", "OSTLPRE2" + presetFile(ramp(3)).substr(8), 86, 0},
        {"foreign file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, 'x'), 86, 0},
        {"count field 0", presetFile(ramp(3), 0), 86, 0},
        {"count field larger than the data", presetFile(ramp(3), 1000), 86, 3},
        {"count field smaller than the data", presetFile(ramp(5), 2), 86, 2},
        {"trailing partial value", presetFile(ramp(3)).substr(0, 12 + 8 * 2 + 5), 86, 2},
        {"huge count field", presetFile(values, 0xFFFFFFFFu), 86, 86},
        {"oversized against the count", presetFile(values), 86, 86},
    };
    fs::create_directories(folder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder() / "01 Bad.ospreset", c.bytes);
        std::fill(&g(kData), &g(kData) + 200, 7.0);
        EXPECT_EQ(load(0, c.count), c.expected);
        const auto read = static_cast<std::size_t>(c.expected);
        for (std::size_t i = 0; i < read; ++i) ASSERT_EQ(g(kData + i), values[i]) << i;
        // When something was read, the rest up to the requested count is cleared; otherwise those
        // slots keep their 7.
        const double rest = read == 0 ? 7.0 : 0.0;
        for (std::size_t i = read; i < 86; ++i) ASSERT_EQ(g(kData + i), rest) << i;
        // Slot 86 lies past the requested count and is never written.
        EXPECT_EQ(g(kData + 86), 7.0);
    }
}

// Candidates are tried in sorted name order: the directory and the foreign file are skipped, and
// "C good" is used before "D also good".
TEST_F(PresetStoreTest, AValidFileAfterBadOnesIsFoundInNameOrder) {
    fs::create_directories(folder() / "01 A directory.ospreset");
    writeFile(folder() / "01 B foreign.ospreset", "not a preset at all");
    writeFile(folder() / "01 C good.ospreset", presetFile(ramp(4, 3.0)));
    writeFile(folder() / "01 D also good.ospreset", presetFile(ramp(4, 9.0)));
    EXPECT_EQ(load(0, 4), 4.0);
    EXPECT_EQ(g(kData), 3.0);
}

TEST_F(PresetStoreTest, LinksAndSpecialFilesAreNeverRead) {
    writeFile(root / "outside.ospreset", presetFile(ramp(4)));
    fs::create_directories(folder());
    if (!createSymlink(root / "outside.ospreset", folder() / "01 Link.ospreset"))
        GTEST_SKIP() << "this system makes no symbolic links";
#ifndef _WIN32
    // A pipe that holds a valid preset image: reading it would succeed rather than block.
    const auto fifo = folder() / "01 Fifo.ospreset";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // O_RDWR | O_NONBLOCK opens the FIFO without waiting for a reader and keeps the written bytes
    // buffered in it.
    const int fifoFd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifoFd, 0);
    const std::string image = presetFile(ramp(4));
    ASSERT_EQ(::write(fifoFd, image.data(), image.size()), static_cast<ssize_t>(image.size()));
#endif
    g(kData) = 7.0;
    // Neither the link nor the FIFO is read, although both would yield a valid image.
    EXPECT_EQ(load(0, 4), 0.0);
    EXPECT_EQ(g(kData), 7.0);
#ifndef _WIN32
    ::close(fifoFd);
#endif

    // A save of the slot replaces the link itself, not the file it points at.
    ASSERT_EQ(save(0, ramp(2, 5.0), "Link"), 1.0);
    EXPECT_FALSE(fs::is_symlink(folder() / "01 Link.ospreset"));
    // The link's target keeps its original contents.
    EXPECT_TRUE(readFile(root / "outside.ospreset") == presetFile(ramp(4)));
}

// --- Writing and deleting ------------------------------------------------------------------------

TEST_F(PresetStoreTest, ArgumentsOutsideTheirRangesAreRefused) {
    // One past the last shared-memory slot.
    const double end = static_cast<double>(GMem::kSlots);
    struct Case {
        const char* what;
        std::vector<double> args;
        double expected;
    };
    const Case cases[] = {
        {"four arguments", {0, kData, 3, kName}, 0},
        {"values past the end", {0, end - 2, 3, kName, kNameLength}, 0},
        {"name past the end", {0, kData, 3, end - 10, 11}, 0},
        {"values up to the very end", {0, end - 3, 3, kName, kNameLength}, 1},
        {"name up to the very end", {0, kData, 3, end - 10, 10}, 1},
        {"huge count", {0, kData, 1e300, kName, kNameLength}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Four arguments are too few. A values range or name range must end at or before end, and
        // a count of 1e300 is refused.
        EXPECT_EQ(preset_write(*program, std::span<const double>(c.args)), c.expected);
    }
    // preset_read checks the values range the same way: 3 values at end - 2 overrun, while 3
    // values at end - 3 fit.
    EXPECT_EQ(preset_read(*program, {0, end - 2, 3}), 0.0);
    EXPECT_EQ(preset_read(*program, {0, end - 3, 3}), 3.0);
}

TEST_F(PresetStoreTest, CountZeroDeletesEveryFileOfTheSlot) {
    ASSERT_EQ(save(0, ramp(3), "One"), 1.0);
    ASSERT_EQ(save(1, ramp(3), "Two"), 1.0);
    writeFile(folder() / "01 Stray copy.ospreset", presetFile(ramp(3)));
    // A dangling link is included, and its deletion is checked below along with the other slot-0
    // files.
    createSymlink(root / "nowhere", folder() / "01 Dangling.ospreset");  // where the system makes links

    EXPECT_EQ(preset_write(*program, {0, kData, 0, kName, kNameLength, kFolderString}), 1.0);
    // Every slot-0 entry, including the stray copy, is gone, while slot 1 is kept.
    EXPECT_EQ(sortedEntries(folder()), std::vector<std::string>{"02 Two.ospreset"});
    EXPECT_EQ(load(0, 3), 0.0);

    setFolder("Missing");
    // Deleting in a missing folder succeeds without creating the folder.
    EXPECT_EQ(preset_write(*program, {0, kData, 0, kName, kNameLength, kFolderString}), 1.0);
    EXPECT_FALSE(fs::exists(presets / "Missing"));
}

TEST_F(PresetStoreTest, FailedWriteKeepsThePreviousFile) {
    ASSERT_EQ(save(0, ramp(3), "Keep"), 1.0);
    // The temporary file's name is taken by a directory that cannot be removed.
    fs::create_directories(folder() / "01 .writing" / "inside");
    EXPECT_EQ(save(0, ramp(4, 8.0), "Other"), 0.0);
    EXPECT_TRUE(fs::exists(folder() / "01 .writing" / "inside"));
    EXPECT_EQ(sortedEntries(folder()), (std::vector<std::string>{"01 .writing", "01 Keep.ospreset"}));
    // The old preset still loads, with ramp(3)'s first value of 1.0.
    EXPECT_EQ(load(0, 3), 3.0);
    EXPECT_EQ(g(kData), 1.0);
}

TEST_F(PresetStoreTest, HostileFoldersStayInsideThePresetDirectory) {
    const std::pair<std::string, std::string> cases[] = {
        {"..", "__"},           {"../x", ".._x"},     {"/tmp/abs", "_tmp_abs"}, {"a/../../b", "a_.._.._b"},
        {".", "_"},             {" . ", "___"},       {"C:\\x", "C__x"},        {std::string("..\0", 3), ".._"},
        {"", "PresetTest"},  // the shared-memory name
    };
    for (const auto& [requested, folderName] : cases) {
        SCOPED_TRACE(requested);
        // Each requested folder is mapped by presetFolderName to a directory directly inside the
        // preset directory.
        setFolder(requested);
        ASSERT_EQ(save(0, ramp(3), "Tone"), 1.0);
        EXPECT_TRUE(fs::is_regular_file(presets / folderName / "01 Tone.ospreset"));
        EXPECT_EQ(load(0, 3), 3.0);
        EXPECT_EQ(probe(), 0.0);
    }
    // Nothing landed beside the preset directory.
    for (const auto& entry : everythingBelow(root.path())) EXPECT_EQ(entry.rfind("Presets", 0), 0u) << entry;
}

TEST_F(PresetStoreTest, FolderArgumentFallsBackToTheSharedMemoryName) {
    putValues(ramp(3));
    putName("NoFolder");
    // With only five arguments there is no folder argument, so the folder is the shared-memory
    // name "PresetTest".
    EXPECT_EQ(preset_write(*program, {0, kData, 3, kName, kNameLength}), 1.0);
    EXPECT_TRUE(fs::exists(presets / "PresetTest" / "01 NoFolder.ospreset"));
    // A number that names no string is no folder either.
    EXPECT_EQ(preset_read(*program, {0, kData, 3, 5000000}), 3.0);
}

TEST_F(PresetStoreTest, DisabledStoreOrNoSharedMemoryGivesNothing) {
    setPresetDirectory({});
    // With the store disabled the probe reports a missing folder, and every read or write returns
    // 0.
    EXPECT_EQ(probe(), -1.0);
    EXPECT_EQ(load(0, 3), 0.0);
    EXPECT_EQ(save(0, ramp(3), "Nowhere"), 0.0);
    // With the store disabled even a deletion is refused.
    EXPECT_EQ(preset_write(*program, {0, kData, 0, kName, kNameLength, kFolderString}), 0.0);
    EXPECT_TRUE(sortedEntries(presets).empty());

    setPresetDirectory(presets);
    // A program without shared memory gets 0 from every call, even with the store enabled.
    test::TestProgram detached(1024);
    EXPECT_EQ(preset_read(detached, {-1, 0, 0}), 0.0);
    EXPECT_EQ(preset_read(detached, {0, kData, 3}), 0.0);
    EXPECT_EQ(preset_write(detached, {0, kData, 3, kName, kNameLength}), 0.0);
    EXPECT_TRUE(sortedEntries(presets).empty());
}

TEST_F(PresetStoreTest, TwoThreadsSavingOneSlotLeaveOneWholeFile) {
    // The second instance shares the block and folder string, so both threads write the same slot
    // file.
    auto other = attachedProgram("PresetTest");  // a second instance on the same shared memory
    *other->strings.write(kFolderString) = "KORVANTE";
    const auto alpha = ramp(5000, 1.0);
    const auto beta = ramp(7000, -3.0);
    putValues(alpha, 10000);
    putValues(beta, 20000);
    const auto text = [&](std::size_t at, std::string_view s) {
        for (std::size_t i = 0; i < s.size(); ++i) g(at + i) = s[i];
        g(at + s.size()) = 0;
    };
    text(100, "Alpha");
    text(200, "Beta");

    // Each round runs two concurrent saves to slot 0 under different names. Afterwards exactly one
    // file must exist, holding a whole copy of one writer's values.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        double results[2] = {};
        std::thread a([&] { results[0] = preset_write(*program, {0, 10000, 5000, 100, 10, kFolderString}); });
        std::thread b([&] { results[1] = preset_write(*other, {0, 20000, 7000, 200, 10, kFolderString}); });
        a.join();
        b.join();
        EXPECT_EQ(results[0], 1.0);
        EXPECT_EQ(results[1], 1.0);

        const auto files = sortedEntries(folder());
        ASSERT_EQ(files.size(), 1u);
        const std::string bytes = readFile(folder() / files[0]);
        if (files[0] == "01 Alpha.ospreset") {
            EXPECT_TRUE(bytes == presetFile(alpha));
        } else {
            ASSERT_EQ(files[0], "01 Beta.ospreset");
            EXPECT_TRUE(bytes == presetFile(beta));
        }
    }
}

TEST(PresetDirectory, ComesFromTheEnvironmentOrTheApplicationDataFolder) {
#ifdef _WIN32
    const char* dataFolderVariable = "APPDATA";
#else
    const char* dataFolderVariable = "XDG_DATA_HOME";
#endif
    TempDir dataHome;
    // The variable's previous value is saved so it can be restored at the end.
    const char* savedData = std::getenv(dataFolderVariable);
    const std::string data = savedData ? savedData : "";
    setEnvironment(dataFolderVariable, dataHome.path().string().c_str());

    setEnvironment("OSTREL_PRESETS_DIR", "/some/where");
    configurePresetDirectory();
    // A non-empty OSTREL_PRESETS_DIR is used as the preset directory exactly as given.
    EXPECT_EQ(presetDirectory(), fs::path("/some/where"));

#ifndef _WIN32  // Windows has no variables that are set but empty
    setEnvironment("OSTREL_PRESETS_DIR", "");
    configurePresetDirectory();
    EXPECT_TRUE(presetDirectory().empty()) << "set but empty disables the store";
#endif

    setEnvironment("OSTREL_PRESETS_DIR", nullptr);
    configurePresetDirectory();
    // Without the variable, the directory is "Presets" inside the application's folder in the data
    // home. Configuring it does not create it.
    EXPECT_EQ(presetDirectory(), dataHome.path() / "Ostrel Audio" / "Presets");
    EXPECT_FALSE(fs::exists(dataHome.path() / "Ostrel Audio")) << "created by the first write only";

    // Restores the data-folder variable and disables the store so the environment matches its
    // state before the test.
    setEnvironment(dataFolderVariable, savedData ? data.c_str() : nullptr);
    setPresetDirectory({});
}

}  // namespace
}  // namespace jsfx
