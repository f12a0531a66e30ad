#pragma once
// A window for the plug-in's editor, and a top-level one for hosts: plain events in, pixels out.
// One backend per OS (posix/window_x11.cpp); nothing above platform/ sees the window system's types.
// The backend is a library of its own (korvante_window), linked only by what opens windows (the
// module, the editor host), which installs it with installWindowSystem before the first window.
// Everything else (the tests of the layers below) links no window system and makes no windows.
//
// The window never runs a loop or a thread of its own. Its owner watches eventFd() (on X11 the
// connection to the display; -1 where the OS delivers events to the thread's message loop) and calls
// processEvents() when it is readable, from the UI thread that created the window. Events reach the
// handler from inside processEvents(), and while a PopupLayer is open the owner's exposes and sizes
// reach it from inside PopupLayer::nextEvent().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Modifier bits as events carry them.
inline constexpr unsigned kModShift = 1;
inline constexpr unsigned kModControl = 2;
inline constexpr unsigned kModAlt = 4;
inline constexpr unsigned kModSuper = 8;

enum class WindowKey {
    character, backspace, tab, enter, escape, space, end, home, left, up, right, down,
    pageUp, pageDown, insert, del, other,
};

struct WindowEvent {
    enum class Type {
        expose,         // the window needs its pixels again
        configure,      // new size: width, height
        buttonPress,    // button 1 left, 2 middle, 3 right, others as the system numbers them
        buttonRelease,
        motion,
        leave,
        scroll,         // dy: +1 per notch away from the user
        keyPress,
        keyRelease,
        focusIn,
        focusOut,
        close,          // the user asked to close a top-level window
        destroyed,      // the window is gone: another client destroyed it, or its parent went
        scaleChanged,   // a top-level window's display scale changed: scale (it moved to another monitor)
        drop,           // files dropped at (x, y): paths
    };
    Type type;
    double x = 0, y = 0;  // pointer position in window pixels
    int button = 0;
    double dy = 0;
    unsigned modifiers = 0;
    WindowKey key = WindowKey::other;
    char32_t character = 0;
    int width = 0, height = 0;
    double scale = 1;
    std::vector<std::string> paths{};  // UTF-8, for drop
};

enum class WindowCursor { arrow, sizeHorizontal, sizeVertical, sizeAll, hand };

struct ScreenPoint {
    int x = 0, y = 0;
};
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pointer as the window system reports it when asked.
struct PointerState {
    double x = 0, y = 0;  // relative to the window's top-left, in window pixels (outside it too)
    unsigned modifiers = 0;
};

// Borderless windows above all others, for a pop-up menu and its submenus: the platform only shows
// the pixels it is given and reports input; what is drawn and what the input means is the caller's.
// While the layer exists it holds the pointer and the keyboard, so every press, release, motion and
// key arrives from nextEvent() wherever the pointer is, with positions in screen pixels.
class PopupLayer {
public:
    virtual ~PopupLayer() = default;
    // The screen area popups should stay inside.
    virtual ScreenRect screen() const = 0;
    // Shows popup `index` (0 the first, each further one above the last) at `where` with
    // where.width x where.height pixels of 0xAARRGGBB (alpha ignored), `span` pixels per row.
    // The pixels are copied; showing an index again moves and repaints it.
    virtual void show(int index, ScreenRect where, const std::uint32_t* pixels, int span) = 0;
    // Hides popup `index` and every one above it.
    virtual void hideFrom(int index) = 0;
    // Waits for the next buttonPress, buttonRelease, motion or keyPress.
    virtual WindowEvent nextEvent() = 0;
};

// The kind of parent window createChild takes, in the plug-in interface's words: "X11EmbedWindowID"
// on Linux, "HWND" on Windows.
const char* childWindowType();

class Window {
public:
    using EventHandler = std::function<void(const WindowEvent&)>;

    // A child of the host's parent window (on X11 the window id, as the host passes it). Nothing when
    // the window cannot be made or no window system is installed.
    static std::unique_ptr<Window> createChild(void* parent, int width, int height, EventHandler handler);
    // A top-level window with a title, for hosts; nothing as above.
    static std::unique_ptr<Window> createTopLevel(const std::string& title, int width, int height,
                                                  EventHandler handler);

    virtual ~Window() = default;

    virtual int eventFd() const = 0;
    virtual void processEvents() = 0;
    // Only the events earlier calls already read from the window system (they leave eventFd() quiet);
    // never waits or reads more, so a timer may call it every tick for nothing.
    virtual void processQueuedEvents() = 0;
    virtual void* nativeHandle() const = 0;  // what createChild takes as parent
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void resize(int width, int height) = 0;
    // Shows width x height pixels of 0xAARRGGBB (alpha ignored) at the top-left corner; `span` is
    // pixels per row.
    virtual void present(const std::uint32_t* pixels, int width, int height, int span) = 0;
    virtual void setCursor(WindowCursor cursor) = 0;
    virtual void takeFocus() = 0;
    // The modifier keys held, as the latest event or query told.
    virtual unsigned modifiers() const = 0;
    // Asks the window system where the pointer is now and which modifier keys are held (which
    // modifiers() reports from then on); nothing where it cannot tell.
    virtual std::optional<PointerState> queryPointer() { return std::nullopt; }
    // Where the window's pixel (x, y) is on the screen.
    virtual ScreenPoint toScreen(int x, int y) const = 0;
    // Opens a popup layer over the screen; nothing when the pointer and keyboard cannot be had (another
    // program holds them).
    virtual std::unique_ptr<PopupLayer> openPopupLayer() = 0;
    // The scale of the display the window is on (Windows: its monitor's DPI over 96), for hosts that
    // hand it to the plug-in as its content scale; 1 where the system does not say.
    virtual double displayScale() const { return 1.0; }
    // X resources still held by this process's connection (for tests); -1 where unknown.
    virtual int openResourceCount() const { return -1; }
};

// How windows are made.
struct WindowSystem {
    std::unique_ptr<Window> (*createChild)(void* parent, int width, int height, Window::EventHandler handler);
    std::unique_ptr<Window> (*createTopLevel)(const std::string& title, int width, int height,
                                              Window::EventHandler handler);
};

// Makes Window::createChild and createTopLevel use `system` (which must outlive its use); null
// uninstalls it. Safe to call from any thread, and again with the same system.
void installWindowSystem(const WindowSystem* system) noexcept;

// This OS's window system; defined by korvante_window only.
const WindowSystem& nativeWindowSystem() noexcept;

}  // namespace platform
