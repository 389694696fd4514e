#include <gtest/gtest.h>

#include "orva/engine/utility/orva_Task.h"
#include "orva/engine/utility/orva_TaskManagerThread.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
using namespace orva;

bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

/** A task whose job runs a given function and counts its calls. */
class FunctionTask : public Task
{
public:
    explicit FunctionTask (std::function<bool()> jobToRun = [] { return true; }) : job (std::move (jobToRun)) {}
    ~FunctionTask() override { stop(); }

    bool executeNextJob() override
    {
        ++calls;
        return job();
    }

    std::function<bool()> job;
    std::atomic<int> calls { 0 };
};

/** Consumes items that another thread produces; has nothing to do when none waits. */
class ConsumerTask : public Task
{
public:
    ~ConsumerTask() override { stop(); }

    void produce (int item)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            items.push_back (item);
        }
        start(); // every arrival, so a job that just found the queue empty cannot strand it
    }

    bool executeNextJob() override
    {
        ++calls;
        const std::lock_guard<std::mutex> lock (mutex);
        if (items.empty())
            return false;
        sum += items.front();
        items.pop_front();
        ++consumed;
        return true;
    }

    std::atomic<int> calls { 0 };
    std::atomic<int> consumed { 0 };
    std::atomic<long long> sum { 0 };

private:
    std::mutex mutex;
    std::deque<int> items;
};

TEST (TaskManagerThread, RunsOnOneNamedWorkerAtTheLowestPriority)
{
    std::atomic<bool> checked { false };
    std::atomic<bool> named { false };
    std::atomic<bool> lowest { false };

    FunctionTask task ([&]
    {
        auto* thread = juce::Thread::getCurrentThread();
        named = thread != nullptr && thread->getThreadName() == "TaskManagerThread";
        lowest = getpriority (PRIO_PROCESS, static_cast<id_t> (gettid())) == TaskManagerThread::lowestNiceValue;
        checked = true;
        return false;
    });

    task.start();
    ASSERT_TRUE (waitUntil ([&] { return checked.load(); }));
    EXPECT_TRUE (named);
    EXPECT_TRUE (lowest);
    EXPECT_EQ (TaskManagerThread::getInstance(), TaskManagerThread::getInstance());
}

TEST (TaskManagerThread, ATaskThatFinishesIsStoppedAndCanBeStartedAgain)
{
    // The first job waits for the check, so the task cannot finish before it is seen active.
    std::atomic<bool> release { false };
    FunctionTask task ([&]
    {
        waitUntil ([&] { return release.load(); });
        return false;
    });

    task.start();
    EXPECT_TRUE (task.isActive());
    release = true;
    ASSERT_TRUE (waitUntil ([&] { return task.calls == 1 && ! task.isActive(); }));

    juce::Thread::sleep (50);
    EXPECT_EQ (task.calls, 1) << "a finished task is called no more";

    task.start();
    ASSERT_TRUE (waitUntil ([&] { return task.calls == 2 && ! task.isActive(); }));
}

TEST (TaskManagerThread, EveryRunningTaskGetsOneJobPerPass)
{
    std::atomic<int> aCalls { 0 }, bCalls { 0 };
    std::atomic<int> maxLead { 0 };
    std::atomic<bool> go { false };

    // Both wait for the gate, so they run side by side from the same pass on.
    FunctionTask a ([&]
    {
        if (go)
            maxLead = std::max (maxLead.load(), std::abs (++aCalls - bCalls));
        return aCalls < 200;
    });
    FunctionTask b ([&]
    {
        if (go)
            maxLead = std::max (maxLead.load(), std::abs (aCalls - ++bCalls));
        return bCalls < 200;
    });

    a.start();
    b.start();
    ASSERT_TRUE (waitUntil ([&] { return a.calls > 2 && b.calls > 2; }));
    go = true;
    ASSERT_TRUE (waitUntil ([&] { return ! a.isActive() && ! b.isActive(); }));
    EXPECT_EQ (aCalls, 200);
    EXPECT_EQ (bCalls, 200);
    EXPECT_LE (maxLead, 2) << "neither task runs ahead of the other by more than one pass";
}

TEST (TaskManagerThread, StartAndStopBeforeTheNextCycleFollowTheLastCall)
{
    FunctionTask startedAndStopped;
    FunctionTask stoppedAndRestarted;
    std::atomic<int> driverCalls { 0 };

    // The driver changes the other tasks from inside a pass, so both calls surely
    // land before the worker's next cycle.
    FunctionTask driver ([&]
    {
        if (++driverCalls == 1)
        {
            startedAndStopped.start();
            startedAndStopped.stop();
            stoppedAndRestarted.stop();
            stoppedAndRestarted.start();
        }
        return driverCalls < 20;
    });

    stoppedAndRestarted.start();
    ASSERT_TRUE (waitUntil ([&] { return stoppedAndRestarted.calls > 0; }));
    driver.start();
    ASSERT_TRUE (waitUntil ([&] { return ! driver.isActive(); }));

    const int before = stoppedAndRestarted.calls;
    ASSERT_TRUE (waitUntil ([&] { return stoppedAndRestarted.calls > before + 5; }));
    EXPECT_TRUE (stoppedAndRestarted.isActive());
    EXPECT_EQ (startedAndStopped.calls, 0);
    EXPECT_FALSE (startedAndStopped.isActive());
    stoppedAndRestarted.stop();
}

TEST (TaskManagerThread, StopWaitsForTheRunningJobAndNoJobFollows)
{
    juce::WaitableEvent entered;
    std::atomic<bool> jobEnded { false };
    std::atomic<int> jobsAfterStop { 0 };
    std::atomic<bool> stopped { false };

    FunctionTask task ([&]
    {
        if (stopped)
            ++jobsAfterStop;
        entered.signal();
        juce::Thread::sleep (100);
        jobEnded = true;
        return true;
    });

    task.start();
    ASSERT_TRUE (entered.wait (5000));
    jobEnded = false;
    task.stop();
    EXPECT_TRUE (jobEnded) << "stop() returned while the job still ran";
    stopped = true;

    juce::Thread::sleep (150);
    EXPECT_EQ (jobsAfterStop, 0);
    EXPECT_FALSE (task.isActive());
}

TEST (TaskManagerThread, AStartWhileAJobRunsReturnsAtOnceAndFollowsTheJobAndTheStopItEndedIn)
{
    std::atomic<bool> inJob { false }, release { false };
    FunctionTask busy ([&]
    {
        inJob = true;
        waitUntil ([&] { return release.load(); }, 30000);
        return false;
    });
    FunctionTask other ([] { return false; });

    busy.start();
    ASSERT_TRUE (waitUntil ([&] { return inJob.load(); }));

    // The message thread starts analyses while it delivers their pieces.
    std::atomic<bool> returned { false };
    std::thread starter ([&]
                         {
                             other.start();
                             busy.start();
                             returned = true;
                         });
    const bool startedAtOnce = waitUntil ([&] { return returned.load(); }, 10000);
    EXPECT_TRUE (startedAtOnce) << "a start waited for the running job";
    EXPECT_TRUE (other.isActive());
    EXPECT_TRUE (busy.isActive());
    EXPECT_EQ (other.calls, 0);

    release = true;
    starter.join();

    // The job answered false and its task was stopped; the start made meanwhile puts it back.
    EXPECT_TRUE (waitUntil ([&] { return busy.calls == 2 && other.calls == 1 && ! busy.isActive() && ! other.isActive(); }));
}

TEST (TaskManagerThread, DeletingATaskStopsIt)
{
    std::atomic<int> calls { 0 };
    {
        FunctionTask task ([&] { ++calls; return true; });
        task.start();
        ASSERT_TRUE (waitUntil ([&] { return calls > 3; }));
    }
    const int atDeletion = calls;
    juce::Thread::sleep (50);
    EXPECT_EQ (calls, atDeletion);
}

TEST (TaskManagerThread, IdlesWhenNoTaskHasWorkAndWakesAtOnceOnStart)
{
    ConsumerTask consumer;
    consumer.start();
    ASSERT_TRUE (waitUntil ([&] { return ! consumer.isActive(); }));

    // The worker's own CPU clock, taken from inside one of its jobs.
    std::atomic<bool> clockTaken { false };
    clockid_t workerClock {};
    FunctionTask clockProbe ([&]
    {
        clockTaken = pthread_getcpuclockid (pthread_self(), &workerClock) == 0;
        return false;
    });
    clockProbe.start();
    ASSERT_TRUE (waitUntil ([&] { return ! clockProbe.isActive(); }));
    ASSERT_TRUE (clockTaken);

    const auto cpuMs = [&workerClock]
    {
        timespec t {};
        clock_gettime (workerClock, &t);
        return static_cast<double> (t.tv_sec) * 1000.0 + static_cast<double> (t.tv_nsec) / 1.0e6;
    };

    const int callsWhenIdle = consumer.calls;
    const double cpuBefore = cpuMs();
    juce::Thread::sleep (300);
    EXPECT_LT (cpuMs() - cpuBefore, 5.0) << "the idle worker sleeps rather than spins";
    EXPECT_EQ (consumer.calls, callsWhenIdle) << "nothing runs while nothing waits";

    // Half the idle wait: only a worker that waits out its wait instead of waking on
    // start() (or a hang) misses it.
    consumer.produce (5);
    EXPECT_TRUE (waitUntil ([&] { return consumer.consumed == 1; }, orva::TaskManagerThread::idleWaitMs / 2))
        << "the idle worker wakes on start()";
}

// Items arrive from another thread at random moments, often while the consumer's job
// has just found the queue empty: none may be left waiting, and the worker must not
// spin between arrivals.
TEST (TaskManagerThread, AConsumerFedFromAnotherThreadMissesNothingAndStaysIdleBetween)
{
    ConsumerTask consumer;
    constexpr int numItems = 2000;
    long long expectedSum = 0;

    juce::Random random (42);
    for (int i = 1; i <= numItems; ++i)
    {
        consumer.produce (i);
        expectedSum += i;
        if (random.nextInt (50) == 0)
            juce::Thread::sleep (random.nextInt (3));
    }

    ASSERT_TRUE (waitUntil ([&] { return consumer.consumed == numItems; }));
    EXPECT_EQ (consumer.sum, expectedSum);
    ASSERT_TRUE (waitUntil ([&] { return ! consumer.isActive(); }));

    const int calls = consumer.calls;
    juce::Thread::sleep (200);
    EXPECT_EQ (consumer.calls, calls);
    EXPECT_LE (consumer.calls, 2 * numItems + 10) << "about one empty look per arrival at most";
}
} // namespace
