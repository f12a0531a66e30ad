#include "gfx/raster/batch.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "gfx/pixel/blend.h"
#include "gfx/pixel/draw.h"

// Coverage is accumulated as in scanline rasterisers of the FreeType and Anti-Grain kind: every edge
// adds, to each pixel cell it crosses, the signed change of coverage it causes there, so that a running
// sum along a row gives each pixel's coverage. Cells are width + 3 per row because an edge clamped to
// the right border still writes cell width and width + 1; those cells are never composited.
//
// Each row remembers the span of cells it touched (start..end) and the accumulator the span of rows,
// so compositing and clearing walk only what the shapes covered.

namespace jsfx::raster {

namespace {

bool samePaint(const pixel::Paint& a, const pixel::Paint& b) noexcept {
    return a.colour == b.colour && a.opacity == b.opacity && a.mode == b.mode;
}

// Infinite coordinates become far-off finite ones, so edges towards them still clip cleanly.
double tame(double v) noexcept {
    constexpr double kFar = 1.0e15;
    return std::clamp(v, -kFar, kFar);
}

bool finite(const Point& p) noexcept { return !std::isnan(p.x) && !std::isnan(p.y); }

}  // namespace

bool Batch::pending() const noexcept { return lastRow_ >= firstRow_; }

bool Batch::joins(const pixel::Bitmap& destination, const pixel::Paint& paint) const noexcept {
    return pending() && destination_ == &destination && samePaint(paint_, paint);
}

void Batch::add(pixel::Bitmap& destination, const pixel::Paint& paint, const Path& path) {
    if (path.empty()) return;
    if (pending() && !joins(destination, paint)) flush();
    destination_ = &destination;
    paint_ = paint;
    const int width = destination.width(), height = destination.height();
    if (width <= 0 || height <= 0) return;
    // Such a batch would composite nothing; NaN opacity included.
    if (!(paint.opacity > 0.0f)) return;
    if ((width != width_ || height != height_) && !layOut(width, height)) return;
    destinationWidth_ = width;
    destinationHeight_ = height;

    // The sign of the whole path's area decides which direction adds coverage; contours running the
    // other way cut holes. A contour with a NaN point has no shape and is left out.
    double area = 0.0;
    for (const Contour& contour : path.contours) {
        if (!std::all_of(contour.begin(), contour.end(), finite)) continue;
        for (std::size_t i = 0, n = contour.size(); i < n; ++i) {
            const Point& a = contour[i];
            const Point& b = contour[i + 1 == n ? 0 : i + 1];
            area += tame(a.x) * tame(b.y) - tame(b.x) * tame(a.y);
        }
    }
    const double weight = area < 0.0 ? -1.0 : 1.0;
    for (const Contour& contour : path.contours) {
        if (!std::all_of(contour.begin(), contour.end(), finite)) continue;
        for (std::size_t i = 0, n = contour.size(); i < n; ++i) {
            const Point& a = contour[i];
            const Point& b = contour[i + 1 == n ? 0 : i + 1];
            addEdge(tame(a.x), tame(a.y), tame(b.x), tame(b.y), weight);
        }
    }
}

bool Batch::layOut(int width, int height) noexcept {
    width_ = height_ = stride_ = 0;
    firstRow_ = 0;
    lastRow_ = -1;
    try {
        const std::size_t stride = static_cast<std::size_t>(width) + 3;
        cells_.assign(stride * static_cast<std::size_t>(height), 0.0f);
        if (cells_.capacity() > 2 * cells_.size()) cells_.shrink_to_fit();  // a smaller window: memory back
        rowStart_.assign(static_cast<std::size_t>(height), 0);
        rowEnd_.assign(static_cast<std::size_t>(height), -1);
    } catch (const std::bad_alloc&) {
        cells_ = {};
        rowStart_ = {};
        rowEnd_ = {};
        return false;
    }
    width_ = width;
    height_ = height;
    stride_ = width + 3;
    return true;
}

// Cuts the edge where it crosses x = 0 and x = width; parts outside are pressed against the border,
// where they still add the coverage that the pixels to their right need.
void Batch::addEdge(double x0, double y0, double x1, double y1, double weight) noexcept {
    const double right = width_;
    if (x0 >= 0.0 && x0 <= right && x1 >= 0.0 && x1 <= right) {
        addClippedEdge(x0, y0, x1, y1, weight);
        return;
    }
    struct Cut {
        double t, x;
    } cuts[2];
    int count = 0;
    for (const double border : {0.0, right}) {
        const double t = (border - x0) / (x1 - x0);
        if (t > 0.0 && t < 1.0) cuts[count++] = {t, border};
    }
    if (count == 2 && cuts[1].t < cuts[0].t) std::swap(cuts[0], cuts[1]);
    double px = x0, py = y0;
    for (int i = 0; i < count; ++i) {
        const double cy = y0 + cuts[i].t * (y1 - y0);
        addClippedEdge(std::clamp(px, 0.0, right), py, cuts[i].x, cy, weight);
        px = cuts[i].x;
        py = cy;
    }
    addClippedEdge(std::clamp(px, 0.0, right), py, std::clamp(x1, 0.0, right), y1, weight);
}

// An edge with both ends within 0..width: its signed area, row by row, into the cells.
void Batch::addClippedEdge(double x0, double y0, double x1, double y1, double weight) noexcept {
    if (std::fabs(y0 - y1) <= 1e-12) return;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        weight = -weight;
    }
    if (y1 <= 0.0 || y0 >= height_) return;
    const double slope = (x1 - x0) / (y1 - y0);
    double x = y0 < 0.0 ? x0 - slope * y0 : x0;
    const double top = std::max(y0, 0.0);
    const double right = width_;
    const int firstRow = static_cast<int>(std::floor(top));
    const int endRow = static_cast<int>(std::min(std::ceil(y1), static_cast<double>(height_)));
    for (int r = firstRow; r < endRow; ++r) {
        const double dy = std::min(y1, r + 1.0) - std::max(top, static_cast<double>(r));
        const double xNext = x + dy * slope;
        const double u = dy * weight;
        const double c = std::clamp(std::min(x, xNext), 0.0, right);
        const double d = std::clamp(std::max(x, xNext), 0.0, right);
        const int i0 = static_cast<int>(std::floor(c));
        const int i1 = static_cast<int>(std::ceil(d));
        float* cell = cells_.data() + static_cast<std::ptrdiff_t>(r) * stride_;
        if (i0 + 1 >= i1) {
            // Within one cell: the part right of the edge's mean x is covered.
            const double m = (c + d) / 2.0 - i0;
            cell[i0] += static_cast<float>(u * (1.0 - m));
            cell[i0 + 1] += static_cast<float>(u * m);
        } else {
            // Across cells: the covered area grows quadratically in the first and last cell and by
            // 1 / (d - c) per whole cell in between.
            const double s = 1.0 / (d - c);
            const double f0 = c - i0;
            const double a0 = 0.5 * s * (1.0 - f0) * (1.0 - f0);
            const double f1 = d - i1 + 1.0;
            const double am = 0.5 * s * f1 * f1;
            cell[i0] += static_cast<float>(u * a0);
            if (i1 == i0 + 2) {
                cell[i0 + 1] += static_cast<float>(u * (1.0 - a0 - am));
            } else {
                const double a1 = s * (1.5 - f0);
                cell[i0 + 1] += static_cast<float>(u * (a1 - a0));
                const float step = static_cast<float>(u * s);
                for (int i = i0 + 2; i <= i1 - 2; ++i) cell[i] += step;
                const double a2 = a1 + (i1 - i0 - 3) * s;
                cell[i1 - 1] += static_cast<float>(u * (1.0 - a2 - am));
            }
            cell[i1] += static_cast<float>(u * am);
        }
        const int end = std::max(i1, i0 + 1);
        if (rowEnd_[r] < 0) {
            rowStart_[r] = i0;
            rowEnd_[r] = end;
        } else {
            rowStart_[r] = std::min(rowStart_[r], i0);
            rowEnd_[r] = std::max(rowEnd_[r], end);
        }
        if (lastRow_ < firstRow_) {
            firstRow_ = lastRow_ = r;
        } else {
            firstRow_ = std::min(firstRow_, r);
            lastRow_ = std::max(lastRow_, r);
        }
        x = xNext;
    }
}

void Batch::flush() noexcept {
    if (!pending()) return;
    // A destination resized since the shapes were added loses them.
    if (destination_ != nullptr && destination_->width() == destinationWidth_ &&
        destination_->height() == destinationHeight_ && destinationWidth_ == width_ &&
        destinationHeight_ == height_ && paint_.opacity > 0.0f)
        composite();
    discard();
}

void Batch::composite() noexcept {
    const pixel::Surface surface = destination_->surface();
    const float opacity = std::min(paint_.opacity, 1.0f);
    const pixel::Pixel colour = paint_.colour;
    const int blend = paint_.mode & pixel::kBlendMask;
    for (int r = firstRow_; r <= lastRow_; ++r) {
        if (rowEnd_[r] < 0) continue;
        const float* cell = cells_.data() + static_cast<std::ptrdiff_t>(r) * stride_;
        pixel::Pixel* row = surface.row(r);
        const int stop = std::min(rowEnd_[r] + 1, width_);
        float sum = 0.0f;
        for (int x = rowStart_[r]; x < stop; ++x) {
            sum += cell[x];
            const float c = std::min(std::fabs(sum), 1.0f) * opacity;
            const int k = static_cast<int>(c * 256.0f + 0.5f);
            if (k == 0) {
                // Nothing is covered until a cell changes the sum (shapes of one batch far apart).
                while (x + 1 < stop && cell[x + 1] == 0.0f) ++x;
                continue;
            }
            if (blend == pixel::kCopy) {
                if (k >= 256) {
                    // A fully covered run lasts while the coverage does not change.
                    row[x] = colour;
                    while (x + 1 < stop && cell[x + 1] == 0.0f) row[++x] = colour;
                } else {
                    row[x] = pixel::blend::Copy::apply(row[x], colour, k);
                }
            } else if (blend == pixel::kAdd) {
                row[x] = pixel::blend::Add::apply(row[x], colour, k);
            } else {
                pixel::putPixel(surface, x, r, colour, c, paint_.mode);
            }
        }
    }
}

void Batch::discard() noexcept {
    for (int r = firstRow_; r <= lastRow_; ++r) {
        if (rowEnd_[r] < 0) continue;
        float* cell = cells_.data() + static_cast<std::ptrdiff_t>(r) * stride_;
        std::fill(cell + rowStart_[r], cell + rowEnd_[r] + 1, 0.0f);
        rowEnd_[r] = -1;
    }
    firstRow_ = 0;
    lastRow_ = -1;
}

}  // namespace jsfx::raster
