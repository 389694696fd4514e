#pragma once

#include <juce_events/juce_events.h>

#include "orva/utility/orva_RealTimeCriticalSection.h"
#include "orva/utility/orva_VectorSet.h"

namespace orva
{
class Task;

/** The one worker of the background analysis, "TaskManagerThread", at the lowest
    priority so that it never competes with the audio or read-ahead threads.

    Each pass gives every running task one job, in address order, with the lock held for
    the whole job. Tasks started or stopped during a pass join or leave at the start of
    the next one. When no job asked to be called again the worker sleeps, for at most
    10 s, until a task is started or stopped.

    A start never waits for a job: the message thread starts a track's analysis each
    time it delivers a piece, and a job at the lowest priority can take long on a busy
    machine. A start that finds a job running is set aside and applied by the worker
    right after that job (and after the stop the job may have ended in). A stop waits
    for the running job, so that its task can be deleted once it returns.
*/
class TaskManagerThread : public juce::DeletedAtShutdown, private juce::Thread
{
public:
    /** The worker, created and started on the first call; null once it has been deleted
        at shutdown (no second worker is ever made). */
    static TaskManagerThread* getInstance();
    /** The worker when it exists; never creates it. */
    static TaskManagerThread* getInstanceWithoutCreating();

    /** Asks the thread to exit, waits for it without a time limit and frees the sets. */
    ~TaskManagerThread() override;

    /** The longest sleep of an idle worker. */
    static constexpr int idleWaitMs = 10000;

    /** The scheduling niceness the worker runs at on Linux: the lowest time-sharing
        priority. */
    static constexpr int lowestNiceValue = 19;

private:
    friend class Task;

    TaskManagerThread();

    void addTask (Task& task);
    void addTaskLocked (Task& task);
    void removeTask (Task& task);
    void run() override;
    void mergePendingChanges();
    void applyDeferredStarts();

    VectorSet<Task*> running;
    VectorSet<Task*> pendingAdditions;
    VectorSet<Task*> pendingRemovals;
    RealTimeCriticalSection lock;

    // Starts that came while the lock was held; taken after `lock` when both are.
    VectorSet<Task*> deferredStarts;
    juce::CriticalSection deferredLock;

    // The task the worker stops because its job answered false; under `lock`.
    Task* finishedTask = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TaskManagerThread)
};
} // namespace orva
