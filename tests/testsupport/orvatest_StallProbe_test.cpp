// The stall probe sees the message thread held up: a message posted while it is busy
// waits at least as long as the rest of the hold.

#include "support/orvatest_StallProbe.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
bool pumpUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    return condition();
}
} // namespace

TEST (StallProbe, AMessagePostedWhileTheMessageThreadIsHeldWaitsForTheRestOfTheHold)
{
    orvatest::StallProbe probe;
    ASSERT_TRUE (pumpUntil ([&] { return probe.getNumPosted() >= 5; }, 10000.0));
    probe.restart();
    ASSERT_TRUE (pumpUntil ([&] { return probe.getNumHandled() >= 5; }, 10000.0)) << "the messages are not handled";

    // Held until the timer thread has posted once more, then 50 ms longer.
    probe.restart();
    const int posted = probe.getNumPosted();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (probe.getNumPosted() == posted && juce::Time::getMillisecondCounterHiRes() < deadline)
        std::this_thread::yield();
    ASSERT_GT (probe.getNumPosted(), posted) << "the timer thread posted nothing";
    std::this_thread::sleep_for (std::chrono::milliseconds (50));

    ASSERT_TRUE (pumpUntil ([&] { return probe.getNumHandled() > 0; }, 10000.0));
    EXPECT_GE (probe.getLongestDelayMs(), 50.0);
}
