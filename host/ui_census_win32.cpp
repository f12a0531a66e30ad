#include <windows.h>

#include "host/ui_census.h"

namespace korvante::host {
namespace {

BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK countWithChildren(HWND hwnd, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(hwnd, &countChild, count);  // all descendants
    return TRUE;
}

// A timer message without a procedure, or whose procedure lies in a module of the system folder:
// the system's own timer on the thread (Wine keeps one), not a frame timer a plug-in left behind (those
// are thread timers with a procedure in the plug-in).
bool isSystemTimer(const MSG& msg) {
    if (msg.lParam == 0) return true;
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(msg.lParam), &module))
        return false;
    wchar_t path[MAX_PATH], system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (!GetModuleFileNameW(module, path, MAX_PATH) || length == 0) return false;
    return CompareStringOrdinal(path, static_cast<int>(length), system, static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

}  // namespace

UiCensus takeUiCensus() {
    UiCensus c;
    c.known = true;
    EnumThreadWindows(GetCurrentThreadId(), &countWithChildren, reinterpret_cast<LPARAM>(&c.windows));
    // Wine answers 0 (not counted); Windows counts every GDI and USER object of the process.
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    c.gdiObjects = gdi ? static_cast<long>(gdi) : -1;
    c.userObjects = user ? static_cast<long>(user) : -1;
    return c;
}

int strayTimerTicks(int milliseconds) {
    int ticks = 0;
    const DWORD until = GetTickCount() + static_cast<DWORD>(milliseconds);
    MSG msg;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER | QS_POSTMESSAGE);
        while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (!isSystemTimer(msg)) ++ticks;
        }
    }
    return ticks;
}

std::string describeCensus(const UiCensus& before, const UiCensus& after, int strayTicks) {
    auto count = [](long n) { return n < 0 ? std::string("?") : std::to_string(n); };
    return ", windows " + std::to_string(before.windows) + " -> " + std::to_string(after.windows) +
           ", timer ticks " + std::to_string(strayTicks) + ", gdi objects " + count(before.gdiObjects) + " -> " +
           count(after.gdiObjects) + ", user objects " + count(before.userObjects) + " -> " +
           count(after.userObjects);
}

}  // namespace korvante::host
