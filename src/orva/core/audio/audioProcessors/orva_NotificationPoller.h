#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace orva
{
class OrvaAudioProcessor;

/** The message thread's side of the processors' deferred notifications: every 10 ms a
    timer asks each living processor to deliver what other threads (the audio thread
    above all) marked as changed since the last poll.

    Processors register at construction and leave at destruction, on any thread but
    the audio thread; the registry's lock is taken there and by the poll only. Until
    the frame scheduler takes this over, the 10 ms timer is the one poll.
*/
class NotificationPoller : private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 10;

    static void add (OrvaAudioProcessor* processor);
    static void remove (OrvaAudioProcessor* processor);

    /** Message thread: delivers every pending notification now. */
    static void pollNow();

private:
    NotificationPoller() = default;
    static NotificationPoller& get();

    void timerCallback() override;
    void poll();

    juce::CriticalSection registryLock;
    std::vector<OrvaAudioProcessor*> processors;

    JUCE_DECLARE_NON_COPYABLE (NotificationPoller)
};
} // namespace orva
