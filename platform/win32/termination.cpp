#include "platform/termination.h"

#include <windows.h>

#include <atomic>
#include <cwchar>

namespace platform {

namespace {

// The console runs the handler on a thread of its own.
wchar_t armedPath[32768];
std::atomic<bool> armed{false};

BOOL WINAPI removeAndEnd(DWORD) {
    if (armed.exchange(false)) DeleteFileW(armedPath);
    return FALSE;  // the next handler (the default one) ends the process
}

}  // namespace

void removeOnTermination(const std::filesystem::path& path) noexcept {
    static const bool installed = SetConsoleCtrlHandler(removeAndEnd, TRUE) != 0;
    (void)installed;
    const std::wstring& native = path.native();
    armed = false;
    if (native.empty() || native.size() >= sizeof armedPath / sizeof armedPath[0]) return;
    std::wmemcpy(armedPath, native.c_str(), native.size() + 1);
    armed = true;
}

void keepOnTermination() noexcept { armed = false; }

}  // namespace platform
