#pragma once
// The object shared by processor, controller and editor views: the program runner, the mutex that
// serialises program access, and the values the audio thread publishes for the controller.
//
// Locking:
//  - lockedSection (UI, controller, short state work): announces itself with lockWanted, so the audio
//    thread waits for it instead of dropping the block.
//  - plainLock (set-up, setState, large getState): does not announce; the audio thread outputs
//    silence meanwhile instead of stalling.
//  - tryAudioLock (audio thread): never waits unless lockWanted is set.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/program_runner.h"

namespace jsfx {
class Gfx;
}

namespace jsfx::vst3 {

// A serialize payload plus slider values, numbered for host undo.
struct EditSnapshot {
    std::string payload;
    std::vector<double> sliders;
};

class Shared {
public:
    Shared(std::unique_ptr<Program> program, const ProgramDescriptor& descriptor);
    ~Shared();
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // Registry: one process-wide map from id to weak pointer, guarded by its own mutex.
    static void registerObject(const std::shared_ptr<Shared>& shared);
    static void unregisterObject(std::int64_t id);
    static std::shared_ptr<Shared> find(std::int64_t id);

    template <class Body>
    decltype(auto) lockedSection(Body&& body) {
        struct Guard {
            Shared& s;
            explicit Guard(Shared& sh) : s(sh) {
                s.lockWanted.exchange(true);
                s.mutex.lock();
            }
            ~Guard() {
                // Cleared before the unlock, so the audio thread never waits for a finished section.
                s.lockWanted.exchange(false);
                s.mutex.unlock();
            }
        } guard(*this);
        return body();
    }

    std::unique_lock<std::mutex> plainLock() { return std::unique_lock<std::mutex>(mutex); }

    // Audio thread: the lock when it could be had, or an unowned lock when the block is to be silent.
    std::unique_lock<std::mutex> tryAudioLock() {
        std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
        if (!lock.owns_lock() && lockWanted.load()) lock.lock();
        return lock;
    }

    ProgramRunner runner;
    std::mutex mutex;
    // The program's drawing state (its drawContext): framebuffer, images, fonts, input queues. Lives
    // as long as the program, so that editors opened one after another find it as they left it.
    std::unique_ptr<Gfx> gfx;
    void* drawSurface = nullptr;
    std::atomic<bool> reinitInProgress{false};
    std::atomic<double> reportedLatency{0.0};
    std::atomic<bool> latencyChanged{false};
    std::atomic<double> tailSize{0.0};
    std::atomic<bool> lockWanted{false};
    std::atomic<std::int64_t> lastStateSize{0};
    std::map<std::int32_t, EditSnapshot> snapshots;
    std::atomic<std::int32_t> currentSnapshotId{0};
    std::atomic<std::int32_t> requestedSnapshotId{-1};
    std::int32_t nextSnapshotId = 1;
    std::int64_t registryId = 0;
};

}  // namespace jsfx::vst3
