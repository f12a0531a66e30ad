#pragma once
// The editor view's behaviour without a window: the frame tick with idle pacing and change
// detection, the mouse, wheel and keyboard state handed to the program, and the program's requests
// to its host (zoom, base size, web page, file dialog). The window layer feeds it events in view
// units and shows framebuffer() when needsUpload() says the pixels changed; the VST 3 side supplies
// the ViewHost (controller and frame).
//
// UI thread only; the drawing section runs from tick() without the program mutex.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/mouse_cap.h"
#include "gfx/view/frame_timing.h"
#include "gfx/view/key_codes.h"
#include "gfx/view/menu_text.h"

namespace jsfx {
class Program;
struct ProgramDescriptor;
}  // namespace jsfx

namespace jsfx::view {

// mouse_cap bits.
inline constexpr int kLeftButton = mouse_cap::kLeftButton;
inline constexpr int kRightButton = mouse_cap::kRightButton;
inline constexpr int kControlKey = mouse_cap::kControl;
inline constexpr int kShiftKey = mouse_cap::kShift;
inline constexpr int kAltKey = mouse_cap::kAlt;
inline constexpr int kSuperKey = mouse_cap::kSuper;
inline constexpr int kMiddleButton = mouse_cap::kMiddleButton;
inline constexpr int kAnyButton = kLeftButton | kRightButton | kMiddleButton;

enum class MouseButton { left, right, middle, other };

// Pointer shapes the program can ask for with gfx_setcursor.
enum class CursorShape { arrow, sizeHorizontal, sizeVertical, sizeAll, hand };
// The shape of a gfx_setcursor id (the Windows standard cursor ids); the arrow for any other.
CursorShape cursorShape(int cursorId) noexcept;

// What the view asks of the controller, the frame and the desktop.
class ViewHost {
public:
    // The program, or null while there is none or it is being re-initialised.
    virtual Program* program() = 0;
    // The frame's scale factor (1 without a frame).
    virtual double frameScale() = 0;
    // The modifier keys held now, as mouse_cap bits (kShiftKey, kAltKey, kControlKey, kSuperKey).
    virtual int modifiers() = 0;

    virtual void applyRequestedSnapshot() = 0;
    virtual void refreshCurrentSnapshot() = 0;
    virtual void captureEditState() = 0;
    virtual void syncSlidersToHost(bool report) = 0;

    virtual double currentUiScale() = 0;
    virtual double hostScale() = 0;
    virtual void setUiScale(double scale) = 0;
    virtual void setBaseWidth(double width) = 0;
    virtual void setBaseHeight(double height) = 0;

    virtual void openWebPage() = 0;
    // The paths chosen in a file dialog (several audio files, or a folder when `folder`); empty when
    // cancelled or when there is no dialog.
    virtual std::vector<std::string> chooseFiles(bool folder) = 0;
    // The pixels changed: draw soon.
    virtual void invalidate() = 0;
    virtual void setCursor(CursorShape shape) = 0;
    virtual void takeFocus() = 0;
    // Shows `menu` at (x, y) in view units and waits for the choice: the item's id, or 0.
    virtual int popupMenu(const Menu& menu, double x, double y) = 0;

protected:
    ~ViewHost() = default;
};

struct KeyInput {
    Key key = Key::other;
    char32_t character = 0;  // for Key::character
    bool down = true;
};

class ViewCore {
public:
    using Clock = std::function<double()>;  // monotonic seconds

    ViewCore(ViewHost& host, Gfx& gfx, const ProgramDescriptor& descriptor, Clock clock);
    ~ViewCore();
    ViewCore(const ViewCore&) = delete;
    ViewCore& operator=(const ViewCore&) = delete;

    FrameTiming timing() const noexcept { return timing_; }

    // The view's size in view units.
    void setSize(double width, double height) noexcept;

    // The timer callback: runs at most one frame.
    void tick();

    void mouseDown(double x, double y, MouseButton button);
    void mouseMove(double x, double y);
    void mouseUp(double x, double y, MouseButton button);
    void mouseCancel() noexcept;
    void mouseExit() noexcept;
    // One notch is 1.0; positive moves away from the user.
    void wheel(double x, double y, double notches, bool inverted);
    // True when the program takes the key (gfx_hq_keys), so the host should not see it.
    bool key(const KeyInput& input);
    // Files dropped at (x, y); false (nothing changed) when there are none.
    bool drop(double x, double y, const std::vector<std::string>& paths);

    // Pixels to show: the framebuffer changed since the last takeUpload().
    bool needsUpload() const noexcept { return needsUpload_; }
    void takeUpload() noexcept { needsUpload_ = false; }
    pixel::Surface framebuffer() { return gfx_.framebuffer().surface(); }
    double lastPixelScale() const noexcept { return pixelScale_; }

    // Frames run and ticks skipped since construction (for traces and tests).
    int framesRun() const noexcept { return framesRun_; }
    int heldButtons() const noexcept { return heldButtons_; }
    // The last pointer position in view units; (-1, -1) when it left the view or was never seen.
    double pointerX() const noexcept { return pointerX_; }
    double pointerY() const noexcept { return pointerY_; }

private:
    std::uint64_t stateHash(Program& program, int w, int h, double s) const noexcept;
    void serviceRequests(Program& program);
    bool detectChange();
    double* variable(Program& program, const char* name) const;
    void trace(const char* format, ...) const;

    ViewHost& host_;
    Gfx& gfx_;
    Clock clock_;
    FrameTiming timing_;
    double width_ = 0, height_ = 0;
    double pointerX_ = -1, pointerY_ = -1;
    double wheel_ = 0;
    int heldButtons_ = 0;
    int clickedButtons_ = 0;
    bool keyActivity_ = false;
    bool interactionOpen_ = false;
    bool needsUpload_ = true;
    double pixelScale_ = 1;
    std::vector<pixel::Pixel> pixelCopy_;
    int copyWidth_ = 0, copyHeight_ = 0;
    int unchangedFrames_ = 0;
    int skippedTicks_ = 0;
    std::uint64_t stateHash_ = 0;
    int framesRun_ = 0;
};

}  // namespace jsfx::view
