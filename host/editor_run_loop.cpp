#include "host/editor_run_loop.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace korvante::host {
namespace {

double nowMs() { return platform::preciseSeconds() * 1000.0; }

}  // namespace

vst3abi::tresult EditorRunLoop::registerEventHandler(vst3abi::IEventHandler* handler, vst3abi::FileDescriptor fd) {
    if (!handler || fd < 0) return vst3abi::kInvalidArgument;
    fds_.push_back({vst3abi::Ptr<vst3abi::IEventHandler>::share(handler), fd});
    return vst3abi::kResultOk;
}

vst3abi::tresult EditorRunLoop::unregisterEventHandler(vst3abi::IEventHandler* handler) {
    const auto before = fds_.size();
    std::erase_if(fds_, [&](const Watched& w) { return w.handler.get() == handler; });
    return fds_.size() != before ? vst3abi::kResultOk : vst3abi::kInvalidArgument;
}

vst3abi::tresult EditorRunLoop::registerTimer(vst3abi::ITimerHandler* handler, vst3abi::TimerInterval milliseconds) {
    if (!handler || milliseconds == 0) return vst3abi::kInvalidArgument;
    const auto period = static_cast<double>(milliseconds);
    timers_.push_back({vst3abi::Ptr<vst3abi::ITimerHandler>::share(handler), period, nowMs() + period});
    return vst3abi::kResultOk;
}

vst3abi::tresult EditorRunLoop::unregisterTimer(vst3abi::ITimerHandler* handler) {
    const auto before = timers_.size();
    std::erase_if(timers_, [&](const Timer& t) { return t.handler.get() == handler; });
    return timers_.size() != before ? vst3abi::kResultOk : vst3abi::kInvalidArgument;
}

void EditorRunLoop::watchHost(int fd, std::function<void()> onReadable) {
    hostFd_ = fd;
    onHostReadable_ = std::move(onReadable);
}

void EditorRunLoop::runOnce() {
    // Slower timers ride on the fastest one's wakeups: each may fire up to one period of the fastest
    // timer late (as in hosts that run every plug-in timer from their own UI tick), so a still editor wakes the
    // process only as often as its frame timer asks.
    double fastest = 0;
    for (const Timer& t : timers_) fastest = fastest == 0 ? t.periodMs : std::min(fastest, t.periodMs);
    double wait = 1000.0;
    const double start = nowMs();
    for (const Timer& t : timers_) wait = std::min(wait, t.dueMs + (t.periodMs > fastest ? fastest : 0) - start);

    waitAndDispatch(std::max(wait, 0.0));

    const double now = nowMs();
    due_.clear();
    for (Timer& t : timers_) {
        if (t.dueMs > now) continue;
        // A late timer fires once and keeps its rhythm from now, not a burst of missed ticks.
        t.dueMs = std::max(t.dueMs + t.periodMs, now + 1.0);
        due_.push_back(t.handler);
    }
    for (const auto& handler : due_) {
        const bool registered = std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
            return t.handler.get() == handler.get();
        });
        if (registered) handler->onTimer();
    }
}

}  // namespace korvante::host
