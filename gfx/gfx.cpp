#include "gfx/gfx.h"

#include <algorithm>

#include "gfx/drawing_call.h"
#include "gfx/image/png_decode.h"
#include "gfx/pixel/draw.h"
#include "runtime/program.h"

namespace jsfx {

Gfx::Gfx() = default;

Gfx::~Gfx() {
    // The batch refers to bitmaps that go with this object; nothing is left to draw into.
    antiAliased_.discard();
}

void Gfx::flushPending() noexcept { antiAliased_.flush(); }

void Gfx::endFrame() noexcept {
    flushPending();
    backdrop_.endFrame(framebuffer_);
}

void Gfx::settle(pixel::Bitmap& bitmap) noexcept {
    if (&bitmap == &framebuffer_) backdrop_.settle(framebuffer_);
}

void Gfx::reportDrawn(pixel::Bitmap& destination, const pixel::Box& area) noexcept {
    if (&destination == &framebuffer_) backdrop_.touch(framebuffer_, &area);
}

void Gfx::fillPath(pixel::Bitmap& destination, const pixel::Paint& paint, const raster::Path& path) {
    antiAliased_.add(destination, paint, path);
}

void Gfx::beginFrame(Program& program, int width, int height, double scale) {
    BuiltinVariables& v = program.b;
    flushPending();
    highQuality = v.gfx_hq.value > 0.5;
    pixelScale = scale > 0.0 ? scale : 1.0;

    if (!firstFrameDone_) {
        v.gfx_r.value = v.gfx_g.value = v.gfx_b.value = v.gfx_a.value = v.gfx_a2.value = 1.0;
        v.gfx_dest.value = -1.0;
        v.mouse_wheel.value = v.mouse_hwheel.value = 0.0;
        v.gfx_mode.value = 0.0;
        v.gfx_texth.value = 0.0;
        v.mouse_cap.value = 0.0;
        keyQueue.clear();
        heldKeys.clear();
        firstFrameDone_ = true;
    }

    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool resized = framebuffer_.width() != width || framebuffer_.height() != height;
    if (resized) {
        backdrop_.forget();
        framebuffer_.resize(width, height);
        pixel::clear(framebuffer_.surface(), 0);
    }

    if (v.gfx_ext_retina.value > 0.0) v.gfx_ext_retina.value = pixelScale;
    v.gfx_w.value = framebuffer_.width();
    v.gfx_h.value = framebuffer_.height();

    if (resized) drawing::clearToBackground(program, framebuffer_);
    framebufferDrawn_ = resized;

    v.gfx_dest.value = -1.0;
    v.gfx_a.value = 1.0;
    v.gfx_a2.value = 1.0;
    if (heightRefresh) v.gfx_texth.value = fonts.currentHeight();
}

void Gfx::queueKey(std::uint32_t code) {
    if (code == 0) return;
    if (keyQueue.size() >= kKeyQueueLimit) {
        keyQueue.erase(keyQueue.begin(),
                       keyQueue.begin() + static_cast<std::ptrdiff_t>(keyQueue.size() - kKeyQueueLimit + 1));
    }
    keyQueue.push_back(code);
}

int Gfx::loadImage(int slot, const std::uint8_t* data, std::size_t size) {
    flushPending();
    if (slot < 0 || slot >= kImageSlots || data == nullptr || size == 0) return -1;
    std::optional<image::DecodedImage> decoded = image::decodePng(data, size);
    if (!decoded) return -1;

    auto& bitmap = images[static_cast<std::size_t>(slot)];
    if (!bitmap) bitmap = std::make_unique<pixel::Bitmap>();
    bitmap->resize(decoded->width, decoded->height);
    if (bitmap->width() != decoded->width || bitmap->height() != decoded->height) return -1;

    const pixel::Surface s = bitmap->surface();
    const auto w = static_cast<std::size_t>(decoded->width);
    for (int y = 0; y < s.height; ++y) {
        const pixel::Pixel* from = decoded->pixels.data() + static_cast<std::size_t>(y) * w;
        std::copy(from, from + w, s.row(y));
    }
    return slot;
}

}  // namespace jsfx
