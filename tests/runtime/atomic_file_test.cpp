// Replacing a file whole: the new bytes or the old file, never a part, and no temporary left behind.
#include "runtime/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/temp_dir.h"

namespace jsfx {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporary) {
    TempDir dir;
    EXPECT_TRUE(replaceFileAtomically(dir / "target", "first"));
    EXPECT_TRUE(replaceFileAtomically(dir / "target", "second"));
    EXPECT_EQ(readFile(dir / "target"), "second");
    EXPECT_EQ(entries(dir.path()), 1u);

    // A stale temporary from an earlier crash is replaced, not appended to.
    writeFile(dir / "target.part", "stale and longer");
    EXPECT_TRUE(replaceFileAtomically(dir / "target", dir / "target.part", "third"));
    EXPECT_EQ(readFile(dir / "target"), "third");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AFailureKeepsTheOldFile) {
    TempDir dir;
    writeFile(dir / "target", "old");
    // The temporary cannot be made.
    EXPECT_FALSE(replaceFileAtomically(dir / "target", dir / "missing" / "target.part", "new"));
    EXPECT_EQ(readFile(dir / "target"), "old");
    // The rename is refused: a folder is in the way; the temporary goes.
    fs::create_directories(dir / "folder" / "inside");
    EXPECT_FALSE(replaceFileAtomically(dir / "folder", "new"));
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
    EXPECT_EQ(entries(dir.path()), 2u) << "the temporary is removed";
}

#ifndef _WIN32
TEST(AtomicFile, ALinkPlantedAtTheTemporaryNameIsNotWrittenThrough) {
    TempDir dir;
    writeFile(dir / "victim", "untouched");
    fs::create_symlink(dir / "victim", dir / "target.part");
    EXPECT_TRUE(replaceFileAtomically(dir / "target", dir / "target.part", "new"));
    EXPECT_EQ(readFile(dir / "victim"), "untouched");
    EXPECT_EQ(readFile(dir / "target"), "new");
    EXPECT_FALSE(fs::is_symlink(dir / "target"));
}
#endif

}  // namespace
}  // namespace jsfx
