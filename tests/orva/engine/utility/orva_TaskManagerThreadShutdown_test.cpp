#include <gtest/gtest.h>

#include "orva/engine/utility/orva_Task.h"
#include "orva/engine/utility/orva_TaskManagerThread.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace
{
using namespace orva;

class BusyTask : public Task
{
public:
    ~BusyTask() override { stop(); }
    bool executeNextJob() override
    {
        ++calls;
        return true;
    }
    std::atomic<int> calls { 0 };
};

// Shutdown deletes the worker once for the process, so this file holds one test.
TEST (TaskManagerThread, ShutdownEndsTheWorkerForGood)
{
    BusyTask task;
    task.start();
    while (task.calls < 10)
        juce::Thread::sleep (1);

    juce::DeletedAtShutdown::deleteAll(); // what the framework does at shutdown

    const int callsAtShutdown = task.calls;
    EXPECT_EQ (TaskManagerThread::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (TaskManagerThread::getInstance(), nullptr) << "no second worker";

    task.start();
    juce::Thread::sleep (50);
    EXPECT_EQ (task.calls, callsAtShutdown);
    EXPECT_FALSE (task.isActive());
    task.stop();
}
} // namespace
