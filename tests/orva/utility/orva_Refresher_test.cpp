/*
 * Checks that orva::Refresher gathers requests into delayed callbacks. refresh() starts a timer
 * unless one is pending, and when it fires each registered callback is told once and the refresher
 * goes idle. Timers are delivered by the message loop, so nothing happens until a test pumps it
 * through runUntil or runMessageLoopFor. RecordingCallback notes the calls and can issue requests
 * from inside one.
 */
#include "orva/utility/orva_Refresher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Must run on the message thread, because it dispatches the timer callbacks right here, inside the
// call.
void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Dispatches until the condition holds, for at most ten times the delay and 2 s: only a
    timer that never fires misses that. */
bool runUntil (const std::function<bool()>& condition, int delay)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + std::max (10 * delay, 2000);

    while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
        runMessageLoopFor (5);

    // Asks once more, so a callback delivered by the last dispatch still counts. A condition with
    // side effects therefore runs again even after it has held.
    return condition();
}

class RecordingCallback : public orva::RefreshCallback
{
public:
    void refreshCallback (const orva::Refresher* refresher) override
    {
        // Recorded before onCallback runs, so count() already includes the current call when the
        // hook looks at it.
        sources.push_back (refresher);

        // Calling an empty std::function would throw, and most tests set no hook.
        if (onCallback)
            onCallback();
    }

    size_t count() const { return sources.size(); }

    std::vector<const orva::Refresher*> sources;
    std::function<void()> onCallback;
};
} // namespace

TEST (Refresher, StartsIdle)
{
    orva::Refresher refresher (100);
    EXPECT_FALSE (refresher.isTimerRunning());
}

TEST (Refresher, TenRequestsWithinTheDelayGiveOneCallback)
{
    constexpr int delay = 200;
    orva::Refresher refresher (delay);
    RecordingCallback callback;
    refresher.addListener (&callback);

    for (int i = 0; i < 10; ++i)
        refresher.refresh();

    ASSERT_TRUE (runUntil ([&] { return callback.count() > 0; }, delay));
    EXPECT_FALSE (refresher.isTimerRunning()) << "nothing left to call back";
    // Gives a surplus callback the chance to arrive before the count is checked.
    runMessageLoopFor (1);
    // The callback is declared after the refresher and so is destroyed first; removing it here
    // keeps a dead object off the list.
    refresher.removeListener (&callback);

    ASSERT_EQ (callback.count(), 1u);
    EXPECT_EQ (callback.sources[0], &refresher);
}

TEST (Refresher, RequestsThatKeepComingDoNotPutTheCallbackOff)
{
    // A request every few milliseconds, far more often than the delay: a timer restarted
    // by each request would never fire while they come.
    constexpr int delay = 200;
    orva::Refresher refresher (delay);
    RecordingCallback callback;
    refresher.addListener (&callback);

    EXPECT_TRUE (runUntil (
        [&] {
            // The request comes before the check and is repeated about every 5 ms, well inside the
            // 200 ms delay. The last one may leave a timer pending when the refresher is
            // destroyed.
            refresher.refresh();
            return callback.count() > 0;
        },
        delay));
    refresher.removeListener (&callback);
}

TEST (Refresher, RequestFromInsideTheCallbackGivesASecondCallbackAfterAFullDelay)
{
    constexpr int delay = 300;
    orva::Refresher refresher (delay);
    RecordingCallback callback;
    int intervalAfterTheRequest = 0;
    callback.onCallback = [&]
    {
        // Only the first callback asks again; without this condition every callback would cause
        // another one.
        if (callback.count() == 1)
        {
            refresher.refresh();
            // Zero stands for no timer, so the comparison with delay below also fails if the
            // request was dropped.
            intervalAfterTheRequest = refresher.isTimerRunning() ? refresher.getTimerInterval() : 0;
        }
    };
    refresher.addListener (&callback);

    refresher.refresh();
    ASSERT_TRUE (runUntil ([&] { return callback.count() >= 2; }, 2 * delay));
    EXPECT_EQ (intervalAfterTheRequest, delay) << "the second request starts a new timer";
    EXPECT_FALSE (refresher.isTimerRunning());
    runMessageLoopFor (1);
    refresher.removeListener (&callback);

    EXPECT_EQ (callback.count(), 2u);
}

TEST (Refresher, NewDelayAppliesToTheNextRequestNotThePendingOne)
{
    constexpr int oldDelay = 100;
    constexpr int newDelay = 500;
    orva::Refresher refresher (oldDelay);
    RecordingCallback callback;
    refresher.addListener (&callback);

    refresher.refresh();
    refresher.setMinimumRefreshDelay (newDelay);
    // Read while the first request is pending: the interval is still 100, and 500 applies only
    // from the next refresh().
    EXPECT_EQ (refresher.getTimerInterval(), oldDelay) << "the pending timer keeps its delay";
    ASSERT_TRUE (runUntil ([&] { return callback.count() == 1; }, oldDelay));

    refresher.refresh();
    EXPECT_EQ (refresher.getTimerInterval(), newDelay);
    ASSERT_TRUE (runUntil ([&] { return callback.count() == 2; }, newDelay));
    refresher.removeListener (&callback);
}

TEST (Refresher, WithoutCallbacksTheTimerFiresOnceAndReturnsToIdle)
{
    orva::Refresher refresher (50);

    refresher.refresh();
    EXPECT_TRUE (refresher.isTimerRunning());
    EXPECT_TRUE (runUntil ([&] { return ! refresher.isTimerRunning(); }, 50));
}

TEST (Refresher, EveryRegisteredCallbackIsToldOnceAndRemovedOnesAreNot)
{
    orva::Refresher refresher (50);
    RecordingCallback kept, another, removed;
    refresher.addListener (&kept);
    refresher.addListener (&another);
    refresher.addListener (&removed);
    // Adding the same callback twice has no effect: it is told once, and a single removal is
    // enough.
    refresher.addListener (&kept);
    refresher.removeListener (&removed);

    refresher.refresh();
    ASSERT_TRUE (runUntil ([&] { return kept.count() > 0 && another.count() > 0; }, 50));
    EXPECT_FALSE (refresher.isTimerRunning());
    runMessageLoopFor (1);
    refresher.removeListener (&kept);
    refresher.removeListener (&another);

    EXPECT_EQ (kept.count(), 1u);
    EXPECT_EQ (another.count(), 1u);
    EXPECT_TRUE (removed.sources.empty());
}

TEST (Refresher, DestroyingAPendingRefresherNotifiesNobody)
{
    RecordingCallback callback;
    {
        auto refresher = std::make_unique<orva::Refresher> (50);
        refresher->addListener (&callback);
        refresher->refresh();
    }

    // Four times the delay, so a timer that outlived its refresher would have fired by now.
    runMessageLoopFor (200);
    EXPECT_TRUE (callback.sources.empty());
}
