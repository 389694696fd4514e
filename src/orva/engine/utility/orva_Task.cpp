#include "orva/engine/utility/orva_Task.h"

#include "orva/engine/utility/orva_TaskManagerThread.h"

namespace orva
{
Task::~Task()
{
    stop();
}

void Task::start()
{
    if (auto* worker = TaskManagerThread::getInstance())
        worker->addTask (*this);
}

void Task::stop()
{
    cancel();

    // Never creates the worker: a task that was never started has nothing to leave.
    if (auto* worker = TaskManagerThread::getInstanceWithoutCreating())
        worker->removeTask (*this);
    else
        active.store (false, std::memory_order_release);
}
} // namespace orva
