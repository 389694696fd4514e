#include "orva/utility/orva_MessageThreadCall.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace orva
{
namespace
{
// Shared by the waiting worker and the posted message; either may go first.
struct PendingCall : juce::Thread::Listener
{
    enum class Phase { waiting, running, done, givenUp };

    PendingCall (juce::Thread* thread, const std::function<void()>& changeToRun)
        : exitCheck (thread), change (&changeToRun)
    {
    }

    // Called on whichever thread asks the worker to exit: wakes the worker's wait.
    void exitSignalSent() override
    {
        const std::lock_guard<std::mutex> sl (mutex);
        changed.notify_all();
    }

    bool exitRequested() const { return exitCheck != nullptr && exitCheck->threadShouldExit(); }

    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::waiting;
    // Both point into the worker's frame: read only while the phase is waiting or
    // running, when the worker is still inside run().
    juce::Thread* const exitCheck;
    const std::function<void()>* const change;
};

void runOnMessageThread (PendingCall& call)
{
    std::unique_lock<std::mutex> sl (call.mutex);

    if (call.phase != PendingCall::Phase::waiting)
        return; // the worker gave up and may be gone

    if (call.exitRequested())
    {
        call.phase = PendingCall::Phase::givenUp;
        call.changed.notify_all();
        return;
    }

    call.phase = PendingCall::Phase::running;
    sl.unlock();
    (*call.change)();
    sl.lock();
    call.phase = PendingCall::Phase::done;
    call.changed.notify_all();
}
} // namespace

bool MessageThreadCall::run (const std::function<void()>& change)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        change();
        return true;
    }

    auto* const exitCheck = juce::Thread::getCurrentThread();

    if (exitCheck != nullptr && exitCheck->threadShouldExit())
        return false;

    auto call = std::make_shared<PendingCall> (exitCheck, change);

    if (exitCheck != nullptr)
        exitCheck->addListener (call.get());

    const bool posted = juce::MessageManager::callAsync ([call] { runOnMessageThread (*call); });

    bool ran = false;
    {
        std::unique_lock<std::mutex> sl (call->mutex);

        if (posted)
            call->changed.wait (sl, [&] { return call->phase != PendingCall::Phase::waiting || call->exitRequested(); });

        if (call->phase == PendingCall::Phase::waiting)
            call->phase = PendingCall::Phase::givenUp;

        // A change already under way reads the worker's data: it is waited for.
        call->changed.wait (sl, [&] { return call->phase != PendingCall::Phase::running; });
        ran = call->phase == PendingCall::Phase::done;
    }

    if (exitCheck != nullptr)
        exitCheck->removeListener (call.get());

    return ran;
}
} // namespace orva
