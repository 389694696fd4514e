#include "orva/utility/orva_MessageThreadCall.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <random>

namespace
{
using orva::MessageThreadCall;

// A juce::Thread running a body once; the test's main thread is the message thread.
struct Worker : juce::Thread
{
    explicit Worker (std::function<void (Worker&)> bodyToRun) : juce::Thread ("call worker"), body (std::move (bodyToRun)) {}
    ~Worker() override { stopThread (5000); }
    void run() override
    {
        body (*this);
        finished = true;
    }
    std::function<void (Worker&)> body;
    std::atomic<bool> finished { false };
};

void pumpUntil (const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

TEST (MessageThreadCall, TheChangeRunsOnTheMessageThreadAndTheWorkerWaitsForIt)
{
    std::atomic<bool> ranOnMessageThread { false }, changeDone { false }, doneWhenReturned { false }, result { false };

    Worker worker ([&] (Worker& self) {
        result = MessageThreadCall::run ([&] {
            ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            juce::Thread::sleep (20); // the worker must not return meanwhile
            changeDone = true;
        });
        doneWhenReturned = changeDone.load();
    });
    worker.startThread();
    pumpUntil ([&] { return worker.finished.load(); });

    ASSERT_TRUE (worker.finished);
    EXPECT_TRUE (result);
    EXPECT_TRUE (ranOnMessageThread);
    EXPECT_TRUE (doneWhenReturned);

    // On the message thread itself it runs at once.
    bool direct = false;
    EXPECT_TRUE (MessageThreadCall::run ([&] { direct = true; }));
    EXPECT_TRUE (direct);
}

// The message thread is busy (not dispatching) when the cancel comes: the worker
// returns at once, and the call it left queued never runs, nor touches the worker's
// frame, which is gone by the time the message thread dispatches again.
TEST (MessageThreadCall, ACancelWhileWaitingEndsTheWaitAndTheChangeNeverRuns)
{
    std::atomic<int> runs { 0 };
    std::atomic<bool> waiting { false }, result { true };

    Worker worker ([&] (Worker& self) {
        int local = 0;
        waiting = true;
        result = MessageThreadCall::run ([&] { ++local; ++runs; });
    });
    worker.startThread();

    while (! waiting)
        juce::Thread::sleep (1);
    juce::Thread::sleep (50); // the call is queued; nobody dispatches

    // The exit request wakes the wait itself: a worker left waiting for a dispatch that
    // never comes misses this deadline.
    worker.signalThreadShouldExit();
    ASSERT_TRUE (worker.waitForThreadToExit (2000));
    EXPECT_FALSE (result);

    // Messages are dispatched in the order they were posted: once this one has run, so
    // has the call the worker left queued.
    std::atomic<bool> after { false };
    juce::MessageManager::callAsync ([&] { after = true; });
    pumpUntil ([&] { return after.load(); });
    ASSERT_TRUE (after);
    EXPECT_EQ (runs, 0);
}

// A cancel that comes while the change is under way on the message thread waits for
// the change (it reads the worker's data) and reports that it ran.
TEST (MessageThreadCall, ACancelDuringTheChangeWaitsForItToFinish)
{
    std::atomic<bool> finishedChange { false }, finishedWhenReturned { false }, result { false };
    Worker* workerSeen = nullptr;

    Worker worker ([&] (Worker& self) {
        result = MessageThreadCall::run ([&] {
            workerSeen->signalThreadShouldExit();
            juce::Thread::sleep (50);
            finishedChange = true;
        });
        finishedWhenReturned = finishedChange.load();
    });
    workerSeen = &worker;
    worker.startThread();
    pumpUntil ([&] { return worker.finished.load(); });

    ASSERT_TRUE (worker.finished);
    EXPECT_TRUE (result);
    EXPECT_TRUE (finishedWhenReturned);
}

// Cancels landing at every moment around the message thread taking the call: each call
// either ran once and said so, or never ran and said so. Run under ThreadSanitizer too.
TEST (MessageThreadCall, CancelsRacingTheMessageThreadNeverLoseOrDoubleAChange)
{
    std::mt19937 random (7);

    for (int round = 0; round < 600; ++round)
    {
        std::atomic<int> runs { 0 }, reported { 0 }, calls { 0 };

        Worker worker ([&] (Worker& self) {
            while (! self.threadShouldExit())
            {
                int value = 0;
                ++calls;
                if (MessageThreadCall::run ([&] { ++value; ++runs; }))
                    ++reported;
                EXPECT_LE (value, 1);
            }
        });
        worker.startThread();

        const auto stopAfterUs = (int) (random() % 3000);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while ((juce::Time::getMillisecondCounterHiRes() - start) * 1000.0 < stopAfterUs)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

        worker.signalThreadShouldExit();
        // Dispatching on while the worker leaves, so the cancel meets the grant too.
        pumpUntil ([&] { return worker.finished.load(); });
        ASSERT_TRUE (worker.waitForThreadToExit (2000)) << "round " << round;
        pump (1);

        EXPECT_EQ (runs.load(), reported.load()) << "round " << round;
        EXPECT_LE (reported.load(), calls.load());
    }
}
} // namespace
