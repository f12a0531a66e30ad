// Edit snapshots and host undo: capture with "ser_quick", restore, numbering, and the road of a panel
// edit through the controller to an "Edit state" edit and back.
#include <gtest/gtest.h>

#include <cmath>

#include "fake_host.h"
#include "shell/edit_snapshots.h"
#include "state_programs.h"

namespace jsfx::vst3 {
namespace {

using test::Instance;
using test::StateProgram;

StateProgram& program(Instance& i) { return static_cast<StateProgram&>(i.program()); }

EditSnapshot capture(Instance& i) {
    return captureSnapshot(i.shared().lockedSection());
}

TEST(EditSnapshot, CaptureSerializesWithSerQuickSetAndClearsItAfter) {
    Instance i(test::stateModule());
    auto& p = program(i);
    p.level = 0.5;
    p.memory[0] = 3;
    i.slider(3) = 7;
    const EditSnapshot s = capture(i);
    EXPECT_EQ(p.serQuickSeen.back(), 1);
    EXPECT_EQ(p.serQuick, 0);
    EXPECT_EQ(s.payload.size(), 4u) << "the quick state holds only the level";
    EXPECT_EQ(s.sliders, (std::vector<double>{2, 0, 7}));
}

TEST(EditSnapshot, ProgramsWithoutSerQuickWriteTheirFullState) {
    Instance i(test::plainStateModule());
    EXPECT_EQ(capture(i).payload.size(), 20u) << "level and four memory slots";
}

TEST(EditSnapshot, RestoreSetsSlidersAndPayloadRunsTheSliderSectionAndDropsRequests) {
    Instance i(test::stateModule());
    auto& p = program(i);
    auto& shared = i.shared();
    p.level = 0.25;
    i.slider(1) = 4;
    const EditSnapshot five = capture(i);
    shared.lockedSection().snapshots().snapshots[5] = five;
    p.level = 0.75;
    i.slider(1) = 9;
    i.slider(2) = 1;
    p.automateMask[0].exchange(1);
    p.undoPointRequested.exchange(1);
    const int sliderRuns = p.sliderRuns;

    EXPECT_FALSE(restoreSnapshot(shared.lockedSection(), 6));
    EXPECT_EQ(p.level.value, 0.75) << "an unknown number changes nothing";
    ASSERT_TRUE(restoreSnapshot(shared.lockedSection(), 5));
    EXPECT_EQ(p.level.value, 0.25);
    EXPECT_EQ(i.slider(1), 4);
    EXPECT_EQ(i.slider(2), 0);
    EXPECT_EQ(p.serQuickSeen.back(), 1) << "restored with ser_quick set";
    EXPECT_EQ(p.serQuick, 0);
    EXPECT_EQ(p.sliderRuns, sliderRuns + 1);
    EXPECT_FALSE(shared.plainLock().runner().sliderPending());
    EXPECT_EQ(p.automateMask[0].load(), 0u);
    EXPECT_EQ(p.undoPointRequested.load(), 0);
    EXPECT_EQ(shared.currentSnapshotId.load(), 5);
    EXPECT_FALSE(shared.latencyChanged.load()) << "the latency did not change: no restart for it";
}

TEST(EditSnapshot, SnapshotsDifferByPayloadOrSliderAndNaNNeverEquals) {
    const EditSnapshot base{"ab", {1, 2}};
    const struct {
        EditSnapshot other;
        bool same;
    } cases[] = {
        {{"ab", {1, 2}}, true},
        {{"ac", {1, 2}}, false},
        {{"ab", {1, 3}}, false},
        {{"ab", {1}}, false},
        {{"ab", {1, 2, 0}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(sameSnapshot(base, c.other), c.same);
    const EditSnapshot nan{"", {NAN}};
    EXPECT_FALSE(sameSnapshot(nan, nan));
}

TEST(EditSnapshot, RecordingNeedsAStoredCurrentSnapshotAndAChange) {
    Instance i(test::stateModule());
    auto& shared = i.shared();
    EXPECT_FALSE(recordEditSnapshot(shared)) << "the current snapshot was never stored";
    refreshCurrentSnapshot(shared);
    EXPECT_FALSE(recordEditSnapshot(shared)) << "nothing changed";
    i.slider(1) = 3;
    EXPECT_EQ(recordEditSnapshot(shared), 1);
    EXPECT_EQ(shared.currentSnapshotId.load(), 1);
    i.slider(1) = 4;
    EXPECT_EQ(recordEditSnapshot(shared), 2);
    EXPECT_EQ(shared.plainLock().snapshots().snapshots.size(), 3u);
}

TEST(EditSnapshot, NumbersStopAt65535) {
    Instance i(test::stateModule());
    auto& shared = i.shared();
    shared.plainLock().snapshots().nextId = 65535;
    refreshCurrentSnapshot(shared);
    i.slider(1) = 3;
    EXPECT_EQ(recordEditSnapshot(shared), 65535);
    i.slider(1) = 4;
    EXPECT_FALSE(recordEditSnapshot(shared)) << "numbers used up";
    EXPECT_EQ(shared.currentSnapshotId.load(), 65535);
}

// --- Host undo through the controller --------------------------------------------------------------

// A panel edit of slider 1 from 2 to 6 and of the payload, as the editor drives it.
void panelEdit(Instance& i, double value, double level) {
    i.controller->refreshCurrentSnapshot();
    i.slider(1) = value;
    program(i).level = level;
    i.controller->syncSlidersToHost(true);  // mouse_cap is 0: the gesture ends at once
    i.controller->captureEditState();
}

TEST(HostUndo, APanelEditBecomesAnEditStateEdit) {
    Instance i(test::stateModule());
    panelEdit(i, 6, 0.5);
    EXPECT_EQ(i.handler->take(),
              "group, begin 1, perform 1 0.6, end 1, /group, group, begin 1001, perform 1001 1.5259e-05, "
              "end 1001, dirty");
    EXPECT_EQ(i.shared().currentSnapshotId.load(), 1);
    EXPECT_EQ(i.controller->getParamNormalized(kEditStateParamId), 1 / 65535.0);
    i.controller->syncSlidersToHost(true);
    EXPECT_EQ(i.handler->take(), "/group") << "the next sync closes the snapshot's group";
}

TEST(HostUndo, AnEditThatChangedNothingMakesNoSnapshot) {
    Instance i(test::stateModule());
    panelEdit(i, 2, 0);  // slider 1 at its default, level unchanged
    EXPECT_EQ(i.handler->take(), "");
    EXPECT_EQ(i.shared().currentSnapshotId.load(), 0);
    EXPECT_EQ(i.shared().plainLock().snapshots().nextId, 1);
}

TEST(HostUndo, SettingEditStateBackRestoresTheStateAndRefreshesTheHost) {
    Instance i(test::stateModule());
    auto& p = program(i);
    panelEdit(i, 6, 0.5);
    i.handler->take();
    const int sliderRuns = p.sliderRuns;

    EXPECT_EQ(i.controller->setParamNormalized(kEditStateParamId, 0.0), api::kResultOk);  // undo
    EXPECT_EQ(i.slider(1), 2);
    EXPECT_EQ(p.level.value, 0);
    EXPECT_EQ(p.sliderRuns, sliderRuns + 1);
    EXPECT_EQ(i.controller->getParamNormalized(1), 0.2);
    EXPECT_EQ(i.controller->getParamNormalized(kEditStateParamId), 0);
    EXPECT_EQ(i.handler->take(), "restart 4");

    EXPECT_EQ(i.controller->setParamNormalized(kEditStateParamId, 1 / 65535.0), api::kResultOk);  // redo
    EXPECT_EQ(i.slider(1), 6);
    EXPECT_EQ(p.level.value, 0.5);
    EXPECT_EQ(i.controller->getParamNormalized(1), 0.6);
    EXPECT_EQ(i.handler->take(), "restart 4");
}

TEST(HostUndo, AnUnknownSnapshotNumberIsRefusedAndChangesNothing) {
    Instance i(test::stateModule());
    panelEdit(i, 6, 0.5);
    i.handler->take();
    for (double v : {2 / 65535.0, 0.5, 1.0, 1.5, -1.0, double(NAN)}) {
        EXPECT_EQ(i.controller->setParamNormalized(kEditStateParamId, v), api::kInvalidArgument) << v;
        EXPECT_EQ(i.slider(1), 6);
        EXPECT_EQ(i.controller->getParamNormalized(kEditStateParamId), 1 / 65535.0);
    }
    EXPECT_EQ(i.handler->take(), "");
}

TEST(HostUndo, ARequestFromTheProcessorIsRestoredByTheTimer) {
    Instance i(test::stateModule());
    panelEdit(i, 6, 0.5);
    i.handler->take();
    i.shared().requestedSnapshotId.exchange(0);  // as process() sets it from parameter 1001
    i.controller->onTimer();
    EXPECT_EQ(i.slider(1), 2);
    EXPECT_EQ(i.handler->take(), "restart 4, /group")
        << "values refreshed (the latency is unchanged: no latency restart), and the sync closes the edit's group";
    i.shared().requestedSnapshotId.exchange(0);  // the same number again: already current
    i.controller->onTimer();
    EXPECT_EQ(i.handler->take(), "");
}

TEST(HostUndo, AProjectLoadStartsANewEpochInWhichOldNumbersAreRefused) {
    Instance i(test::stateModule());
    panelEdit(i, 6, 0.5);
    const std::string saved = i.saveState();
    ASSERT_EQ(i.loadState(saved), api::kResultOk);
    ASSERT_EQ(i.loadControllerState(saved), api::kResultOk);
    EXPECT_EQ(i.controller->getParamNormalized(kEditStateParamId), 2 / 65535.0);
    EXPECT_EQ(i.controller->setParamNormalized(kEditStateParamId, 0.0), api::kInvalidArgument);
    EXPECT_EQ(i.controller->setParamNormalized(kEditStateParamId, 1 / 65535.0), api::kInvalidArgument);
}

}  // namespace
}  // namespace jsfx::vst3
