#pragma once
// A temporary folder named for the running test. ctest runs the tests of one program side by side,
// each in a process of its own, so a folder shared by a fixture's tests is removed by one test while
// another still writes into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace jsfx::test {

inline std::filesystem::path testFolder(const std::string& stem) {
    std::string name = stem;
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("-") + test->test_suite_name() + "-" + test->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests are named suite/test/index
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace jsfx::test
