#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orva
{
/** Runs a change on the message thread for a worker, which waits for it: what the
    worker would otherwise do holding the message-thread lock.

    The wait ends as soon as the calling thread (`juce::Thread::getCurrentThread()`;
    a thread not made by JUCE has none and waits to the end) is asked to exit, and the change is then given up for good: the message thread runs it
    only if it takes the call before that request. Unlike `juce::MessageManagerLock`
    taken for a thread, whose cancel can meet the grant and leave the message thread
    signalling a lock the worker has already destroyed, nothing of the worker's is
    touched once the worker has returned.

    On the message thread, or with no message manager, the change runs at once. The
    change must not wait for the calling worker. Not for the audio thread. */
class MessageThreadCall
{
public:
    /** True when the change ran. */
    static bool run (const std::function<void()>& change);
};
} // namespace orva
