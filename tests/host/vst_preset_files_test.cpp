// The factory presets as VST 3 preset files, loaded as hosts that list preset files load them: every
// file the build wrote is read back, loaded into a fresh instance of the built module and gives its
// preset's settings; damaged and foreign files are refused and change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "effect/panel/factory_presets.h"
#include "factory_preset_check.h"
#include "host/plugin.h"
#include "host/state_file.h"
#include "support/scoped_environment.h"
#include "support/test_folder.h"
#include "vst3/preset_file.h"

namespace korvante::host {
namespace {

namespace fs = std::filesystem;
using namespace vst3abi;

constexpr ParamID kBypass = 1000;
const fs::path kPresetFolder = KORVANTE_TEST_VSTPRESETS;

std::string readFile(const fs::path& path) {
    std::string error;
    const auto bytes = readStateFile(path.string(), error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or("");
}

// Where the build put preset `number`: Default at the top, the others in their category's folder.
fs::path presetPath(int number) {
    const char* folders[] = {"", "Factory", "Harmonizer", "Split"};
    int category = 0;
    while (category < 3 && number >= kFactoryCategoryFirst[category + 1]) ++category;
    return kPresetFolder / folders[category] / (std::string(factoryPresets()[static_cast<std::size_t>(number)].name) + ".vstpreset");
}

class VstPresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root_);
        std::string error;
        module_ = Module::load(std::string(KORVANTE_TEST_BUNDLE), error);
        ASSERT_TRUE(module_) << error;
    }
    void TearDown() override {
        module_.reset();
        fs::remove_all(root_);
    }
    std::unique_ptr<Plugin> fresh() {
        std::string error;
        auto plugin = Plugin::create(*module_, error);
        EXPECT_TRUE(plugin) << error;
        return plugin;
    }

    fs::path root_ = jsfx::test::testFolder("korvante-vst-preset-files-test");
    jsfx::test::ScopedEnvironment presets_{"OSTREL_PRESETS_DIR", root_ / "presets"};
    jsfx::test::ScopedEnvironment gmem_{"JSFX_GMEM_DIR", root_ / "gmem"};
    std::unique_ptr<Module> module_;
};

TEST_F(VstPresetFiles, TheBuildWroteEachFactoryPresetInItsCategoryFolder) {
    std::set<fs::path> expected, found;
    for (int k = 0; k < kFactoryPresetCount; ++k) expected.insert(presetPath(k));
    for (const auto& entry : fs::recursive_directory_iterator(kPresetFolder))
        if (entry.is_regular_file()) found.insert(entry.path());
    EXPECT_EQ(found, expected);
}

TEST_F(VstPresetFiles, EachLoadsItsPresetIntoAFreshInstance) {
    for (int k = 0; k < kFactoryPresetCount; ++k) {
        SCOPED_TRACE(factoryPresets()[static_cast<std::size_t>(k)].name);
        const std::string bytes = readFile(presetPath(k));
        const auto parsed = parsePresetFile(bytes);
        ASSERT_TRUE(parsed) << describePresetFileError(parsed.error);
        auto plugin = fresh();
        ASSERT_TRUE(plugin);
        EXPECT_EQ(parsed.file->classId, plugin->processorClassId());
        std::string error;
        ASSERT_TRUE(plugin->restorePreset(bytes, error)) << error;
        // The footswitch as a fresh instance has it (on), the host's bypass off.
        expectFactoryPresetLoaded(*plugin->controller(), k, 1);
        EXPECT_EQ(plugin->controller()->getParamNormalized(kBypass), 0);
    }
}

TEST_F(VstPresetFiles, DamagedAndForeignFilesAreRefusedAndChangeNothing) {
    auto plugin = fresh();
    ASSERT_TRUE(plugin);
    std::string error;
    const std::string good = readFile(presetPath(13));
    ASSERT_TRUE(plugin->restorePreset(good, error)) << error;
    const auto before = plugin->saveState(error);
    ASSERT_TRUE(before) << error;

    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(plugin->restorePreset(std::string_view(good).substr(0, length), error)) << length;

    auto file = parsePresetFile(good).file.value();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    PresetFile foreign = file;
    foreign.classId = "6EDD70171B2E4ACD8F59964EBED57FD3";  // the controller's class, no processor
    PresetFile garbage = file;
    garbage.componentState = "JSFXVST3 but nothing of a state";
    std::string badOffset = good;
    badOffset[47] = 0x7F;  // the list offset's highest byte
    const Case cases[] = {
        {"another plug-in's preset", encodePresetFile(foreign), "another plug-in"},
        {"a state the processor refuses", encodePresetFile(garbage), "refused"},
        {"a list offset past the end", badOffset, "outside the file"},
        {"a component state alone", file.componentState, "not a VST 3 preset"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(plugin->restorePreset(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    const auto after = plugin->saveState(error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(*after, *before);
    expectFactoryPresetLoaded(*plugin->controller(), 13, 1);
}

}  // namespace
}  // namespace korvante::host
