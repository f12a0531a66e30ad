// The steps of replacing a file: exclusive creation, seeking, flushing and the one-step rename.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "runtime/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using jsfx::test::readFile;
using jsfx::test::TempDir;
using jsfx::test::writeFile;

bool writeAndClose(std::FILE* f, const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return (std::fclose(f) == 0) && written;
}

TEST(NewFiles, AreCreatedOnlyWhereNothingIs) {
    TempDir dir;
    std::FILE* f = createNewFile(dir / "new");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(flushToDisk(f));
    EXPECT_TRUE(writeAndClose(f, "fresh"));
    EXPECT_EQ(readFile(dir / "new"), "fresh");

    EXPECT_EQ(createNewFile(dir / "new"), nullptr) << "an existing file is never reopened";
    EXPECT_EQ(readFile(dir / "new"), "fresh");
    EXPECT_EQ(createNewFile(dir / "missing" / "new"), nullptr);
#ifndef _WIN32
    // A link planted at the name, dangling or not, is not written through.
    fs::create_symlink(dir / "elsewhere", dir / "dangling");
    fs::create_symlink(dir / "new", dir / "link");
    EXPECT_EQ(createNewFile(dir / "dangling"), nullptr);
    EXPECT_EQ(createNewFile(dir / "link"), nullptr);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_EQ(readFile(dir / "new"), "fresh");
#endif
}

TEST(RenameOver, ReplacesAFileInOneStepAndRefusesOtherwise) {
    TempDir dir;
    writeFile(dir / "old", "old");
    writeFile(dir / "next", "next");
    EXPECT_TRUE(renameOver(dir / "next", dir / "old"));
    EXPECT_EQ(readFile(dir / "old"), "next");
    EXPECT_FALSE(fs::exists(dir / "next"));

    // Refusals leave both names as they were.
    writeFile(dir / "next", "next");
    fs::create_directories(dir / "folder" / "inside");
    EXPECT_FALSE(renameOver(dir / "next", dir / "folder"));
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
    EXPECT_EQ(readFile(dir / "next"), "next");
    EXPECT_FALSE(renameOver(dir / "missing", dir / "old"));
    EXPECT_EQ(readFile(dir / "old"), "next");
}

TEST(SeekFile, MovesToAnOffsetFromTheStart) {
    TempDir dir;
    writeFile(dir / "digits", "0123456789");
    std::FILE* f = openFile(dir / "digits", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[4] = {};
    EXPECT_TRUE(seekFile(f, 7));
    EXPECT_EQ(std::fread(buffer, 1, 3, f), 3u);
    EXPECT_STREQ(buffer, "789");
    EXPECT_TRUE(seekFile(f, 2));
    EXPECT_EQ(std::fread(buffer, 1, 3, f), 3u);
    EXPECT_STREQ(buffer, "234");
    std::fclose(f);
}

}  // namespace
}  // namespace platform
