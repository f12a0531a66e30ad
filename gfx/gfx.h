#pragma once
// The drawing state of one plug-in instance: framebuffer, image slots, fonts, input queues and the
// anti-aliased batch. Held by the shared object next to the program; the program reaches it through
// its drawContext while the editor is open. UI thread only; not locked.
//
// Frame: the view calls beginFrame, runs the drawing section, then endFrame, and copies framebuffer()
// to the window when framebufferDrawn() says something was drawn.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/backdrop.h"
#include "gfx/blit_cache.h"
#include "gfx/pixel/bitmap.h"
#include "gfx/raster/batch.h"
#include "gfx/text/fonts.h"

namespace jsfx {

class Program;

class Gfx {
public:
    static constexpr int kImageSlots = 1024;
    static constexpr std::size_t kKeyQueueLimit = 256;

    // Shows a pop-up menu at (x, y) in framebuffer pixels; returns the chosen item (1-based) or 0.
    using MenuHandler = std::function<int(std::string_view text, int x, int y)>;

    Gfx();
    ~Gfx();
    Gfx(const Gfx&) = delete;
    Gfx& operator=(const Gfx&) = delete;

    // Frame operations.
    void beginFrame(Program& program, int width, int height, double scale);
    // Composites pending anti-aliased shapes.
    void flushPending() noexcept;
    // flushPending, and the framebuffer's pixels are final for this frame.
    void endFrame() noexcept;
    pixel::Bitmap& framebuffer() noexcept { return framebuffer_; }
    // Per row, where the framebuffer can differ from the previous frame's; null: anywhere.
    const std::vector<Backdrop::Span>* changedSpans() const noexcept { return backdrop_.changedSpans(); }
    bool framebufferDrawn() const noexcept { return framebufferDrawn_; }

    // Input from the view: a key press joins the queue (the oldest entries make room beyond 256).
    void queueKey(std::uint32_t code);

    // Slot loader: decodes PNG data into image slot `slot` (0..1023). Returns the slot, or -1 when the
    // slot is out of range or the data do not decode; the slot is then unchanged.
    int loadImage(int slot, const std::uint8_t* data, std::size_t size);

    // The bitmap's pixels become what the calls so far drew (a waiting backdrop fill happens): before
    // they are read, or drawn over by a call that reports its pixels afterwards.
    void settle(pixel::Bitmap& bitmap) noexcept;
    // A drawing call's pixels, reported afterwards (Cover::Reported).
    void reportDrawn(pixel::Bitmap& destination, const pixel::Box& area) noexcept;

    // Adds a shape to the anti-aliased batch; the caller has resolved and marked the destination.
    void fillPath(pixel::Bitmap& destination, const pixel::Paint& paint, const raster::Path& path);

    MenuHandler menuHandler;
    bool heightRefresh = true;
    std::array<std::unique_ptr<pixel::Bitmap>, kImageSlots> images;
    text::Fonts fonts;
    std::vector<std::uint32_t> keyQueue;  // oldest first, at most kKeyQueueLimit
    std::vector<std::string> dropFiles;   // UTF-8 paths
    std::set<std::uint32_t> heldKeys;
    int windowStateFlags = 7;
    bool highQuality = false;
    double pixelScale = 1.0;

    // The rest is the gfx functions' business (gfx/*.cpp).
    pixel::Bitmap framebuffer_;
    std::unique_ptr<pixel::Bitmap> selfBlitScratch_;
    BlitCache blits_;
    Backdrop backdrop_;
    bool framebufferDrawn_ = false;
    bool firstFrameDone_ = false;
    raster::Batch antiAliased_;
    raster::Path path_;  // reused by the shape functions, so that steady frames do not allocate
};

}  // namespace jsfx
