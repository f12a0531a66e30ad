#include "platform/win32/popup_layer.h"

#include <algorithm>
#include <vector>

#include "platform/win32/window_class.h"
#include "platform/win32/window_input.h"

namespace platform::win32 {
namespace {

LRESULT CALLBACK popupProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

WindowClass popupClass(L"KorvantePopup", &popupProcedure, CS_SAVEBITS);

// One popup's pixels, painted from WM_PAINT.
struct Popup {
    HWND hwnd = nullptr;
    ScreenRect where;
    std::vector<std::uint32_t> pixels;
};

LRESULT CALLBACK popupProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* popup = reinterpret_cast<Popup*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the host window keeps the focus
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc && popup && !popup->pixels.empty()) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = popup->where.width;
            info.bmiHeader.biHeight = -popup->where.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(popup->where.width),
                              static_cast<DWORD>(popup->where.height), 0, 0, 0,
                              static_cast<UINT>(popup->where.height), popup->pixels.data(), &info, DIB_RGB_COLORS);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

WindowEvent pointerEvent(WindowEvent::Type type, const MSG& msg) {
    WindowEvent e{type};
    // The message's own screen position, wherever the captured pointer is.
    e.x = msg.pt.x;
    e.y = msg.pt.y;
    e.modifiers = modifiersOf([](int key) { return (GetKeyState(key) & 0x8000) != 0; });
    return e;
}

class Win32PopupLayer final : public PopupLayer {
public:
    Win32PopupLayer(HWND owner, std::function<void()> inputTaken)
        : owner_(owner), root_(GetAncestor(owner, GA_ROOT)), inputTaken_(std::move(inputTaken)) {}

    bool open() {
        className_ = popupClass.acquire();
        if (!className_) return false;
        if (inputTaken_) inputTaken_();
        SetCapture(owner_);
        return GetCapture() == owner_;
    }

    ~Win32PopupLayer() override {
        hideFrom(0);
        if (GetCapture() == owner_) ReleaseCapture();
        if (className_) popupClass.release();
    }

    ScreenRect screen() const override {
        POINT p{};
        GetCursorPos(&p);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info))
            return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        const RECT& r = info.rcWork;
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

    void show(int index, ScreenRect where, const std::uint32_t* pixels, int span) override {
        if (index < 0 || where.width < 1 || where.height < 1) return;
        const auto i = static_cast<std::size_t>(index);
        while (popups_.size() <= i) popups_.push_back(std::make_unique<Popup>());
        Popup& p = *popups_[i];
        p.where = where;
        p.pixels.resize(static_cast<std::size_t>(where.width) * static_cast<std::size_t>(where.height));
        for (int y = 0; y < where.height; ++y)
            std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * span, where.width,
                        p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * where.width);
        if (!p.hwnd) {
            p.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, className_, L"", WS_POPUP,
                                     where.x, where.y, where.width, where.height, root_, nullptr, thisModule(), &p);
            if (!p.hwnd) return;
            ShowWindow(p.hwnd, SW_SHOWNOACTIVATE);
        } else {
            SetWindowPos(p.hwnd, HWND_TOPMOST, where.x, where.y, where.width, where.height, SWP_NOACTIVATE);
            InvalidateRect(p.hwnd, nullptr, FALSE);
        }
        UpdateWindow(p.hwnd);
    }

    void hideFrom(int index) override {
        const auto from = static_cast<std::size_t>(std::max(index, 0));
        for (std::size_t i = popups_.size(); i-- > from;) {
            if (popups_[i]->hwnd) DestroyWindow(popups_[i]->hwnd);
        }
        if (from < popups_.size()) popups_.resize(from);
    }

    WindowEvent nextEvent() override {
        WindowEvent escape{WindowEvent::Type::keyPress};
        escape.key = WindowKey::escape;
        for (;;) {
            // The capture went elsewhere (another application, a system dialog): the menu closes.
            if (GetCapture() != owner_) return escape;
            MSG msg;
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got <= 0) {
                // The application is quitting: close the menu and leave the quit for the host's loop.
                if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
                return escape;
            }
            switch (msg.message) {
            case WM_MOUSEMOVE: return pointerEvent(WindowEvent::Type::motion, msg);
            case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN:
            case WM_LBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
            case WM_LBUTTONUP: case WM_MBUTTONUP: case WM_RBUTTONUP: {
                WindowEvent e = pointerEvent(isButtonDown(msg.message) ? WindowEvent::Type::buttonPress
                                                                       : WindowEvent::Type::buttonRelease, msg);
                e.button = buttonOfMessage(msg.message, msg.wParam);
                return e;
            }
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: {
                WindowEvent e{WindowEvent::Type::keyPress};
                e.key = keyOfVirtualKey(msg.wParam);
                e.modifiers = modifiersOf([](int key) { return (GetKeyState(key) & 0x8000) != 0; });
                return e;
            }
            // The menu's input is its own: none of it reaches a window.
            case WM_KEYUP: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR: case WM_DEADCHAR: case WM_SYSDEADCHAR:
            case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK: case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL:
                continue;
            default:
                // Paints, timers and the host's own messages go on.
                DispatchMessageW(&msg);
                continue;
            }
        }
    }

private:
    HWND owner_;
    HWND root_;
    std::function<void()> inputTaken_;
    const wchar_t* className_ = nullptr;
    // Each popup's address is its window's user data, so they do not move.
    std::vector<std::unique_ptr<Popup>> popups_;
};

}  // namespace

std::unique_ptr<PopupLayer> openPopupLayer(HWND owner, std::function<void()> inputTaken) {
    auto layer = std::make_unique<Win32PopupLayer>(owner, std::move(inputTaken));
    if (!layer->open()) return nullptr;
    return layer;
}

}  // namespace platform::win32
