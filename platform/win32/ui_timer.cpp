#include "platform/ui_timer.h"

#include <windows.h>

#include <map>

namespace platform {

namespace {

// Thread timers carry no user pointer: the id finds the timer. Timers belong to the UI thread that
// started them, so the table is that thread's own. It is never destroyed: a host may destroy a
// controller (whose timer stops here) after the thread's own destructors have run, during exit.
thread_local std::map<UINT_PTR, UiTimer*>& timers = *new std::map<UINT_PTR, UiTimer*>;

void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = timers.find(id);
    if (it != timers.end()) it->second->fire();
}

}  // namespace

bool UiTimer::start(unsigned milliseconds, std::function<void()> tick) {
    stop();
    const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, &timerProc);
    if (!id) return false;
    tick_ = std::move(tick);
    id_ = id;
    timers[id] = this;
    return true;
}

void UiTimer::stop() {
    if (!id_) return;
    KillTimer(nullptr, static_cast<UINT_PTR>(id_));
    timers.erase(static_cast<UINT_PTR>(id_));
    id_ = 0;
    tick_ = nullptr;
}

}  // namespace platform
