#pragma once
// A window class of this module, registered while windows of it exist. The name carries the
// module's address, so two copies of the plug-in loaded from different files never share a class,
// and the class goes with the last window: a module unloaded and loaded again registers afresh
// instead of meeting a class whose procedure pointed into the old copy.
#include <windows.h>

#include <string>

namespace platform::win32 {

HINSTANCE thisModule() noexcept;

class WindowClass {
public:
    WindowClass(const wchar_t* baseName, WNDPROC procedure, UINT style) noexcept
        : baseName_(baseName), procedure_(procedure), style_(style) {}
    // The class name, registering the class for the first window; empty when registration failed.
    const wchar_t* acquire();
    void release() noexcept;

private:
    const wchar_t* baseName_;
    WNDPROC procedure_;
    UINT style_;
    std::wstring name_;
    int users_ = 0;
};

}  // namespace platform::win32
