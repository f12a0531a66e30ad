#include "platform/termination.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace platform {

namespace {

// The handler reads these with async-signal-safe calls only: unlink, then the default action.
char armedPath[PATH_MAX];
volatile sig_atomic_t armed = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeAndEnd(int signal) {
    if (armed) ::unlink(armedPath);
    struct sigaction restore {};
    restore.sa_handler = SIG_DFL;
    sigemptyset(&restore.sa_mask);
    ::sigaction(signal, &restore, nullptr);
    ::raise(signal);
}

void installOnce() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        for (int s : kSignals) sigaddset(&action.sa_mask, s);
        for (int s : kSignals) {
            struct sigaction previous {};
            // A signal the caller's parent chose to ignore (nohup) stays ignored.
            if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
            ::sigaction(s, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

void removeOnTermination(const std::filesystem::path& path) noexcept {
    installOnce();
    const std::string& native = path.native();
    armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (native.empty() || native.size() >= sizeof armedPath) return;
    std::memcpy(armedPath, native.c_str(), native.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    armed = 1;
}

void keepOnTermination() noexcept { armed = 0; }

}  // namespace platform
