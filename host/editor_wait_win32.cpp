// The editor host's wait on Windows: the UI thread's message loop. Every window of the thread (the
// host's and the plug-in's) and every thread timer (the plug-in's frame tick) is served from here.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "host/editor_run_loop.h"

namespace korvante::host {

void EditorRunLoop::waitAndDispatch(double waitMs) {
    // Never longer than a tenth of a second, so that a stop asked for by a signal is seen soon.
    const auto timeout = static_cast<DWORD>(std::ceil(std::min(waitMs, 100.0)));
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);  // WM_CHAR for the plug-in's keys
        DispatchMessageW(&msg);
    }
}

}  // namespace korvante::host
