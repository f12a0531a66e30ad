// The shared object: registry ids, the connection message, and who keeps the program alive.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "shell/controller.h"
#include "shell/processor.h"
#include "shell/shared_message.h"
#include "busy_program.h"

namespace jsfx::vst3 {
namespace {

using api::Ptr;

struct Instance {
    Ptr<Processor> processor = Ptr<Processor>::adopt(new Processor(moduleInfo()));
    Ptr<Controller> controller = Ptr<Controller>::adopt(new Controller(moduleInfo()));
    Instance() {
        processor->initialize(nullptr);
        controller->initialize(nullptr);
    }
    void connect() {
        processor->connect(controller.get());
        controller->connect(processor.get());
    }
    // A host disconnects the pair before releasing it; connected peers keep each other alive.
    ~Instance() {
        if (processor && controller) {
            processor->disconnect(controller.get());
            controller->disconnect(processor.get());
        }
    }
};

TEST(Shared, InstancesGetConsecutiveIdsAndOnlyTheirOwnObject) {
    Instance a, b;
    a.connect();
    b.connect();
    const auto ida = a.processor->shared()->registryId;
    const auto idb = b.processor->shared()->registryId;
    EXPECT_EQ(idb, ida + 1);
    EXPECT_EQ(a.controller->shared(), a.processor->shared());
    EXPECT_EQ(b.controller->shared(), b.processor->shared());
    EXPECT_NE(a.controller->shared(), b.controller->shared());
    EXPECT_EQ(Shared::find(ida), a.processor->shared());
}

TEST(Shared, TheFirstTwoInstancesOfAProcessGetIdsOneAndTwo) {
    // A fresh process: the test body runs again in a newly started copy of this binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto firstTwoIds = [] {
        Instance a;
        Instance b;
        std::exit(a.processor->shared()->registryId == 1 && b.processor->shared()->registryId == 2 ? 0 : 1);
    };
    EXPECT_EXIT(firstTwoIds(), ::testing::ExitedWithCode(0), "");
}

TEST(Shared, LastOwnerDestroysTheProgram) {
    Instance i;
    i.connect();
    std::weak_ptr<Shared> weak = i.processor->shared();
    const auto id = i.processor->shared()->registryId;
    i.controller->disconnect(i.processor.get());
    i.processor->disconnect(i.controller.get());
    i.processor->terminate();
    i.processor.reset();
    EXPECT_EQ(Shared::find(id), nullptr) << "the destroyed processor unregistered it";
    EXPECT_FALSE(weak.expired()) << "the controller still holds it";
    i.controller->terminate();
    EXPECT_TRUE(weak.expired());
}

TEST(Shared, ControllerConnectingAfterTheProcessorIsGoneFindsNothing) {
    std::int64_t id = 0;
    {
        Instance gone;
        id = gone.processor->shared()->registryId;
    }
    auto controller = Ptr<Controller>::adopt(new Controller(moduleInfo()));
    controller->initialize(nullptr);
    sendSharedMessage(nullptr, controller.get(), id);
    EXPECT_EQ(controller->shared(), nullptr);
}

TEST(Shared, OtherMessagesAreNotTakenForTheConnection) {
    auto message = allocateMessage(nullptr);
    message->setMessageID("something.else");
    message->getAttributes()->setInt("id", 1);
    EXPECT_FALSE(sharedIdFromMessage(message.get()));
    message->setMessageID("jsfx.shared");
    EXPECT_EQ(sharedIdFromMessage(message.get()), 1);
}

TEST(Shared, LockedSectionClearsTheFlagEvenWhenTheBodyThrows) {
    Instance i;
    auto& shared = *i.processor->shared();
    EXPECT_THROW(shared.lockedSection([&](const ProgramGuard&) -> int {
        EXPECT_TRUE(shared.lockAnnounced());
        throw std::runtime_error("x");
    }),
                 std::runtime_error);
    EXPECT_FALSE(shared.lockAnnounced());
    EXPECT_TRUE(shared.tryAudioLock().ownsLock()) << "and the mutex is free";
}

TEST(Shared, TwoOverlappingLockedSectionsKeepTheAudioThreadWaitingUntilBothEnd) {
    // A UI section holds the program while a second one, announced, waits for it. Once the first ends,
    // the audio thread must still wait for the second instead of finding the program busy and
    // dropping its block.
    Instance i;
    auto& shared = *i.processor->shared();
    std::atomic<bool> secondStarting{false}, secondEntered{false}, secondMayEnd{false};
    std::thread second;
    {
        const ProgramGuard first = shared.lockedSection();
        second = std::thread([&] {
            secondStarting = true;
            const ProgramGuard guard = shared.lockedSection();
            secondEntered = true;
            while (!secondMayEnd) std::this_thread::yield();
        });
        while (!secondStarting) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the second announces and waits
    }
    while (!secondEntered) std::this_thread::yield();
    EXPECT_TRUE(shared.lockAnnounced()) << "the first section's end kept the second's announcement";
    std::atomic<bool> audioOwned{false};
    std::thread audio([&] { audioOwned = shared.tryAudioLock().ownsLock(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    secondMayEnd = true;
    second.join();
    audio.join();
    EXPECT_TRUE(audioOwned) << "the audio thread waited for the announced section";
}

TEST(Shared, AudioLockGivesUpUnlessALockedSectionIsAnnounced) {
    Instance i;
    auto& shared = *i.processor->shared();
    {
        test::BusyProgram busy(shared);
        EXPECT_FALSE(shared.tryAudioLock().ownsLock()) << "an unannounced holder makes the block silent";
    }
    EXPECT_TRUE(shared.tryAudioLock().ownsLock());
}

}  // namespace
}  // namespace jsfx::vst3
