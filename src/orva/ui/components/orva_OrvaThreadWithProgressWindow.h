#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_ProgressAlertWindow.h"

namespace orva
{
/** A long task on a worker thread ("Orva Progress Window") behind a modal progress
    window of 400 x 150, polled every 100 ms for the task's progress and status.

    A cancel asks the task to stop as soon as the window takes it: the worker is never
    killed, and the message thread goes on dispatching (the window still showing) until
    the task has finished its current item and returned. A task that needs the message
    thread hands its change over (`MessageThreadCall::run (change)`, which takes the
    calling thread as its exit check) so that a cancel ends that wait at once.
*/
class OrvaThreadWithProgressWindow : public juce::Thread,
                                     private juce::Timer
{
public:
    OrvaThreadWithProgressWindow (const juce::String& title, bool hasCancelButton, int threadStopTimeoutMs);
    ~OrvaThreadWithProgressWindow() override;

    /** Runs the task behind the modal window (message thread); true when the task ended
        by itself, false when the user cancelled. Priority on the 0 to 10 scale. */
    bool runThread (int priority);

    /** Callable from the worker. */
    void setProgress (double newProgress);
    void setStatusMessage (const juce::String& newStatus);

    int getThreadStopTimeout() const noexcept { return threadStopTimeout; }

protected:
    void timerCallback() override;

private:
    int runWindowModally();

    // Copies what the worker set into the window (message thread).
    void showWorkerState();

    // Read by the window's progress bar on the message thread only; the worker's value
    // is handed over in `workerProgress` under the lock.
    double progress = 0.0;
    ProgressAlertWindow window;
    juce::String statusMessage;
    double workerProgress = 0.0;
    int threadStopTimeout;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (OrvaThreadWithProgressWindow)
};
} // namespace orva
