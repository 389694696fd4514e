/*
 * Lets a few frames pass while a RefreshLog exists and checks what it recorded. The log listens to
 * the shared refresh manager from its construction to its destruction, which the listener counts
 * before, during and after show.
 */
#include <gtest/gtest.h>

#include "orva/ui/utility/orva_RefreshLog.h"
#include "support/refresh_FrameWatcher.h"

namespace
{
TEST (RefreshLog, RecordsEachFramesActivityAndDurationWhileItExists)
{
    auto* manager = orva::RefreshManager::getInstance();
    refreshtest::FrameWatcher frames;
    ASSERT_TRUE (frames.runFrames (1));
    const int observers = manager->getNumListeners();

    {
        orva::RefreshLog log;
        EXPECT_EQ (manager->getNumListeners(), observers + 1);
        EXPECT_EQ (log.getColumnNames(), (std::vector<std::string> { "Refresh Activity", "Refresh Time" }));

        // Starting between frames, the log holds whole frames.
        ASSERT_TRUE (frames.runFrames (3));
        const auto& entries = log.getEntries();
        // Three entries a frame: activity on, activity off, duration. The loop below reads three
        // at a time, so a remainder would take it past the end.
        ASSERT_EQ (entries.size() % 3, 0u);
        ASSERT_GE (entries.size(), 9u);

        for (auto it = entries.begin(); it != entries.end();)
        {
            const auto start = *it++;
            const auto stop = *it++;
            const auto duration = *it++;
            EXPECT_EQ (start.second.column, 0);
            EXPECT_EQ (start.second.value, 1.0);
            EXPECT_EQ (stop.second.column, 0);
            EXPECT_EQ (stop.second.value, 0.0);
            EXPECT_EQ (duration.second.column, 1);
            // The duration is stamped with the frame's stop time, not its start.
            EXPECT_EQ (duration.first, stop.first);
            EXPECT_GE (stop.first, start.first);
            EXPECT_DOUBLE_EQ (duration.second.value, stop.first - start.first);
        }
    }

    EXPECT_EQ (manager->getNumListeners(), observers);
}
} // namespace
