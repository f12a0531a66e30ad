#pragma once
// Parameter changes of blocks the processor could not run (the program was busy with a restore or
// a large save): the last value of every parameter, kept until the next block that runs applies
// them before its own changes. Without it a Bypass toggle or an automation point that arrives
// during a restore would be lost.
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

    // Keeps `value` as the latest for `id`; an id without an entry is dropped (the processor ignores
    // such changes anyway).
    void hold(std::int32_t id, double value) noexcept;

    bool empty() const noexcept { return heldCount_ == 0; }

    // Calls apply(id, value) for every held parameter, in id order, and forgets them.
    template <class Apply>
    void release(Apply&& apply) {
        if (heldCount_ == 0) return;
        for (Entry& e : entries_) {
            if (!e.held) continue;
            e.held = false;
            apply(e.id, e.value);
        }
        heldCount_ = 0;
    }

private:
    struct Entry {
        std::int32_t id;
        bool held;
        double value;
    };
    std::vector<Entry> entries_;  // sorted by id
    std::size_t heldCount_ = 0;
};

}  // namespace jsfx::vst3
