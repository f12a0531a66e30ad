#pragma once
// Holds the program lock on a thread of its own while it lives, as a long restore on the host's main
// thread does. A test's audio calls then meet a busy program without try-locking a mutex their own
// thread holds, which is undefined.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "shell/shared.h"

namespace jsfx::vst3::test {

class BusyProgram {
public:
    explicit BusyProgram(Shared& shared) : holder_([this, &shared] { hold(shared); }) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    ~BusyProgram() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        holder_.join();
    }
    BusyProgram(const BusyProgram&) = delete;
    BusyProgram& operator=(const BusyProgram&) = delete;

private:
    void hold(Shared& shared) {
        const auto program = shared.plainLock();
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, released_ = false;
    std::thread holder_;  // last: starts once the members it uses exist
};

}  // namespace jsfx::vst3::test
