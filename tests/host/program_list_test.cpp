// The factory presets as a host's own preset list, through the built module as a DAW loads it: the
// controller's unit holds one program list of the 32 presets by name, a program-change parameter
// follows the parameters hosts already store (their ids and order unchanged), and choosing a program
// loads its preset, through the controller or the processor, leaving the footswitch as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "effect/panel/factory_presets.h"
#include "factory_preset_check.h"
#include "host/plugin.h"
#include "host/process_call.h"
#include "support/scoped_environment.h"
#include "support/test_folder.h"
#include "vst3/parameter_changes_object.h"
#include "vst3/unit_info.h"

namespace korvante::host {
namespace {

namespace fs = std::filesystem;
using namespace vst3abi;

constexpr ParamID kOn = 6;
constexpr ParamID kProgram = 1002;
constexpr int kBlock = 64;

std::string narrow(const String128 text) {
    char buffer[512];
    toUtf8(text, 128, buffer, sizeof buffer);
    return buffer;
}

// A processing instance of the built module in folders of its own.
class ProgramList : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root_);
        std::string error;
        module_ = Module::load(std::string(KORVANTE_TEST_BUNDLE), error);
        ASSERT_TRUE(module_) << error;
        plugin_ = Plugin::create(*module_, error);
        ASSERT_TRUE(plugin_) << error;
        units_ = Ptr<IUnitInfo>::query(plugin_->controller());
        ASSERT_TRUE(units_);
        ProcessSetup setup{kRealtime, kSample64, kBlock, 48000};
        ASSERT_EQ(plugin_->processor()->setupProcessing(setup), kResultOk);
        plugin_->component()->setActive(true);
        plugin_->processor()->setProcessing(true);
    }
    void TearDown() override {
        if (plugin_) {
            plugin_->processor()->setProcessing(false);
            plugin_->component()->setActive(false);
        }
        units_.reset();
        plugin_.reset();
        module_.reset();
        fs::remove_all(root_);
    }

    // One block of silence carrying `id` = `value`, as a host sends automation or its own choices.
    void processWith(ParamID id, ParamValue value) {
        auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
        changes->add(id, 0, value);
        std::vector<double> in(kBlock * 2), out(kBlock * 2);
        double* inputs[2] = {in.data(), in.data() + kBlock};
        double* outputs[2] = {out.data(), out.data() + kBlock};
        ASSERT_EQ(processBuffers(*plugin_->processor(), inputs, outputs, 2, kBlock, 48000, 0, kRealtime,
                                 changes.get()),
                  kResultOk);
    }

    IEditController& controller() { return *plugin_->controller(); }

    void expectPresetLoaded(int number, double on) { expectFactoryPresetLoaded(controller(), number, on); }

    fs::path root_ = jsfx::test::testFolder("korvante-program-list-test");
    jsfx::test::ScopedEnvironment presets_{"OSTREL_PRESETS_DIR", root_ / "presets"};
    jsfx::test::ScopedEnvironment gmem_{"JSFX_GMEM_DIR", root_ / "gmem"};
    std::unique_ptr<Module> module_;
    std::unique_ptr<Plugin> plugin_;
    Ptr<IUnitInfo> units_;
};

TEST_F(ProgramList, TheRootUnitListsTheFactoryPresetsByName) {
    ASSERT_EQ(units_->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units_->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);

    ASSERT_EQ(units_->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units_->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId);
    ASSERT_EQ(list.programCount, kFactoryPresetCount);
    for (int k = 0; k < kFactoryPresetCount; ++k) {
        String128 name{};
        ASSERT_EQ(units_->getProgramName(list.id, k, name), kResultOk);
        EXPECT_EQ(narrow(name), factoryPresets()[static_cast<std::size_t>(k)].name) << k;
    }
    String128 name{};
    EXPECT_NE(units_->getProgramName(list.id, kFactoryPresetCount, name), kResultOk);
    EXPECT_NE(units_->getProgramName(list.id, -1, name), kResultOk);
    EXPECT_NE(units_->getProgramName(list.id + 1, 0, name), kResultOk);
    EXPECT_NE(units_->getProgramListInfo(1, list), kResultOk);
}

TEST_F(ProgramList, TheProgramParameterFollowsTheParametersHostsAlreadyStore) {
    // The ids hosts keep in their projects and automation, in this order.
    std::vector<ParamID> expected;
    for (ParamID id = 1; id <= 18; ++id) expected.push_back(id);
    expected.push_back(1000);  // Bypass
    expected.push_back(1001);  // Edit state
    expected.push_back(kProgram);

    std::vector<ParamID> ids;
    ParameterInfo program{};
    for (int32 i = 0; i < controller().getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller().getParameterInfo(i, info), kResultOk);
        ids.push_back(info.id);
        if (info.flags & ParameterInfo::kIsProgramChange) program = info;
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(program.id, kProgram);
    EXPECT_EQ(program.stepCount, kFactoryPresetCount - 1);
    EXPECT_EQ(program.unitId, kRootUnitId);
    EXPECT_TRUE(program.flags & ParameterInfo::kIsList);

    String128 text{};
    ASSERT_EQ(controller().getParamStringByValue(kProgram, 13.0 / 31, text), kResultOk);
    EXPECT_EQ(narrow(text), factoryPresets()[13].name);
}

TEST_F(ProgramList, ChoosingAProgramLoadsItsPresetAndLeavesTheFootswitch) {
    // The pedal switched off, as a host sends a change: to the processor and to the controller.
    processWith(kOn, 0);
    ASSERT_EQ(controller().setParamNormalized(kOn, 0), kResultOk);

    // Through the controller, as a host's preset menu does, in an order where each choice changes.
    for (const int number : {13, 1, 31, 0, 24}) {
        ASSERT_EQ(controller().setParamNormalized(kProgram, number / 31.0), kResultOk);
        expectPresetLoaded(number, 0);
        EXPECT_NEAR(controller().getParamNormalized(kProgram), number / 31.0, 1e-12);
    }

    // Through the processor only (automation): the controller loads it on its next UI-thread turn,
    // here the host's next call.
    processWith(kProgram, 12 / 31.0);
    ASSERT_EQ(controller().setParamNormalized(1000, 0), kResultOk);
    expectPresetLoaded(12, 0);
    EXPECT_NEAR(controller().getParamNormalized(kProgram), 12 / 31.0, 1e-12);
}

}  // namespace
}  // namespace korvante::host
