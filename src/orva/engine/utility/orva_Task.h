#pragma once

#include <atomic>

namespace orva
{
class TaskManagerThread;

/** A unit of background work run in small jobs on the shared "TaskManagerThread".

    The worker calls executeNextJob() once per pass for as long as it answers true. A job
    that has nothing to do answers false and the worker stops the task; the producer of
    its input calls start() every time new input arrives (not only when isActive() is
    false), so the task is back on the worker before its input is left waiting. Answering
    true while only waiting for input would keep the worker busy on a core for nothing.
*/
class Task
{
public:
    Task() = default;
    /** Stops the task. A derived task that its worker could still be running must call
        stop() in its own destructor first, before its members go away. */
    virtual ~Task();

    /** Asks the task to abandon its current work. Called by stop() before the task is
        taken off the worker, without the worker's lock, so it may run while the task's
        own job runs. The base does nothing. */
    virtual void cancel() {}

    /** One small piece of work, on the worker with the worker's lock held. true: call
        again in the next pass; false: finished for now, the worker stops the task.
        A job must not wait for the message thread or for anything that waits for the
        worker. */
    virtual bool executeNextJob() = 0;

    /** Puts the task on the worker (created on first use) and wakes it. Safe to call at
        any time and from any thread; a running task stays running. Does nothing once the
        worker has been deleted at shutdown. */
    void start();

    /** Cancels, then takes the task off the worker. Returns only once no job of this
        task runs, and no job of it follows until it is started again. */
    void stop();

    bool isActive() const noexcept { return active.load (std::memory_order_acquire); }

private:
    friend class TaskManagerThread;
    std::atomic<bool> active { false };

    Task (const Task&) = delete;
    Task& operator= (const Task&) = delete;
};
} // namespace orva
