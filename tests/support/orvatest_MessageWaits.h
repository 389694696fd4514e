#pragma once
// Waiting on the message thread for what a test needs to have happened, not for a time:
// a busy machine can delay any message, so a fixed pause lets a check read too early.

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace orvatest
{
/** Runs the message loop until the condition holds; false once the deadline, which only a
    hang misses, has passed. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

/** Delivers everything posted to the message thread so far, and (with more rounds) what
    that posts in turn: messages run in the order they were posted, so a round ends when
    a marker posted behind the queue has run. False only after a hang. */
inline bool deliverPosted (int rounds = 1)
{
    for (int i = 0; i < rounds; ++i)
    {
        auto arrived = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([arrived] { *arrived = true; });
        if (! pumpUntil ([arrived] { return *arrived; }))
            return false;
    }
    return true;
}
} // namespace orvatest
