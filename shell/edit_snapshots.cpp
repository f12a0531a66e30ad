#include "shell/edit_snapshots.h"

#include <algorithm>

#include "runtime/shared_variable.h"

namespace jsfx::vst3 {

namespace {

bool validSliderIndex(int index) { return index >= 1 && index <= Program::kSliders; }

// Sets the program's optional "ser_quick" variable when it declares one.
void setSerQuick(Program& program, double value) {
    if (double* quick = program.lookup("ser_quick")) *quick = value;
}

}  // namespace

EditSnapshot captureSnapshot(Shared& shared) {
    Program& program = shared.runner.program();
    EditSnapshot snapshot;
    setSerQuick(program, 1.0);
    snapshot.payload = shared.runner.serializeState();
    setSerQuick(program, 0.0);
    const auto sliders = shared.runner.descriptor().sliderSpan();
    snapshot.sliders.reserve(sliders.size());
    for (const SliderDescriptor& s : sliders)
        snapshot.sliders.push_back(validSliderIndex(s.index) ? program.slider(s.index).value : 0.0);
    return snapshot;
}

bool restoreSnapshot(Shared& shared, std::int32_t id) {
    const auto found = shared.snapshots.find(id);
    if (found == shared.snapshots.end()) return false;
    const EditSnapshot& snapshot = found->second;
    Program& program = shared.runner.program();

    // Values are in descriptor order; the slider section sees them all at once, so no change detection.
    const auto sliders = shared.runner.descriptor().sliderSpan();
    const std::size_t n = std::min(sliders.size(), snapshot.sliders.size());
    for (std::size_t i = 0; i < n; ++i)
        if (validSliderIndex(sliders[i].index)) writeShared(program.slider(sliders[i].index), snapshot.sliders[i]);

    setSerQuick(program, 1.0);
    shared.runner.deserializeState(snapshot.payload);
    setSerQuick(program, 0.0);
    settleAfterRestore(shared);
    shared.currentSnapshotId.exchange(id);
    return true;
}

void settleAfterRestore(Shared& shared) {
    ProgramRunner& runner = shared.runner;
    runner.markSliderPending();
    if (runner.initPending()) runner.reinit(false);
    runner.runPendingSliderSection();

    Program& program = runner.program();
    for (auto& word : program.automateMask) word.exchange(0);
    for (auto& word : program.changedMask) word.exchange(0);
    program.undoPointRequested.exchange(0);

    // A restore that leaves the latency as it was asks the host for nothing: hosts answer a latency
    // restart by deactivating the processor, which would reset the effect after every undo.
    shared.publishLatency(programLatency(program));
}

bool sameSnapshot(const EditSnapshot& a, const EditSnapshot& b) {
    return a.payload == b.payload && std::equal(a.sliders.begin(), a.sliders.end(), b.sliders.begin(), b.sliders.end());
}

void refreshCurrentSnapshot(Shared& shared) {
    shared.lockedSection([&] { shared.snapshots[shared.currentSnapshotId.load()] = captureSnapshot(shared); });
}

std::optional<std::int32_t> recordEditSnapshot(Shared& shared) {
    return shared.lockedSection([&]() -> std::optional<std::int32_t> {
        EditSnapshot snapshot = captureSnapshot(shared);
        const auto current = shared.snapshots.find(shared.currentSnapshotId.load());
        if (current == shared.snapshots.end() || sameSnapshot(current->second, snapshot)) return std::nullopt;
        if (shared.nextSnapshotId > kMaxSnapshotId) return std::nullopt;
        const std::int32_t id = shared.nextSnapshotId++;
        shared.snapshots[id] = std::move(snapshot);
        shared.currentSnapshotId.exchange(id);
        return id;
    });
}

std::optional<std::int32_t> restoreRequestedSnapshot(Shared& shared) {
    const std::int32_t requested = shared.requestedSnapshotId.exchange(-1);
    if (requested < 0 || requested == shared.currentSnapshotId.load()) return std::nullopt;
    const bool restored = shared.lockedSection([&] { return restoreSnapshot(shared, requested); });
    if (!restored) return std::nullopt;
    return requested;
}

bool snapshotSelectable(Shared& shared, std::int32_t id) {
    return shared.lockedSection(
        [&] { return id == shared.currentSnapshotId.load() || shared.snapshots.count(id) != 0; });
}

}  // namespace jsfx::vst3
