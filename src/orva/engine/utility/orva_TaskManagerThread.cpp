#include "orva/engine/utility/orva_TaskManagerThread.h"

#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/engine/utility/orva_Task.h"

#if JUCE_LINUX
 #include <sys/resource.h>
 #include <unistd.h>
#endif

namespace orva
{
namespace
{
CreatedOnceInstance<TaskManagerThread>& workerInstance()
{
    static CreatedOnceInstance<TaskManagerThread> instance;
    return instance;
}
} // namespace

TaskManagerThread* TaskManagerThread::getInstance()
{
    return workerInstance().get ([] { return new TaskManagerThread(); });
}

TaskManagerThread* TaskManagerThread::getInstanceWithoutCreating()
{
    return workerInstance().peek();
}

TaskManagerThread::TaskManagerThread() : juce::Thread ("TaskManagerThread")
{
    // The framework's lowest priority (0 on the old 0 to 10 scale).
    startThread (juce::Thread::Priority::background);
}

TaskManagerThread::~TaskManagerThread()
{
    stopThread (-1);
    workerInstance().forget (this);

    const RealTimeCriticalSection::ScopedLockType sl (lock);

    // The tasks left on the worker will never run again. A task awaiting removal may
    // already be deleted, so only the others are marked.
    for (auto* task : running)
        if (! pendingRemovals.contains (task))
            task->active.store (false, std::memory_order_release);
    for (auto* task : pendingAdditions)
        task->active.store (false, std::memory_order_release);

    const juce::ScopedLock dl (deferredLock);

    for (auto* task : deferredStarts)
        task->active.store (false, std::memory_order_release);

    running.clear();
    pendingAdditions.clear();
    pendingRemovals.clear();
    deferredStarts.clear();
}

void TaskManagerThread::addTask (Task& task)
{
    if (lock.tryEnter())
    {
        addTaskLocked (task);
        lock.exit();
        return;
    }

    // Marked active at once; the worker applies the start after the job it is running,
    // so a job that ends (and stops its task) meanwhile cannot leave it stopped.
    {
        const juce::ScopedLock dl (deferredLock);
        task.active.store (true, std::memory_order_release);
        deferredStarts.insertIfNotContained (&task);
    }

    notify();
}

void TaskManagerThread::applyDeferredStarts()
{
    const juce::ScopedLock dl (deferredLock);

    for (auto* task : deferredStarts)
        addTaskLocked (*task);

    deferredStarts.clear();
}

void TaskManagerThread::addTaskLocked (Task& task)
{
    // The flag changes under the lock, so a job that ends (and stops its task) while
    // this call waits for the lock cannot leave the task running but marked inactive.
    task.active.store (true, std::memory_order_release);

    if (! pendingRemovals.removeIfContained (&task))
        if (! running.contains (&task))
            pendingAdditions.insertIfNotContained (&task);

    notify();
}

void TaskManagerThread::removeTask (Task& task)
{
    const RealTimeCriticalSection::ScopedLockType sl (lock);

    pendingAdditions.removeIfContained (&task);

    {
        // With a start set aside by another thread, whichever comes last decides the flag;
        // one set aside during the job that ended in this stop comes after it.
        const juce::ScopedLock dl (deferredLock);

        if (&task != finishedTask)
            deferredStarts.removeIfContained (&task);

        task.active.store (false, std::memory_order_release);
    }

    if (running.contains (&task))
        pendingRemovals.insertIfNotContained (&task);

    notify();
}

void TaskManagerThread::mergePendingChanges()
{
    const RealTimeCriticalSection::ScopedLockType sl (lock);
    applyDeferredStarts();

    for (auto* task : pendingAdditions)
        running.insert (task);
    pendingAdditions.clear();

    for (auto* task : pendingRemovals)
        running.removeIfContained (task);
    pendingRemovals.clear();
}

void TaskManagerThread::run()
{
   #if JUCE_LINUX
    // The framework takes the priority but leaves Linux threads at the default: the
    // lowest time-sharing priority is set here. (The idle class would let a busy desktop
    // starve the analysis altogether.)
    setpriority (PRIO_PROCESS, static_cast<id_t> (gettid()), lowestNiceValue);
   #endif

    while (! threadShouldExit())
    {
        mergePendingChanges();

        bool didWork = false;

        for (int i = 0; i < running.size(); ++i)
        {
            if (threadShouldExit())
                return;

            const RealTimeCriticalSection::ScopedLockType sl (lock);
            Task* task = running[i];

            if (pendingRemovals.contains (task))
                continue;

            if (task->executeNextJob())
                didWork = true;
            else
            {
                finishedTask = task;
                task->stop(); // the lock is recursive; queues the task for removal
                finishedTask = nullptr;
            }

            // A start that came during the job follows it, and the stop it may have ended in.
            applyDeferredStarts();
        }

        if (! didWork)
            wait (idleWaitMs);
    }
}
} // namespace orva
