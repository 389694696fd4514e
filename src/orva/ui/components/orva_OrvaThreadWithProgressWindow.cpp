#include "orva/ui/components/orva_OrvaThreadWithProgressWindow.h"

#include "recording/rec_ThreadPriority.h"
#include "trace/trace_Trace.h"

namespace orva
{
OrvaThreadWithProgressWindow::OrvaThreadWithProgressWindow (const juce::String& title, bool hasCancelButton, int threadStopTimeoutMs)
    : juce::Thread ("Orva Progress Window"),
      window (title, {}, juce::AlertWindow::NoIcon, progress, hasCancelButton),
      threadStopTimeout (threadStopTimeoutMs)
{
    window.setSize (400, 150);

    // The modal loop dispatches on for a while after a cancel before runThread returns;
    // told only then, a task waiting for the message thread would be served and go on.
    window.onButtonExit = [this] (int result) {
        if (result != 0)
            signalThreadShouldExit();
    };
}

OrvaThreadWithProgressWindow::~OrvaThreadWithProgressWindow()
{
    stopTimer();

    // Killing a job could leave the collection's lock held or a tag file half saved:
    // ask, then wait for the task to return.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

bool OrvaThreadWithProgressWindow::runThread (int priority)
{
    startThread (rec::threadPriorityForLevel (priority));
    startTimer (100);
    showWorkerState();

    const int result = runWindowModally();
    bool warned = false;
    const auto cancelTime = juce::Time::getMillisecondCounter();

    if (result != 0)
    {
        signalThreadShouldExit();

        // The window stays up and the message thread keeps serving (a task may be
        // waiting for it to make a change) until the current item is finished; the
        // poll ends this loop once the worker has returned.
        while (isThreadRunning())
        {
            runWindowModally();

            if (! warned && juce::Time::getMillisecondCounter() - cancelTime > (juce::uint32) threadStopTimeout)
            {
                warned = true;
                trace::traceWarning ("A cancelled job outlived its stop time-out; still waiting for it", TRACE_LOCATION);
            }
        }
    }

    stopTimer();
    waitForThreadToExit (-1);
    window.setVisible (false);
    return result == 0;
}

int OrvaThreadWithProgressWindow::runWindowModally()
{
    // Only a window on the desktop can take the keyboard focus (without a screen it
    // lays out and paints all the same).
    window.enterModalState (window.isOnDesktop());
    return window.runModalLoop();
}

void OrvaThreadWithProgressWindow::setProgress (double newProgress)
{
    const juce::ScopedLock sl (lock);
    workerProgress = newProgress;
}

void OrvaThreadWithProgressWindow::setStatusMessage (const juce::String& newStatus)
{
    const juce::ScopedLock sl (lock);
    statusMessage = newStatus;
}

void OrvaThreadWithProgressWindow::showWorkerState()
{
    const juce::ScopedLock sl (lock);
    progress = workerProgress;
    window.setMessage (statusMessage);
}

void OrvaThreadWithProgressWindow::timerCallback()
{
    showWorkerState();

    if (! isThreadRunning())
    {
        window.exitModalState (0);
        window.setVisible (false);
    }
}
} // namespace orva
