#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "orva/ui/utility/orva_MacFriendlyAsyncUpdater.h"

namespace
{
struct CountingUpdater : orva::MacFriendlyAsyncUpdater
{
    void handleAsyncUpdate() override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ++calls;
    }

    std::atomic<int> calls { 0 };
};

void runLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

TEST (MacFriendlyAsyncUpdater, RequestsBeforeTheCallBecomeOneCallOnTheMessageThread)
{
    CountingUpdater updater;
    for (int i = 0; i < 50; ++i)
        updater.triggerAsyncUpdate();

    EXPECT_TRUE (updater.isUpdatePending());
    EXPECT_EQ (updater.calls, 0) << "never called synchronously";
    runLoop (100);
    EXPECT_EQ (updater.calls, 1);
    EXPECT_FALSE (updater.isUpdatePending());

    runLoop (50);
    EXPECT_EQ (updater.calls, 1) << "no request, no call";

    updater.triggerAsyncUpdate();
    runLoop (100);
    EXPECT_EQ (updater.calls, 2);
}

TEST (MacFriendlyAsyncUpdater, SteadyRequestsFromAWorkerAreNotPostponedForEver)
{
    CountingUpdater updater;
    std::atomic<bool> stop { false };
    std::thread worker ([&] {
        while (! stop)
        {
            updater.triggerAsyncUpdate();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    runLoop (300);
    stop = true;
    worker.join();

    // Every 10 ms at best; a timer restarted by each request would never have fired.
    EXPECT_GE (updater.calls, 5);
    EXPECT_LE (updater.calls, 31);

    runLoop (100);
    const int afterLast = updater.calls;
    runLoop (100);
    EXPECT_EQ (updater.calls, afterLast) << "the last request is delivered once, then nothing";
}

TEST (MacFriendlyAsyncUpdater, CancellingOrDeletingDropsAPendingRequest)
{
    CountingUpdater kept;
    kept.triggerAsyncUpdate();
    kept.cancelPendingUpdate();
    EXPECT_FALSE (kept.isUpdatePending());

    std::atomic<int> deletedCalls { 0 };
    {
        struct Reporting : orva::MacFriendlyAsyncUpdater
        {
            explicit Reporting (std::atomic<int>& c) : counter (c) {}
            void handleAsyncUpdate() override { ++counter; }
            std::atomic<int>& counter;
        } deleted (deletedCalls);
        deleted.triggerAsyncUpdate();
    }

    runLoop (100);
    EXPECT_EQ (kept.calls, 0);
    EXPECT_EQ (deletedCalls, 0);
}
} // namespace
