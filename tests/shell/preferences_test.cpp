// The UI-scale preference: its file name and place, reading and clamping, writing, and the editor
// sizes derived from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "fake_host.h"
#include "runtime/temp_dir.h"
#include "shell/preferences.h"
#include "state_programs.h"
#include "support/scoped_environment.h"

namespace jsfx::vst3 {
namespace {

using jsfx::test::readFile;
using jsfx::test::ScopedEnvironment;
using jsfx::test::TempDir;
using jsfx::test::writeFile;

const ProgramDescriptor& korvante() { return moduleInfo().getDescriptor(); }

TEST(Preferences, BaseNames) {
    const struct {
        const char* description;
        const char* base;
    } cases[] = {
        {"KORVANTE (by Ostrel)", "KORVANTE"},
        {"Name v2 (remark)", "Name"},
        {"Name v2", "Name"},
        {"Name vx (x)", "Name vx"},
        {"A/B:C\\D v1.0", "A_B_C_D"},
        {"Trailing v", "Trailing v"},
        {" (all remark)", "plugin"},
        {"", "plugin"},
        {nullptr, "plugin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preferenceBaseName(c.description), c.base) << (c.description ? c.description : "null");
}

TEST(Preferences, TheFileLivesInTheOverrideFolderElseTheConfigurationFolder) {
    {
        ScopedEnvironment dir("JSFX_PREFERENCES_DIR", "/prefs/here");
        EXPECT_EQ(uiScaleFile(korvante().description), std::filesystem::path("/prefs/here/KORVANTE-ui-scale.txt"));
    }
    ScopedEnvironment none("JSFX_PREFERENCES_DIR", nullptr);
    ScopedEnvironment config(ScopedEnvironment::kConfigurationFolder, "/config");
    EXPECT_EQ(uiScaleFile("Thing v3"), std::filesystem::path("/config/Ostrel/JSFX/Thing-ui-scale.txt"));
}

TEST(Preferences, ReadingAcceptsOnlyNumbersFromHalfToTwo) {
    TempDir dir;
    const struct {
        const char* content;
        double scale;
    } cases[] = {
        {"3\n", 1.0},    {"0.75\n", 0.75}, {"  \n\t1.25 trailing", 1.25}, {"0.5", 0.5}, {"2", 2.0},
        {"0.49\n", 1.0}, {"2.01", 1.0},    {"abc", 1.0},                  {"", 1.0},   {"nan", 1.0},
    };
    for (const auto& c : cases) {
        writeFile(dir / "scale.txt", c.content);
        EXPECT_EQ(readUiScale(dir / "scale.txt"), c.scale) << '"' << c.content << '"';
    }
    EXPECT_EQ(readUiScale(dir / "missing.txt"), 1.0);
    EXPECT_EQ(readUiScale(dir.path()), 1.0) << "a folder";
    EXPECT_EQ(readUiScale({}), 1.0) << "no preferences folder";
}

TEST(Preferences, SetUiScaleClampsStoresAndWrites) {
    TempDir dir;
    const auto file = dir / "sub" / "KORVANTE-ui-scale.txt";
    EditorSizing sizing(korvante(), file);
    const struct {
        double requested;
        double stored;
        const char* written;
        EditorSize size;
    } cases[] = {
        {0.3, 0.5, "0.5\n", {230, 345}},
        {1.25, 1.25, "1.25\n", {575, 863}},
        {0.75, 0.75, "0.75\n", {345, 518}},
        {5.0, 2.0, "2\n", {920, 1380}},
        {NAN, 0.5, "0.5\n", {230, 345}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sizing.setUiScale(c.requested), c.size) << c.requested;
        EXPECT_EQ(sizing.currentUiScale(), c.stored);
        EXPECT_EQ(readFile(file), c.written);
        EXPECT_EQ(readUiScale(file), c.stored);
    }
}

TEST(Preferences, TheScaleIsReadOnceAndSharedThroughTheFile) {
    TempDir dir;
    const auto file = dir / "s.txt";
    writeFile(file, "0.75\n");
    EditorSizing first(korvante(), file);
    EXPECT_EQ(first.sizeForNewEditor(), (EditorSize{345, 518})) << "from the file";
    EXPECT_EQ(first.currentUiScale(), 0.75);
    writeFile(file, "1.5\n");
    EXPECT_EQ(first.currentUiScale(), 0.75) << "kept after the first read";
    EditorSizing second(korvante(), file);
    EXPECT_EQ(second.currentUiScale(), 1.5);
}

TEST(Preferences, HostScaleMultipliesTheSize) {
    TempDir dir;
    EditorSizing sizing(korvante(), dir / "s.txt");
    sizing.setHostScale(2.0);
    EXPECT_EQ(sizing.setUiScale(1.25), (EditorSize{1150, 1725}));
    sizing.setHostScale(-1);
    EXPECT_EQ(sizing.hostScale(), 1.0) << "a nonsensical host scale counts as 1";
}

TEST(Preferences, BaseSizeRequests) {
    TempDir dir;
    const auto file = dir / "s.txt";
    EditorSizing sizing(korvante(), file);
    sizing.setUiScale(1.25);
    std::filesystem::remove(file);

    EXPECT_FALSE(sizing.setBaseWidth(99)) << "below 100";
    EXPECT_FALSE(sizing.setBaseWidth(460.4)) << "the current width";
    EXPECT_FALSE(sizing.setBaseHeight(NAN));
    EXPECT_FALSE(std::filesystem::exists(file)) << "ignored requests write nothing";

    EXPECT_EQ(sizing.setBaseWidth(99.5), (EditorSize{125, 863})) << "rounds to 100";
    EXPECT_EQ(readFile(file), "1.25\n") << "the scale is written again";
    EXPECT_EQ(sizing.setBaseHeight(400), (EditorSize{125, 500}));
    EXPECT_EQ(sizing.sizeForNewEditor(), (EditorSize{125, 500})) << "the last computed size";
}

TEST(Preferences, ProgramsWithoutADrawingSizeUse640By480) {
    const ProgramDescriptor& none = test::emptyDescriptor();
    EditorSizing sizing(none, {});
    EXPECT_EQ(sizing.sizeForNewEditor(), (EditorSize{640, 480}));
    EXPECT_EQ(sizing.setUiScale(1.5), (EditorSize{960, 720})) << "works without a file";
}

TEST(Preferences, AnUnwritableFolderOnlyLosesTheMemory) {
    TempDir dir;
    writeFile(dir / "blocker", "a file where a folder should be");
    EditorSizing sizing(korvante(), dir / "blocker" / "s.txt");
    EXPECT_EQ(sizing.setUiScale(1.5), (EditorSize{690, 1035}));
    EXPECT_EQ(sizing.currentUiScale(), 1.5);
}

TEST(Preferences, TheControllerResizesItsAttachedEditor) {
    TempDir dir;
    ScopedEnvironment prefs("JSFX_PREFERENCES_DIR", dir.path().c_str());
    auto controller = api::Ptr<Controller>::adopt(new Controller(moduleInfo()));
    controller->initialize(nullptr);
    test::FakeEditor editor;
    controller->setUiScale(1.25);
    EXPECT_TRUE(editor.resizes.empty());
    controller->attachEditor(&editor);
    controller->setUiScale(1.0);
    controller->setBaseWidth(99);
    controller->setBaseWidth(500);
    EXPECT_EQ(editor.resizes, (std::vector<EditorSize>{{460, 690}, {500, 690}}));
    EXPECT_EQ(readFile(dir / "KORVANTE-ui-scale.txt"), "1\n");
    controller->terminate();
}

}  // namespace
}  // namespace jsfx::vst3
