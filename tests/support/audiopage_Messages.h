#pragma once
// Message-loop helpers of the audio page's tests: the device manager's change broadcast and
// the buffer-size slider's notification arrive as messages, each of which may post the next.

#include <juce_events/juce_events.h>

#include <memory>

namespace audiopagetest
{
/** Runs the loop until the condition holds; false once a deadline only a hang misses has passed. */
template <typename Condition>
bool runUntil (Condition&& condition, int timeoutMs = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Dispatches everything posted so far, and what that posts, a few rounds deep: each
    round ends when a marker posted behind the queue has run. */
inline bool settle (int rounds = 6)
{
    for (int i = 0; i < rounds; ++i)
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        if (! runUntil ([done] { return *done; }))
            return false;
    }
    return true;
}
} // namespace audiopagetest
