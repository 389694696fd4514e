// A load followed at once by a quit: the writer, deleted at shutdown before the
// collection, writes the counters still queued; loads after it are counted in the
// collection only, and the trace names the file. The writer is made once per process,
// so this lives in its own executable.

#include "orva/core/media/orva_TagWriter.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaReference.h"

#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/orvatest_TraceRecorder.h"

#include <gtest/gtest.h>

namespace
{
using TagWriterShutdown = orva::test::MediaLibraryTest;
} // namespace

TEST_F (TagWriterShutdown, CountersQueuedAtShutdownAreWrittenBeforeItEnds)
{
    fixtures::TemporaryFolder folder { "tarsk-counter-shutdown" };
    std::vector<int> ids;
    juce::StringArray paths;

    for (const auto* name : { "a.mp3", "b.mp3", "c.mp3" })
    {
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (fixtures::encodeTone (file, 2, 20.0, { "--add-id3v2" }));
        ids.push_back (collection->importMediaFile (file.getFullPathName()));
        paths.add (file.getFullPathName());
    }

    for (int id : ids)
        orva::MediaReference (id, false).hasBeenLoadedInPlayer();
    orva::MediaReference (ids[0], false).hasBeenLoadedInPlayer();

    // What shutdown does first, right after the loads.
    orva::TagWriter::deleteInstance();
    EXPECT_EQ (orva::TagWriter::getInstance(), nullptr);

    EXPECT_EQ (orva::MediaInfo (paths[0], true).counter, "2");
    EXPECT_EQ (orva::MediaInfo (paths[1], true).counter, "1");
    EXPECT_EQ (orva::MediaInfo (paths[2], true).counter, "1");

    const orvatest::TraceRecorder sink (trace::warningLevel);
    orva::MediaReference (ids[1], false).hasBeenLoadedInPlayer();
    EXPECT_EQ (collection->getMediaPropertyValue (ids[1], "Counter"), "2");
    EXPECT_EQ (orva::MediaInfo (paths[1], true).counter, "1");
    EXPECT_EQ (sink.getMessages(), orva::test::lines ({ "Play counter not written (shut down): " + paths[1] }));
}
