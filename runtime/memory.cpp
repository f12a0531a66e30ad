#include "runtime/memory.h"

#include <new>

#include "platform/memory.h"

namespace jsfx {

ProgramMemory::ProgramMemory(std::int64_t requestedSize)
    : size_(requestedSize >= 1 && requestedSize <= kMaximumSize ? static_cast<std::int32_t>(requestedSize)
                                                                : kDefaultSize) {
    slots_ = static_cast<double*>(platform::allocateZeroedPages(sizeof(double) * static_cast<std::size_t>(size_)));
    if (!slots_) throw std::bad_alloc();
}

ProgramMemory::~ProgramMemory() {
    platform::freePages(slots_, sizeof(double) * static_cast<std::size_t>(size_));
}

}  // namespace jsfx
