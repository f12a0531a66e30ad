#pragma once
// The allocator stb_image uses here: it refuses any single block larger than the limit set for the
// current decode, so damaged or hostile data (a zlib stream far longer than its header's image) cannot
// make the decoder allocate more than that image needs.
#include <cstddef>

namespace jsfx::image {

// Sets the limit for this thread's decodes while it lives; the previous limit comes back after.
class StbAllocationLimit {
public:
    explicit StbAllocationLimit(std::size_t bytes) noexcept;
    ~StbAllocationLimit();
    StbAllocationLimit(const StbAllocationLimit&) = delete;
    StbAllocationLimit& operator=(const StbAllocationLimit&) = delete;

private:
    std::size_t previous_;
};

// The largest block granted to stb_image on this thread since the previous call (0 when none was).
std::size_t takeLargestStbBlock() noexcept;

}  // namespace jsfx::image
