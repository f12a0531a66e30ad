#pragma once
// Program memory: one contiguous block of doubles plus a dummy slot that absorbs every access
// outside it. Allocated as zero pages from the operating system.
#include <cstddef>
#include <cstdint>

#include "runtime/number.h"

namespace jsfx {

class ProgramMemory {
public:
    static constexpr std::int32_t kDefaultSize = 8388608;
    static constexpr std::int32_t kMaximumSize = 33554432;

    // `requestedSize` outside 1..kMaximumSize gives kDefaultSize. Throws std::bad_alloc when the
    // system refuses the memory.
    explicit ProgramMemory(std::int64_t requestedSize);
    ~ProgramMemory();
    ProgramMemory(const ProgramMemory&) = delete;
    ProgramMemory& operator=(const ProgramMemory&) = delete;

    std::int32_t size() const noexcept { return size_; }
    double* data() noexcept { return slots_; }
    const double* data() const noexcept { return slots_; }

    // Slot addressed by compiled code: index rule of the number model, dummy slot past the end.
    double& operator[](double index) noexcept { return at(memoryIndex(index)); }
    double& at(std::uint32_t index) noexcept {
        return index < static_cast<std::uint32_t>(size_) ? slots_[index] : dummy_;
    }
    // A slot that applies the store rule on assignment.
    SlotRef ref(double index) noexcept { return SlotRef((*this)[index]); }

    double& dummySlot() noexcept { return dummy_; }

private:
    double* slots_ = nullptr;
    std::int32_t size_ = 0;
    double dummy_ = 0.0;
};

}  // namespace jsfx
