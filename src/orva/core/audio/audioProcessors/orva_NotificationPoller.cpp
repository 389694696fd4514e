#include "orva/core/audio/audioProcessors/orva_NotificationPoller.h"

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <algorithm>

namespace orva
{
NotificationPoller& NotificationPoller::get()
{
    // Never deleted: a processor may outlive any static destruction order, and the
    // timer only runs while processors exist.
    static auto* poller = new NotificationPoller();
    return *poller;
}

void NotificationPoller::add (OrvaAudioProcessor* processor)
{
    auto& poller = get();
    const juce::ScopedLock sl (poller.registryLock);
    poller.processors.push_back (processor);

    if (poller.processors.size() == 1)
        poller.startTimer (pollIntervalMs);
}

void NotificationPoller::remove (OrvaAudioProcessor* processor)
{
    auto& poller = get();
    const juce::ScopedLock sl (poller.registryLock);
    auto& list = poller.processors;
    list.erase (std::remove (list.begin(), list.end(), processor), list.end());

    if (list.empty())
        poller.stopTimer();
}

void NotificationPoller::pollNow() { get().poll(); }

void NotificationPoller::timerCallback() { poll(); }

void NotificationPoller::poll()
{
    const juce::ScopedLock sl (registryLock);

    // By index with the size read again: a listener may add or remove processors.
    for (size_t i = 0; i < processors.size(); ++i)
        processors[i]->deliverPendingNotifications();
}
} // namespace orva
