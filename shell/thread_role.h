#pragma once
// The thread each shell entry point expects, checked in debug builds (NDEBUG unset):
//  - ui:    the host's main thread, taken to be the first thread that makes a UI call on the object;
//  - audio: process and what it calls; two audio calls on one object never overlap;
//  - any:   no expectation (latency and tail queries, reference counting).
// Each check is a thread id comparison or an atomic exchange: no lock, no allocation. Release builds
// keep nothing and check nothing.
#include <atomic>
#include <cassert>
#include <thread>

namespace jsfx::vst3 {

enum class ThreadRole { any, ui, audio };

#ifdef NDEBUG

class ThreadRoles {
public:
    struct [[maybe_unused]] Scope {};
    Scope enter(ThreadRole) noexcept { return {}; }
};

#else

class ThreadRoles {
public:
    // Marks an audio call in progress until it returns, so that an overlapping one is caught.
    class Scope {
    public:
        explicit Scope(std::atomic<bool>* audioBusy) noexcept : audioBusy_(audioBusy) {}
        ~Scope() {
            if (audioBusy_) audioBusy_->store(false);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::atomic<bool>* audioBusy_;
    };

    Scope enter(ThreadRole role) noexcept {
        if (role == ThreadRole::ui) {
            std::thread::id expected{};
            const std::thread::id self = std::this_thread::get_id();
            // The first UI call names the UI thread; every later one must come from it.
            if (!uiThread_.compare_exchange_strong(expected, self)) assert(expected == self && "UI call off the UI thread");
            return Scope(nullptr);
        }
        if (role == ThreadRole::audio) {
            const bool overlapping = audioBusy_.exchange(true);
            assert(!overlapping && "two audio calls at once");
            (void)overlapping;
            return Scope(&audioBusy_);
        }
        return Scope(nullptr);
    }

private:
    std::atomic<std::thread::id> uiThread_{};
    std::atomic<bool> audioBusy_{false};
};

#endif

}  // namespace jsfx::vst3
