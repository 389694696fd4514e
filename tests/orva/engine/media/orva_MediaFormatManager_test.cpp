#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "orva/engine/media/orva_MediaFormatManager.h"

namespace
{
using orva::MediaFormatManager;

// Made once per process: one test walks the whole life.
TEST (MediaFormatManager, MadeOnceOnFirstUseAndNeverAgain)
{
    std::vector<MediaFormatManager*> seen (4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = MediaFormatManager::getInstance(); });
    for (auto& t : threads)
        t.join();

    auto* registry = MediaFormatManager::getInstance();
    ASSERT_NE (registry, nullptr);
    for (auto* each : seen)
        EXPECT_EQ (each, registry) << "concurrent first uses share one registry";

    EXPECT_NE (&registry->getDeckFormats(), &registry->getPreviewFormats());

    MediaFormatManager::deleteInstance();
    EXPECT_EQ (MediaFormatManager::getInstance(), nullptr);
    MediaFormatManager::deleteInstance(); // nothing left to delete
    EXPECT_EQ (MediaFormatManager::getInstance(), nullptr);
}
} // namespace
