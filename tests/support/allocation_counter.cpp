#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local int counted = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++counted;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace test_support {

ScopedAllocationCount::ScopedAllocationCount() {
    counted = 0;
    counting = true;
}
ScopedAllocationCount::~ScopedAllocationCount() { counting = false; }
int ScopedAllocationCount::count() const { return counted; }

}  // namespace test_support
