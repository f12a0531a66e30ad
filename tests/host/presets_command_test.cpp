// korvante presets and the --preset option of render and state: factory and user presets by name,
// and an unknown name refused with the closest names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_run.h"

namespace korvante::host {
namespace {

namespace fs = std::filesystem;
using test::korvante;
using test::quote;

// A preset file as the panel writes it: a valid record with Pitch `pitch`, a name, no extended
// values.
std::string presetFile(double pitch, const std::string& name) {
    std::vector<double> v(86, 0.0);
    v[0] = 1, v[1] = pitch, v[2] = 1, v[6] = 1, v[7] = 20, v[8] = 20000;
    for (std::size_t j = 0; j < name.size(); ++j) v[12 + j] = static_cast<unsigned char>(name[j]);
    std::string out = "OSTLPRE1";
    const std::uint32_t n = 86;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFFu);
    for (double d : v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFFu);
    }
    return out;
}

class PresetsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvante-presets-" + std::to_string(::getpid()));
        fs::create_directories(dir / "presets" / "KORVANTE");
        std::ofstream(dir / "presets" / "KORVANTE" / "03 My Lead.ospreset", std::ios::binary) << presetFile(-7, "My Lead");
        std::ofstream(dir / "presets" / "KORVANTE" / "04 Broken.ospreset", std::ios::binary) << "OSTLPRE";
        env = "OSTREL_PRESETS_DIR=" + quote((dir / "presets").string()) + " JSFX_GMEM_DIR=" + quote((dir / "gmem").string()) + " ";
    }
    void TearDown() override { fs::remove_all(dir); }
    test::HostRun run(const std::string& args) { return test::runShell(env + quote(KORVANTE_TEST_HOST) + " " + args + " --module " + quote(KORVANTE_TEST_BUNDLE)); }

    fs::path dir;
    std::string env;
};

TEST_F(PresetsCommand, ListsTheFactoryPresetsAndTheUserPresetsInTheFolder) {
    const auto r = run("presets");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* line : {"   0  Default\n", "  13  Twin Lead A Minor\n", "  31  Wide Dorian E\n", "   3  My Lead\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
    EXPECT_EQ(r.output.find("Broken"), std::string::npos);
}

TEST_F(PresetsCommand, StateTakesAFactoryOrAUserPresetByNameInAnyLetterCase) {
    auto r = run("state --preset 'twin lead a minor'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* shown : {"Key", "A", "Harmony", "On"}) EXPECT_NE(r.output.find(shown), std::string::npos) << r.output;
    r = run("state --preset 'My Lead' --set 'Step=Free'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("-7"), std::string::npos) << r.output;
}

TEST_F(PresetsCommand, AnUnknownNameIsRefusedWithTheClosestNames) {
    const struct {
        const char* command;
        const char* name;
        const char* closest;
    } cases[] = {
        {"state", "Twin Led A Minor", "'Twin Lead A Minor'"},
        {"state", "shimmer", "'Shimmer G'"},
        {"render in.wav out.wav", "My Leed", "'My Lead'"},
    };
    for (const auto& c : cases) {
        const auto r = run(std::string(c.command) + " --preset " + quote(c.name));
        EXPECT_EQ(r.exitCode, 2) << c.name << r.output;
        EXPECT_NE(r.output.find("no preset named '" + std::string(c.name) + "'; closest: " + c.closest),
                  std::string::npos)
            << r.output;
    }
    const auto missing = run("state --preset");
    EXPECT_EQ(missing.exitCode, 2);
}

}  // namespace
}  // namespace korvante::host
