#pragma once
// The anti-aliased rasteriser: exact-area coverage accumulated per pixel cell, then composited onto the
// destination in one pass. Consecutive shapes with the same destination and paint share one coverage
// mask (a pending batch), so their overlaps are not blended twice.
//
// The owner (jsfx::Gfx) decides when a batch ends: it calls flush() before any drawing that does not
// go through here, before resizing or reading a destination, and at frame boundaries.
#include <cstdint>
#include <vector>

#include "gfx/pixel/bitmap.h"
#include "gfx/pixel/paint.h"
#include "gfx/raster/path.h"

namespace jsfx::raster {

class Batch {
public:
    // True while coverage is pending.
    bool pending() const noexcept;
    // True when a pending batch has this destination and paint (a new shape may join it).
    bool joins(const pixel::Bitmap& destination, const pixel::Paint& paint) const noexcept;
    // Adds the path's coverage; a pending batch of another destination or paint is flushed first.
    // The destination must outlive the batch or be flushed before it goes.
    void add(pixel::Bitmap& destination, const pixel::Paint& paint, const Path& path);
    // Composites the pending coverage and clears it.
    void flush() noexcept;
    // Clears pending coverage without drawing it.
    void discard() noexcept;

private:
    bool layOut(int width, int height) noexcept;
    void addEdge(double x0, double y0, double x1, double y1, double weight) noexcept;
    void addClippedEdge(double x0, double y0, double x1, double y1, double weight) noexcept;
    void composite() noexcept;

    // Coverage cells, width + 3 per row, and the touched span of each row (see the .cpp).
    std::vector<float> cells_;
    std::vector<std::int32_t> rowStart_, rowEnd_;
    int width_ = 0, height_ = 0, stride_ = 0;
    int firstRow_ = 0, lastRow_ = -1;
    pixel::Bitmap* destination_ = nullptr;
    int destinationWidth_ = 0, destinationHeight_ = 0;
    pixel::Paint paint_{};
};

}  // namespace jsfx::raster
