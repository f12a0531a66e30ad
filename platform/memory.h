#pragma once
// Large zero-filled blocks straight from the operating system (program memory).
#include <cstddef>

namespace platform {

// Returns `bytes` of committed, zero-filled, page-aligned memory, or null when the system refuses.
void* allocateZeroedPages(std::size_t bytes) noexcept;
// Releases a block from allocateZeroedPages; `bytes` must be the size it was allocated with.
void freePages(void* block, std::size_t bytes) noexcept;

}  // namespace platform
