#include "shell/held_param_changes.h"

#include <algorithm>

namespace jsfx::vst3 {

void HeldParamChanges::reset(std::span<const std::int32_t> ids) {
    entries_.clear();
    entries_.reserve(ids.size());
    for (std::int32_t id : ids) entries_.push_back({id, false, 0, 0.0});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    entries_.erase(std::unique(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.id == b.id; }),
                   entries_.end());
    heldCount_ = 0;
}

void HeldParamChanges::hold(std::int32_t id, double value, std::uint32_t restores) noexcept {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, std::int32_t key) { return e.id < key; });
    if (it == entries_.end() || it->id != id) return;
    if (!it->held) ++heldCount_;
    it->held = true;
    it->restores = restores;
    it->value = value;
}

}  // namespace jsfx::vst3
