/*
 * Exercises an updater that gathers requests from any thread into one later call on the message
 * thread. Tests trigger it, pump the message loop in short slices until a condition holds, then
 * pump a little longer to catch calls that should not come. Nothing is delivered unless the loop
 * runs or a waiting request is handled by hand, so the tests themselves must run on the message
 * thread. They count calls or record events instead of measuring delays, which keeps them
 * independent of machine speed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "orva/ui/utility/orva_MacFriendlyAsyncUpdater.h"

namespace
{
struct CountingUpdater : orva::MacFriendlyAsyncUpdater
{
    void handleAsyncUpdate() override
    {
        // Holds for calls from the loop and for those made by hand, so it also checks the thread
        // that the tests run on.
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ++calls;
    }

    std::atomic<int> calls { 0 };
};

void runLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Runs the loop until the condition holds; false after 10 s, which only a hang takes
    (a call is due within one 10 ms period). */
bool runLoopUntil (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    // The condition is tested before the deadline, so one that already holds returns true without
    // running the loop.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        runLoop (1);
    }
    return true;
}

TEST (MacFriendlyAsyncUpdater, RequestsBeforeTheCallBecomeOneCallOnTheMessageThread)
{
    CountingUpdater updater;
    for (int i = 0; i < 50; ++i)
        updater.triggerAsyncUpdate();

    EXPECT_TRUE (updater.isUpdatePending());
    EXPECT_EQ (updater.calls, 0) << "never called synchronously";
    ASSERT_TRUE (runLoopUntil ([&] { return updater.calls > 0; }));
    EXPECT_FALSE (updater.isUpdatePending());

    // Fifty milliseconds cover several timer periods, enough for a timer left running to show
    // itself by a second call.
    runLoop (50);
    EXPECT_EQ (updater.calls, 1) << "no request, no call";

    updater.triggerAsyncUpdate();
    ASSERT_TRUE (runLoopUntil ([&] { return updater.calls > 1; }));
    runLoop (50);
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

    // A timer restarted by each request would never fire while they keep coming.
    const bool called = runLoopUntil ([&] { return updater.calls >= 5; });
    // The worker is stopped and joined before the assertion, because ASSERT_TRUE returns on
    // failure and destroying a thread that is still joinable would end the program.
    stop = true;
    worker.join();
    ASSERT_TRUE (called) << "requests every millisecond postponed the call";

    // The worker's last request may still be waiting, so it is delivered before the count is
    // taken.
    ASSERT_TRUE (runLoopUntil ([&] { return ! updater.isUpdatePending(); }));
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

    // The counter lives outside the block, since it is read after the updater with its pending
    // request has been destroyed.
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

TEST (MacFriendlyAsyncUpdater, ThreeQuickRequestsGiveOneCallFromTheLoopAfterTheLast)
{
    struct Recording : orva::MacFriendlyAsyncUpdater
    {
        void handleAsyncUpdate() override { events.push_back ("call"); }
        std::vector<std::string> events;
    } updater;

    // The first request starts the framework's timer thread; however long that takes,
    // the call comes from the loop, once, after all three.
    for (int i = 0; i < 3; ++i)
    {
        updater.triggerAsyncUpdate();
        // Recorded after the trigger, so a call made from inside the trigger would appear before
        // its request and break the expected order.
        updater.events.push_back ("request");
    }
    updater.events.push_back ("loop");

    ASSERT_TRUE (runLoopUntil ([&] { return updater.events.back() == "call"; }));
    runLoop (50);
    EXPECT_EQ (updater.events, (std::vector<std::string> { "request", "request", "request", "loop", "call" }));
    EXPECT_FALSE (updater.isUpdatePending());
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
    // The CountingUpdater would count a timer call for the request already delivered by hand, so
    // the number must stay at 1.
    EXPECT_EQ (updater.calls, 1) << "the timer was stopped: no second call";

    updater.triggerAsyncUpdate();
    updater.cancelPendingUpdate();
    updater.handleUpdateNowIfNeeded();
    runLoop (60);
    EXPECT_EQ (updater.calls, 1) << "a cancelled request is gone";

    updater.triggerAsyncUpdate();
    EXPECT_TRUE (runLoopUntil ([&] { return updater.calls == 2; })) << "a later request is delivered normally";
}

TEST (MacFriendlyAsyncUpdater, ARequestDuringTheCallGivesASecondCall)
{
    struct Rerequesting : orva::MacFriendlyAsyncUpdater
    {
        void handleAsyncUpdate() override
        {
            // Only the first call asks again, which makes exactly two calls the right result and
            // keeps the loop from going on without end.
            if (++calls == 1)
                triggerAsyncUpdate();
        }
        int calls = 0;
    };

    Rerequesting byTimer;
    byTimer.triggerAsyncUpdate();
    ASSERT_TRUE (runLoopUntil ([&] { return byTimer.calls >= 2; }));
    runLoop (50);
    EXPECT_EQ (byTimer.calls, 2);

    Rerequesting byHand;
    byHand.triggerAsyncUpdate();
    byHand.handleUpdateNowIfNeeded();
    EXPECT_EQ (byHand.calls, 1);
    // The request made inside the call is still waiting: delivery by hand must neither recurse
    // into a second call nor clear the new request when it finishes.
    EXPECT_TRUE (byHand.isUpdatePending());
    ASSERT_TRUE (runLoopUntil ([&] { return byHand.calls >= 2; }));
    runLoop (50);
    EXPECT_EQ (byHand.calls, 2);
}
} // namespace
