// Image slots: creating and sizing them, asking their size, loading embedded images into them.
#include <algorithm>

#include "gfx/builtin_call.h"
#include "gfx/gfx_builtins.h"
#include "gfx/pixel/draw.h"
#include "runtime/embedded_images.h"

namespace jsfx::builtin {

namespace {

constexpr int kMaxImageSide = 8192;

// The slot an image number names (truncated), or null outside 0..1023.
std::unique_ptr<pixel::Bitmap>* slotOf(Gfx& gfx, double image) noexcept {
    const int slot = drawing::truncated(image);
    if (slot < 0 || slot >= Gfx::kImageSlots) return nullptr;
    return &gfx.images[static_cast<std::size_t>(slot)];
}

}  // namespace

double gfx_setimgdim(Program& p, double image, double w, double h) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    std::unique_ptr<pixel::Bitmap>* slot = slotOf(*gfx, image);
    if (!slot) return 0.0;
    gfx->flushPending();
    int width = drawing::truncated(w), height = drawing::truncated(h);
    if (width <= 0 || height <= 0) {
        width = height = 0;
    } else {
        width = std::min(width, kMaxImageSide);
        height = std::min(height, kMaxImageSide);
    }
    const bool created = !*slot;
    if (created) *slot = std::make_unique<pixel::Bitmap>();
    pixel::Bitmap& bitmap = **slot;
    if (!created && bitmap.width() == width && bitmap.height() == height) return 0.0;
    bitmap.resize(width, height);
    // A new or resized image starts transparent black rather than with whatever its memory held.
    pixel::clear(bitmap.surface(), 0);
    return 1.0;
}

double gfx_getimgdim(Program& p, double image, double& w, double& h) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return image;
    std::unique_ptr<pixel::Bitmap>* slot = slotOf(*gfx, image);
    const pixel::Bitmap* bitmap = slot ? slot->get() : nullptr;
    w = bitmap ? bitmap->width() : 0;
    h = bitmap ? bitmap->height() : 0;
    return image;
}

double gfx_loadimg(Program& p, double image, double file) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return -1.0;
    const EmbeddedImage* entry = findEmbeddedImage(p, file);
    if (!entry) return -1.0;
    const int slot = gfx->loadImage(drawing::truncated(image), entry->data, static_cast<std::size_t>(entry->size));
    return slot < 0 ? -1.0 : image;
}

}  // namespace jsfx::builtin
