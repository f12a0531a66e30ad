#pragma once
// The editor host's run loop, as a Linux DAW offers it to plug-ins (IRunLoop): file descriptors
// watched with poll() and timers, all called back on the thread that runs the loop. On Windows it is
// the UI thread's message loop (plug-ins there make their own timers and windows of the thread); it
// watches no descriptors, and its own timers still work.
#if !defined(_WIN32)
#include <poll.h>
#endif

#include <functional>
#include <vector>

#include "vst3/object.h"
#include "vst3/run_loop.h"

namespace korvante::host {

class EditorRunLoop final : public vst3abi::Object<EditorRunLoop, vst3abi::IRunLoop> {
public:
    vst3abi::tresult VST3_API registerEventHandler(vst3abi::IEventHandler* handler, vst3abi::FileDescriptor fd) override;
    vst3abi::tresult VST3_API unregisterEventHandler(vst3abi::IEventHandler* handler) override;
    vst3abi::tresult VST3_API registerTimer(vst3abi::ITimerHandler* handler, vst3abi::TimerInterval milliseconds) override;
    vst3abi::tresult VST3_API unregisterTimer(vst3abi::ITimerHandler* handler) override;

    // The host's own descriptor (its window's connection) and what to do when it is readable.
    void watchHost(int fd, std::function<void()> onReadable);
    // Waits for the next descriptor or timer and calls it back; returns after one round.
    void runOnce();
    std::size_t handlerCount() const noexcept { return fds_.size() + timers_.size(); }

private:
    struct Watched {
        vst3abi::Ptr<vst3abi::IEventHandler> handler;
        int fd;
    };
    struct Timer {
        vst3abi::Ptr<vst3abi::ITimerHandler> handler;
        double periodMs;
        double dueMs;
    };
    // Waits up to `waitMs` for a watched descriptor (on Windows a window message) and handles it.
    void waitAndDispatch(double waitMs);

    std::vector<Watched> fds_;
    std::vector<Timer> timers_;
    // One round's scratch, kept so that an idle loop allocates nothing.
#if !defined(_WIN32)
    std::vector<pollfd> polled_;
#endif
    std::vector<vst3abi::Ptr<vst3abi::IEventHandler>> owners_;
    std::vector<vst3abi::Ptr<vst3abi::ITimerHandler>> due_;
    int hostFd_ = -1;
    std::function<void()> onHostReadable_;
};

}  // namespace korvante::host
