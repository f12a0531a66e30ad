#pragma once
// A periodic timer on the calling (UI) thread, for hosts that offer no run loop of their own.
//
// Windows: a thread timer of the UI thread's message loop (SetTimer), so the callback runs on the
// thread that started it and never on one of ours. Elsewhere start() returns false: a Linux host
// gives plug-ins its run loop instead, and the plug-in must not start threads that call the host.
#include <functional>

namespace platform {

class UiTimer {
public:
    UiTimer() = default;
    ~UiTimer() { stop(); }
    UiTimer(const UiTimer&) = delete;
    UiTimer& operator=(const UiTimer&) = delete;

    // Calls `tick` every `milliseconds` until stop(); false when this platform has no such timer.
    bool start(unsigned milliseconds, std::function<void()> tick);
    void stop();
    bool running() const noexcept { return id_ != 0; }

    // For the platform's timer procedure.
    void fire() {
        if (tick_) tick_();
    }

private:
    std::function<void()> tick_;
    unsigned long long id_ = 0;
};

}  // namespace platform
