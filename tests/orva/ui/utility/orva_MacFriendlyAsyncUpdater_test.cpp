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
TEST (MacFriendlyAsyncUpdater, ThreeQuickRequestsGiveOneCallOneTimerPeriodLater)
{
    struct Timing : orva::MacFriendlyAsyncUpdater
    {
        void handleAsyncUpdate() override
        {
            ++calls;
            calledAt = juce::Time::getMillisecondCounterHiRes();
        }
        int calls = 0;
        double calledAt = 0.0;
    } updater;

    // The first timer start makes the framework's timer thread, and a loaded machine may
    // stall: the burst is tried again until it fits in 2 ms.
    double start = 0.0, burst = 1.0e9;
    for (int attempt = 0; attempt < 20 && burst >= 2.0; ++attempt)
    {
        updater.cancelPendingUpdate();
        start = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < 3; ++i)
            updater.triggerAsyncUpdate();
        burst = juce::Time::getMillisecondCounterHiRes() - start;
    }
    ASSERT_LT (burst, 2.0);
    EXPECT_EQ (updater.calls, 0);

    runLoop (100);
    EXPECT_EQ (updater.calls, 1);
    // One 10 ms period at most, stretched a little by a loaded machine. The framework's timer
    // thread takes the time it slept before the timer started off the first countdown, so the
    // call may come well before 10 ms; it still comes after the burst, from the loop.
    EXPECT_GT (updater.calledAt - start, burst);
    EXPECT_LT (updater.calledAt - start, 60.0);
}

TEST (MacFriendlyAsyncUpdater, HandleUpdateNowDeliversAWaitingRequestAtOnceAndOnlyThen)
{
    CountingUpdater updater;
    updater.handleUpdateNowIfNeeded();
    EXPECT_EQ (updater.calls, 0) << "nothing waits";

    updater.triggerAsyncUpdate();
    updater.handleUpdateNowIfNeeded();
    EXPECT_EQ (updater.calls, 1) << "delivered on the calling thread";
    EXPECT_FALSE (updater.isUpdatePending());

    runLoop (60);
    EXPECT_EQ (updater.calls, 1) << "the timer was stopped: no second call";

    updater.triggerAsyncUpdate();
    updater.cancelPendingUpdate();
    updater.handleUpdateNowIfNeeded();
    runLoop (60);
    EXPECT_EQ (updater.calls, 1) << "a cancelled request is gone";

    updater.triggerAsyncUpdate();
    runLoop (100);
    EXPECT_EQ (updater.calls, 2) << "a later request is delivered normally";
}

TEST (MacFriendlyAsyncUpdater, ARequestDuringTheCallGivesASecondCall)
{
    struct Rerequesting : orva::MacFriendlyAsyncUpdater
    {
        void handleAsyncUpdate() override
        {
            if (++calls == 1)
                triggerAsyncUpdate();
        }
        int calls = 0;
    };

    Rerequesting byTimer;
    byTimer.triggerAsyncUpdate();
    runLoop (150);
    EXPECT_EQ (byTimer.calls, 2);

    Rerequesting byHand;
    byHand.triggerAsyncUpdate();
    byHand.handleUpdateNowIfNeeded();
    EXPECT_EQ (byHand.calls, 1);
    EXPECT_TRUE (byHand.isUpdatePending());
    runLoop (150);
    EXPECT_EQ (byHand.calls, 2);
}
} // namespace
