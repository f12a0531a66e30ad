#pragma once
// Counts heap allocations made by the calling thread while a ScopedAllocationCount is alive.
// The binary that links allocation_counter.cpp replaces the global operator new.
namespace test_support {

class ScopedAllocationCount {
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    ScopedAllocationCount(const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator=(const ScopedAllocationCount&) = delete;
    int count() const;
};

}  // namespace test_support
