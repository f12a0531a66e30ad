#include "platform/memory.h"

#include <windows.h>

namespace platform {

void* allocateZeroedPages(std::size_t bytes) noexcept {
    if (bytes == 0) return nullptr;
    // Committed pages are zero-filled by the system.
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freePages(void* block, std::size_t) noexcept {
    // MEM_RELEASE frees the whole reservation and takes no size.
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace platform
