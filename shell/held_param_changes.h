#pragma once
// Parameter changes of blocks the processor could not run (the program was busy with a restore or
// a large save): the last value of every parameter, kept until the next block that runs applies
// them before its own changes. Without it a Bypass toggle or an automation point that arrives
// during a restore would be lost.
//
// Each value remembers the restore count it arrived under. A value that arrived before a restore
// began is not applied after it: the host restored the state after sending the value, so the
// restored value stands.
//
// The table has one entry per parameter the processor knows and is made when the processor is
// initialised; holding and releasing allocate nothing. Audio thread only.
#include <cstdint>
#include <span>
#include <vector>

namespace jsfx::vst3 {

class HeldParamChanges {
public:
    // One entry per id in `ids` (any order; duplicates are kept once). Not on the audio thread.
    void reset(std::span<const std::int32_t> ids);

    // Keeps `value` as the latest for `id`, sent while `restores` restores had begun; an id without
    // an entry is dropped (the processor ignores such changes anyway).
    void hold(std::int32_t id, double value, std::uint32_t restores) noexcept;

    bool empty() const noexcept { return heldCount_ == 0; }

    // Calls apply(id, value) for every held parameter that arrived after the last of `restores`
    // restores had begun, in id order, and forgets them all.
    template <class Apply>
    void release(std::uint32_t restores, Apply&& apply) {
        if (heldCount_ == 0) return;
        for (Entry& e : entries_) {
            if (!e.held) continue;
            e.held = false;
            if (e.restores == restores) apply(e.id, e.value);
        }
        heldCount_ = 0;
    }

private:
    struct Entry {
        std::int32_t id;
        bool held;
        std::uint32_t restores;
        double value;
    };
    std::vector<Entry> entries_;  // sorted by id
    std::size_t heldCount_ = 0;
};

}  // namespace jsfx::vst3
