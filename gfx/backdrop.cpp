#include "gfx/backdrop.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/pixel/blend.h"

namespace jsfx {

namespace {

using Span = Backdrop::Span;

bool empty(Span s) noexcept { return s.from >= s.to; }

Span united(Span a, Span b) noexcept {
    if (empty(a)) return b;
    if (empty(b)) return a;
    return {std::min(a.from, b.from), std::max(a.to, b.to)};
}

}  // namespace

bool Backdrop::fill(pixel::Bitmap& framebuffer, pixel::Pixel colour) noexcept {
    if (held_ && colour == colour_ && damage_.size() == static_cast<std::size_t>(framebuffer.height())) {
        phase_ = Phase::Waiting;
        return true;
    }
    // The fill replaces every pixel, the backdrop's included.
    held_ = false;
    laidThisFrame_ = false;
    colour_ = colour;
    phase_ = Phase::Filled;
    return false;
}

bool Backdrop::blit(pixel::Bitmap& framebuffer, std::uint64_t serial, const pixel::Box& box,
                    pixel::Surface samples) noexcept {
    const bool fits = !box.empty() && box.x0 >= 0 && box.y0 >= 0 && box.x1 <= framebuffer.width() &&
                       box.y1 <= framebuffer.height() && samples.width == box.x1 - box.x0 &&
                       samples.height == box.y1 - box.y0;
    if (!fits) {
        touch(framebuffer, &box);
        return false;
    }
    if (phase_ == Phase::Waiting && serial == serial_ && box == box_) {
        lay(framebuffer, samples);
        phase_ = Phase::Idle;
        return true;
    }
    settle(framebuffer);
    if (phase_ == Phase::Filled) {
        // The caller's blit over the plain fill lays a new backdrop.
        serial_ = serial;
        box_ = box;
        held_ = clearDamage(framebuffer.height());
        phase_ = Phase::Idle;
        return false;
    }
    touch(framebuffer, &box);
    return false;
}

void Backdrop::touch(pixel::Bitmap& framebuffer, const pixel::Box* area) noexcept {
    settle(framebuffer);
    phase_ = Phase::Idle;
    if (!held_) return;
    if (area == nullptr) {
        held_ = false;
        return;
    }
    const int x0 = std::max(area->x0, 0), x1 = std::min(area->x1, framebuffer.width());
    const int y0 = std::max(area->y0, 0), y1 = std::min(area->y1, framebuffer.height());
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) damage_[static_cast<std::size_t>(y)] = united(damage_[static_cast<std::size_t>(y)], {x0, x1});
}

void Backdrop::settle(pixel::Bitmap& framebuffer) noexcept {
    if (phase_ != Phase::Waiting) return;
    const pixel::Surface s = framebuffer.surface();
    for (int y = 0; y < s.height; ++y) pixel::blend::fillSpan(s.row(y), s.width, colour_);
    held_ = false;
    laidThisFrame_ = false;
    phase_ = Phase::Filled;
}

void Backdrop::endFrame(pixel::Bitmap& framebuffer) noexcept {
    settle(framebuffer);
    phase_ = Phase::Idle;
    changedKnown_ = laidThisFrame_ && held_;
    laidThisFrame_ = false;
    if (!changedKnown_) return;
    changed_.resize(damage_.size());
    for (std::size_t y = 0; y < damage_.size(); ++y) changed_[y] = united(laidAgain_[y], damage_[y]);
}

void Backdrop::forget() noexcept {
    phase_ = Phase::Idle;
    held_ = false;
    laidThisFrame_ = false;
    changedKnown_ = false;
}

// Lays the damaged spans again: the samples inside the blit's box, the fill's colour outside it.
void Backdrop::lay(pixel::Bitmap& framebuffer, pixel::Surface samples) noexcept {
    const pixel::Surface s = framebuffer.surface();
    const int x0 = box_.x0, y0 = box_.y0;
    for (int y = 0; y < s.height; ++y) {
        const Span d = damage_[static_cast<std::size_t>(y)];
        if (empty(d)) continue;
        pixel::Pixel* row = s.row(y);
        if (y < box_.y0 || y >= box_.y1) {
            pixel::blend::fillSpan(row + d.from, d.to - d.from, colour_);
            continue;
        }
        const int inFrom = std::clamp(box_.x0, d.from, d.to), inTo = std::clamp(box_.x1, inFrom, d.to);
        pixel::blend::fillSpan(row + d.from, inFrom - d.from, colour_);
        std::memcpy(row + inFrom, samples.row(y - y0) + (inFrom - x0),
                    static_cast<std::size_t>(inTo - inFrom) * sizeof(pixel::Pixel));
        pixel::blend::fillSpan(row + inTo, d.to - inTo, colour_);
    }
    // Spans laid again count as changed this frame, with those of any earlier laying in it.
    if (laidThisFrame_) {
        for (std::size_t y = 0; y < damage_.size(); ++y) laidAgain_[y] = united(laidAgain_[y], damage_[y]);
    } else {
        laidAgain_.swap(damage_);
    }
    std::fill(damage_.begin(), damage_.end(), Span{});
    laidThisFrame_ = true;
}

bool Backdrop::clearDamage(int height) noexcept {
    try {
        damage_.assign(static_cast<std::size_t>(std::max(height, 0)), Span{});
        laidAgain_.assign(damage_.size(), Span{});
        changed_.reserve(damage_.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace jsfx
