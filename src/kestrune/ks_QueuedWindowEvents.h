#pragma once

#include <juce_events/juce_events.h>

namespace kestrune
{
/** Hands on the window-system events that were read from the display but never handed
    on. JUCE 7's Linux message loop dispatches X events only when the display's socket
    becomes readable; a round trip made outside that dispatch (the framework's own focus
    and pointer checks make them from timers) reads every event that came meanwhile into
    Xlib's queue, and they wait there, unseen, until some later event arrives. Typed
    right after the window took the focus, a key was dead until the pointer moved.
    Message thread; a no-op without a display. */
class QueuedWindowEvents : private juce::Timer
{
public:
    /** How often the display's queue is looked at: a key waits no longer than this. */
    static constexpr int intervalMilliseconds = 10;

    QueuedWindowEvents();
    ~QueuedWindowEvents() override;

    /** Hands the events already in the display's queue to the framework; false when there
        were none (no syscall then: only the queue in memory is looked at). */
    static bool dispatchQueuedEvents();

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (QueuedWindowEvents)
};
} // namespace kestrune
