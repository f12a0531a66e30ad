#pragma once
// A drawing runtime without the gfx functions: a framebuffer sized to the window and cleared to
// gfx_clear before each frame, and the input queues. The drawing section reaches the framebuffer
// through the program's drawContext (a BasicFrameRuntime*), which is how probe programs draw.
#include "gfx/view/frame_runtime.h"

namespace jsfx::view {

class BasicFrameRuntime final : public FrameRuntime {
public:
    void beginFrame(Program& program, int width, int height, double scale) override;
    void flushPending() override {}
    pixel::Surface framebuffer() override { return framebuffer_.surface(); }
    bool framebufferDrawn() const override { return drawn_; }
    double pixelScale() const override { return scale_; }
    std::vector<std::uint32_t>& keyQueue() override { return keyQueue_; }
    std::set<std::uint32_t>& heldKeys() override { return heldKeys_; }
    std::vector<std::string>& dropFiles() override { return dropFiles_; }
    void setMenuHandler(MenuHandler handler) override { menuHandler_ = std::move(handler); }

    // For the drawing section: marks the framebuffer as drawn this frame, and the pop-up menu.
    void markDrawn() noexcept { drawn_ = true; }
    int showMenu(std::string_view text, int x, int y) { return menuHandler_ ? menuHandler_(text, x, y) : 0; }

private:
    pixel::Bitmap framebuffer_;
    bool drawn_ = false;
    double scale_ = 1.0;
    std::vector<std::uint32_t> keyQueue_;
    std::set<std::uint32_t> heldKeys_;
    std::vector<std::string> dropFiles_;
    MenuHandler menuHandler_;
};

}  // namespace jsfx::view
