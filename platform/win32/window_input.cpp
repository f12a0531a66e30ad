#include "platform/win32/window_input.h"

namespace platform::win32 {

WindowKey keyOfVirtualKey(WPARAM virtualKey) noexcept {
    switch (virtualKey) {
    case VK_BACK: return WindowKey::backspace;
    case VK_TAB: return WindowKey::tab;
    case VK_RETURN: return WindowKey::enter;
    case VK_ESCAPE: return WindowKey::escape;
    case VK_SPACE: return WindowKey::space;
    case VK_END: return WindowKey::end;
    case VK_HOME: return WindowKey::home;
    case VK_LEFT: return WindowKey::left;
    case VK_UP: return WindowKey::up;
    case VK_RIGHT: return WindowKey::right;
    case VK_DOWN: return WindowKey::down;
    case VK_PRIOR: return WindowKey::pageUp;
    case VK_NEXT: return WindowKey::pageDown;
    case VK_INSERT: return WindowKey::insert;
    case VK_DELETE: return WindowKey::del;
    default: return WindowKey::other;
    }
}

int buttonOfMessage(UINT message, WPARAM wParam) noexcept {
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return 1;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return 2;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return 3;
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
        return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 8 : 9;
    default: return 0;
    }
}

bool isButtonDown(UINT message) noexcept {
    switch (message) {
    case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN: case WM_XBUTTONDOWN:
    // Double clicks are presses too (the class asks for none, but a host may forward them).
    case WM_LBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_XBUTTONDBLCLK:
        return true;
    default: return false;
    }
}

WPARAM buttonStateBit(int button) noexcept {
    switch (button) {
    case 1: return MK_LBUTTON;
    case 2: return MK_MBUTTON;
    case 3: return MK_RBUTTON;
    case 8: return MK_XBUTTON1;
    case 9: return MK_XBUTTON2;
    default: return 0;
    }
}

double wheelNotches(short delta) noexcept { return static_cast<double>(delta) / WHEEL_DELTA; }

const wchar_t* cursorIdOf(WindowCursor cursor) noexcept {
    switch (cursor) {
    case WindowCursor::sizeHorizontal: return IDC_SIZEWE;
    case WindowCursor::sizeVertical: return IDC_SIZENS;
    case WindowCursor::sizeAll: return IDC_SIZEALL;
    case WindowCursor::hand: return IDC_HAND;
    case WindowCursor::arrow: break;
    }
    return IDC_ARROW;
}

double scaleOfDpi(unsigned dpi) noexcept { return dpi == 0 ? 1.0 : static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI; }

char32_t TypedCharacters::character(wchar_t unit) noexcept {
    const auto u = static_cast<char32_t>(unit);
    if (u >= 0xD800 && u <= 0xDBFF) {
        highSurrogate_ = unit;
        return 0;
    }
    char32_t c = u;
    if (u >= 0xDC00 && u <= 0xDFFF) {
        if (!highSurrogate_) return 0;  // a stray low half types nothing
        c = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (u - 0xDC00);
    }
    highSurrogate_ = 0;
    const bool letterKey = lastKey_ >= 'A' && lastKey_ <= 'Z';
    if (c < 32 || c == 127) {
        // Control+letter types a control character; the program is told the letter.
        if (!letterKey) return 0;
        c = U'a' + static_cast<char32_t>(lastKey_ - 'A');
    } else if (c >= U'A' && c <= U'Z') {
        c += 32;
    } else if (c == U' ') {
        return 0;  // the space bar is reported as its key
    }
    if (lastKey_ < kKeys) typed_[lastKey_] = c;
    return c;
}

char32_t TypedCharacters::releasedBy(WPARAM virtualKey) noexcept {
    if (virtualKey >= kKeys) return 0;
    const char32_t c = typed_[virtualKey];
    typed_[virtualKey] = 0;
    return c;
}

}  // namespace platform::win32
