#include <gtest/gtest.h>

#include "orva/ui/utility/orva_RefreshManager.h"
#include "support/refresh_FrameWatcher.h"

// The scheduler's whole life in one process: created by its first client, its very
// first frame, its deletion at shutdown and the calls that come after it.
namespace
{
struct Probe : orva::Refreshable
{
    void refreshNow (double) override { ++redraws; }
    int redraws = 0;
};

/** Notes, at the end of the first frame, what that frame did. */
struct FirstFrame : orva::RefreshManagerCallback
{
    explicit FirstFrame (const Probe& p) : probe (p) {}

    void frameStart (const orva::RefreshManager*, double frameTime) override
    {
        if (startTime < 0.0)
            startTime = frameTime;
    }

    void frameStop (const orva::RefreshManager*, double) override
    {
        if (redrawsInIt < 0)
            redrawsInIt = probe.redraws;
    }

    const Probe& probe;
    double startTime = -1.0;
    int redrawsInIt = -1;
};

TEST (RefreshManagerLifecycle, CreatedByTheFirstClientFirstFrameRedrawsNobodyNeverMadeAgain)
{
    using orva::RefreshManager;
    ASSERT_EQ (RefreshManager::getInstanceWithoutCreating(), nullptr);

    {
        Probe client;
        auto* manager = RefreshManager::getInstanceWithoutCreating();
        ASSERT_NE (manager, nullptr);
        EXPECT_TRUE (manager->juce::Timer::isTimerRunning());
        EXPECT_EQ (manager->juce::Timer::getTimerInterval(), 33);
        EXPECT_EQ (manager->getTargetFPS(), 30.0f);
        EXPECT_EQ (manager->getCurrentFPS(), 0.0f);
        EXPECT_EQ (manager->getCurrentFrameTime(), 0.0);

        FirstFrame first (client);
        manager->addListener (&first);
        client.setAnimated (true);
        refreshtest::FrameWatcher frames;
        ASSERT_TRUE (frames.runFrames (3));
        manager->removeListener (&first);

        EXPECT_EQ (first.startTime, 0.0);
        EXPECT_EQ (first.redrawsInIt, 0) << "frame time 0 is not past the last refresh time 0";
        EXPECT_GE (client.redraws, 2);
        EXPECT_GT (manager->getCurrentFPS(), 0.0f);
        EXPECT_GT (client.getCurrentFrameTime(), 0.0);
    }

    RefreshManager::deleteInstance(); // what the framework's shutdown does
    EXPECT_EQ (RefreshManager::getInstanceWithoutCreating(), nullptr);

    Probe late; // a client after shutdown finds no scheduler and does not make one
    late.refresh();
    late.setAnimated (true);
    late.setAutoRefresh (100);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (RefreshManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (late.redraws, 0);
    EXPECT_EQ (late.getCurrentFrameTime(), 0.0);
}
} // namespace
