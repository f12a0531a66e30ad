// The processor's component state: getState and setState (the stream itself is component_state.h).
//
// Threads: both run on the host's main thread. A small save runs as a locked section, so the audio
// thread waits for it; a large save and every restore take the mutex plainly, and the audio thread
// outputs silence while they run.
#include "runtime/shared_variable.h"
#include "shell/component_state.h"
#include "shell/edit_snapshots.h"
#include "shell/processor.h"
#include "vst3/stream.h"

namespace jsfx::vst3 {

namespace {

// A payload above this size is saved without holding the audio thread up.
constexpr std::int64_t kLargeStateSize = 65535;

// Replaces the program's state with `state`; the caller holds the mutex.
void restoreComponentState(Shared& shared, const ComponentState& state) {
    // A new numbering epoch: snapshots of before the load cannot be selected any more.
    shared.snapshots.clear();
    if (shared.nextSnapshotId <= kMaxSnapshotId) shared.currentSnapshotId.exchange(shared.nextSnapshotId++);
    shared.requestedSnapshotId.exchange(-1);

    ProgramRunner& runner = shared.runner;
    if (runner.initPending()) runner.reinit(false);
    // Sliders the state does not name go back to their defaults; named ones land in their variable
    // even when the program does not declare that slider.
    runner.resetSlidersToDefaults();
    for (const SliderValue& s : state.sliders)
        if (s.index >= 1 && s.index <= Program::kSliders) writeShared(runner.program().slider(s.index), s.value);
    runner.deserializeState(state.payload);
    settleAfterRestore(shared);
}

}  // namespace

api::tresult Processor::getState(api::IBStream* stream) {
    if (!shared_ || !stream) return api::kResultFalse;
    ComponentState state;
    auto capture = [&] {
        state.payload = shared_->runner.serializeState();
        Program& program = shared_->runner.program();
        state.sliders.reserve(sliderParams_.size());
        for (const SliderParam& p : sliderParams_)
            if (p.index() >= 1 && p.index() <= Program::kSliders)
                state.sliders.push_back({p.index(), program.slider(p.index()).value});
        state.bypassed = bypassed_.load(std::memory_order_relaxed);
    };
    if (descriptor_.hasSerializeSection && shared_->lastStateSize.load() > kLargeStateSize) {
        auto lock = shared_->plainLock();
        capture();
    } else {
        shared_->lockedSection(capture);
    }
    shared_->lastStateSize.exchange(static_cast<std::int64_t>(state.payload.size()));

    const std::string bytes = encodeComponentState(state);
    api::StreamWriter(stream).writeBytes(bytes.data(), bytes.size());  // write errors are the host's
    return api::kResultOk;
}

api::tresult Processor::setState(api::IBStream* stream) {
    if (!shared_ || !stream) return api::kResultFalse;
    const StateParseResult parsed = parseState(stream);
    if (!parsed) return api::kResultFalse;
    restores_.fetch_add(1);  // changes held from before this restore give way to it
    auto lock = shared_->plainLock();
    // Under the mutex, so that a block never sees the restored bypass flag with the old program state.
    bypassed_.store(parsed.state->bypassed, std::memory_order_relaxed);
    restoreComponentState(*shared_, *parsed.state);
    return api::kResultOk;
}

}  // namespace jsfx::vst3
