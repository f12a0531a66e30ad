#include "platform/win32/window_class.h"

#include <cwchar>

namespace platform::win32 {

HINSTANCE thisModule() noexcept {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

const wchar_t* WindowClass::acquire() {
    if (users_ > 0) {
        ++users_;
        return name_.c_str();
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"%ls-%p", baseName_, static_cast<void*>(thisModule()));
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = style_;
    c.lpfnWndProc = procedure_;
    c.hInstance = thisModule();
    c.lpszClassName = name;
    // No cursor and no background: the window sets its cursor and paints every pixel itself.
    if (!RegisterClassExW(&c)) return nullptr;
    name_ = name;
    users_ = 1;
    return name_.c_str();
}

void WindowClass::release() noexcept {
    if (users_ == 0 || --users_ > 0) return;
    UnregisterClassW(name_.c_str(), thisModule());
    name_.clear();
}

}  // namespace platform::win32
