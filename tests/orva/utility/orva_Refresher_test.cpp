#include "orva/utility/orva_Refresher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
double now() { return juce::Time::getMillisecondCounterHiRes(); }

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The framework's timer thread wakes at least every 100 ms and charges a newly started
// timer with the time since its last wake, so a first period can end up to about
// 100 ms early; under load a callback can also come late.
constexpr double earlyTolerance = 110.0;
constexpr double lateTolerance = 150.0;

class RecordingCallback : public orva::RefreshCallback
{
public:
    void refreshCallback (const orva::Refresher* refresher) override
    {
        times.push_back (now());
        sources.push_back (refresher);

        if (onCallback)
            onCallback();
    }

    std::vector<double> times;
    std::vector<const orva::Refresher*> sources;
    std::function<void()> onCallback;
};
} // namespace

TEST (Refresher, StartsIdle)
{
    orva::Refresher refresher (100);
    EXPECT_FALSE (refresher.isTimerRunning());
}

TEST (Refresher, TenRequestsWithinTheDelayGiveOneCallbackOneDelayAfterTheFirst)
{
    // The burst spans 360 ms: a timer restarted by the last request would end at least
    // 660 ms after the first, well after the window allowed below.
    constexpr int delay = 400;
    orva::Refresher refresher (delay);
    RecordingCallback callback;
    refresher.addListener (&callback);

    // On a loaded machine the loop can overrun; requests stop before the delay is up so
    // that all of them fall inside it.
    const double first = now();
    int requests = 0;
    for (; requests < 10 && now() - first < delay - 60; ++requests)
    {
        refresher.refresh();
        runMessageLoopFor (40);
    }
    ASSERT_GE (requests, 2);

    runMessageLoopFor (delay * 2);
    refresher.removeListener (&callback);

    ASSERT_EQ (callback.times.size(), 1u);
    EXPECT_EQ (callback.sources[0], &refresher);
    EXPECT_GE (callback.times[0] - first, delay - earlyTolerance);
    EXPECT_LT (callback.times[0] - first, delay + lateTolerance);
    EXPECT_FALSE (refresher.isTimerRunning());
}

TEST (Refresher, RequestFromInsideTheCallbackGivesASecondCallbackOneDelayLater)
{
    constexpr int delay = 300;
    orva::Refresher refresher (delay);
    RecordingCallback callback;
    callback.onCallback = [&]
    {
        if (callback.times.size() == 1)
            refresher.refresh();
    };
    refresher.addListener (&callback);

    refresher.refresh();
    runMessageLoopFor (delay * 4);
    refresher.removeListener (&callback);

    ASSERT_EQ (callback.times.size(), 2u);
    EXPECT_GE (callback.times[1] - callback.times[0], delay - earlyTolerance);
    EXPECT_LT (callback.times[1] - callback.times[0], delay + lateTolerance);
}

TEST (Refresher, NewDelayAppliesToTheNextRequestNotThePendingOne)
{
    constexpr int oldDelay = 100;
    constexpr int newDelay = 500;
    orva::Refresher refresher (oldDelay);
    RecordingCallback callback;
    refresher.addListener (&callback);

    const double first = now();
    refresher.refresh();
    refresher.setMinimumRefreshDelay (newDelay);
    runMessageLoopFor (oldDelay * 3);

    ASSERT_EQ (callback.times.size(), 1u);
    EXPECT_LT (callback.times[0] - first, oldDelay + lateTolerance);

    const double second = now();
    refresher.refresh();
    runMessageLoopFor (newDelay + 200);
    refresher.removeListener (&callback);

    // The old delay would have ended by oldDelay + lateTolerance.
    static_assert (newDelay - earlyTolerance > oldDelay + lateTolerance);
    ASSERT_EQ (callback.times.size(), 2u);
    EXPECT_GE (callback.times[1] - second, newDelay - earlyTolerance);
}

TEST (Refresher, WithoutCallbacksTheTimerFiresOnceAndReturnsToIdle)
{
    orva::Refresher refresher (50);

    refresher.refresh();
    EXPECT_TRUE (refresher.isTimerRunning());

    runMessageLoopFor (200);
    EXPECT_FALSE (refresher.isTimerRunning());
}

TEST (Refresher, EveryRegisteredCallbackIsToldOnceAndRemovedOnesAreNot)
{
    orva::Refresher refresher (50);
    RecordingCallback kept, another, removed;
    refresher.addListener (&kept);
    refresher.addListener (&another);
    refresher.addListener (&removed);
    refresher.addListener (&kept);
    refresher.removeListener (&removed);

    refresher.refresh();
    runMessageLoopFor (200);
    refresher.removeListener (&kept);
    refresher.removeListener (&another);

    EXPECT_EQ (kept.times.size(), 1u);
    EXPECT_EQ (another.times.size(), 1u);
    EXPECT_TRUE (removed.times.empty());
}

TEST (Refresher, DestroyingAPendingRefresherNotifiesNobody)
{
    RecordingCallback callback;
    {
        auto refresher = std::make_unique<orva::Refresher> (50);
        refresher->addListener (&callback);
        refresher->refresh();
    }

    runMessageLoopFor (200);
    EXPECT_TRUE (callback.times.empty());
}
