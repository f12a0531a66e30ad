#pragma once
// What the view needs of the drawing runtime of one plug-in instance: the frame steps around the
// drawing section, the framebuffer, and the input queues the gfx functions read. jsfx::Gfx provides
// it; tests and hosts without the gfx functions use BasicFrameRuntime.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/pixel/bitmap.h"

namespace jsfx {
class Program;
}

namespace jsfx::view {

struct FrameRuntimeLimits {
    static constexpr std::size_t kKeyQueue = 256;  // keys kept when the program does not read them
};

class FrameRuntime {
public:
    // Shows a pop-up menu at (x, y) in framebuffer pixels; returns the chosen item or 0.
    using MenuHandler = std::function<int(std::string_view text, int x, int y)>;

    virtual ~FrameRuntime() = default;

    virtual void beginFrame(Program& program, int width, int height, double scale) = 0;
    virtual void flushPending() = 0;
    virtual pixel::Surface framebuffer() = 0;
    virtual bool framebufferDrawn() const = 0;
    // Framebuffer pixels per view unit of the last frame.
    virtual double pixelScale() const = 0;

    virtual std::vector<std::uint32_t>& keyQueue() = 0;  // oldest first
    virtual std::set<std::uint32_t>& heldKeys() = 0;
    virtual std::vector<std::string>& dropFiles() = 0;
    virtual void setMenuHandler(MenuHandler handler) = 0;
};

}  // namespace jsfx::view
