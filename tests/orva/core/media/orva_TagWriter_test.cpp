// The play counter of a deck load: the collection's side at once on the message thread,
// the file's side on the writer's own thread, in the order the loads came. Loads go
// through the session's real decks over the real collection; the file is read back with
// TagLib's own popularimeter frame.

#include "orva/core/media/orva_TagWriter.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaProperties.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/orvatest_TraceRecorder.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>

#include <sys/stat.h>

namespace
{
// Registered while statics are initialised, before the tests run; GoogleTest takes ownership and
// deletes it.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::TagWriter;
using orva::test::lines;

// One minute, far longer than these few writes need, so that a slow machine does not fail the
// tests.
constexpr int writeDeadlineMs = 60000;

// One frame copied out of TagLib, since the frame itself dies with the file object that read it.
// The -1 defaults lie outside what a frame can hold.
struct Popularimeter
{
    juce::String owner;
    int rating = -1;
    juce::int64 counter = -1;
};

/** The file's popularimeter frames, as TagLib reads them. */
std::vector<Popularimeter> popularimeters (const juce::File& file)
{
    // The false skips reading the audio properties, as only the tag is wanted.
    TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8(), false);
    std::vector<Popularimeter> frames;

    // No tag, or a tag without such a frame, gives an empty list; callers therefore assert a size
    // of 1 before they use frames[0].
    if (auto* tag = mpeg.ID3v2Tag())
        for (auto* frame : tag->frameList ("POPM"))
            if (auto* popm = dynamic_cast<TagLib::ID3v2::PopularimeterFrame*> (frame))
                frames.push_back ({ juce::String::fromUTF8 (popm->email().toCString (true)), popm->rating(),
                                    (juce::int64) popm->counter() });

    return frames;
}

/** The writer's warnings; made and dropped while it is idle. */
struct WarningSink : orvatest::TraceRecorder
{
    WarningSink() : TraceRecorder (trace::warningLevel, "Play") {}
};

// Adds the process-wide writer to the deck fixture. The writer outlives each test, so it is
// drained at both ends to keep one test's writes out of the next.
class TagWriterTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        writer = TagWriter::getInstance();
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->waitUntilIdle (writeDeadlineMs));
    }

    void TearDown() override
    {
        // Waits before the base class tears down, so that no write queued by the test is still
        // under way by then.
        EXPECT_TRUE (writer->waitUntilIdle (writeDeadlineMs));
        DeckTest::TearDown();
    }

    /** An MP3 with an ID3v2 tag whose rating is 204 and whose counter is `plays`. */
    juce::File ratedSong (const juce::String& name, int plays = 0)
    {
        // The checks here are EXPECT, because ASSERT can only be used in a function that returns
        // void.
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (fixtures::encodeTone (file, 2, 3.0, { "--tt", "Song", "--add-id3v2" }));
        EXPECT_TRUE (orva::MediaInfo (file.getFullPathName(), true).setRating (204));
        // Each round opens the file anew and adds one, so plays = 3 leaves a counter of 3.
        for (int i = 0; i < plays; ++i)
            EXPECT_TRUE (orva::MediaInfo (file.getFullPathName(), true).incrementKsCounter (false));
        return file;
    }

    juce::String collectionValue (int id, const juce::String& name) { return collection->getMediaPropertyValue (id, name); }

    // Borrowed from the singleton and not deleted here.
    TagWriter* writer = nullptr;
};

// Takes the number after the locator prefix: the prefix followed by 42 gives 42. Text without the
// prefix gives 0.
int idOf (const juce::String& locator) { return locator.fromFirstOccurrenceOf (orva::mediaLocatorString, false, false).getIntValue(); }
} // namespace

TEST_F (TagWriterTest, ALoadCountsInTheCollectionAtOnceAndInTheFileOnTheWriterWithTheRatingKept)
{
    const auto file = ratedSong ("counted.mp3", 3);
    const auto locator = locatorOf (file);
    const int id = idOf (locator);
    // Sets the collection to the file's own 3, so that one load must bring both sides to 4.
    collection->getMediaProperties (id)->setPropertyValue ("Counter", "3");
    // Forgets the events of the preparation; those checked below can then only come from the load.
    recorder.reset();

    const auto before = juce::Time::currentTimeMillis();
    ASSERT_TRUE (deck->open (locator, true, true));

    // The collection's side is done when open returns, whatever the writer has done yet.
    EXPECT_EQ (collectionValue (id, "Counter"), "4");
    EXPECT_GE (collectionValue (id, "Last Played").getLargeIntValue(), before);
    EXPECT_TRUE (collection->getMediaProperties (id)->hasAlreadyBeenLoaded());
    // One track's change is announced under its id, without a notice for the whole library.
    EXPECT_TRUE (recorder.events().contains ("mediaPropertiesChanged " + juce::String (id))) << recorder.events().joinIntoString (", ");
    EXPECT_FALSE (recorder.events().contains ("mediaLibraryChanged"));

    // Until the writer is idle the file may still hold the old count.
    ASSERT_TRUE (writer->waitUntilIdle (writeDeadlineMs));
    const auto frames = popularimeters (file);
    // Exactly one frame shows that the counter went into the frame that holds the rating, not into
    // a second one beside it.
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0].owner, "Kestrune");
    EXPECT_EQ (frames[0].rating, 204);
    EXPECT_EQ (frames[0].counter, 4);
}

TEST_F (TagWriterTest, TwoQuickLoadsOfOneTrackOnBothDecksCountTwiceInTheFile)
{
    const auto file = ratedSong ("twice.mp3");
    const auto locator = locatorOf (file);
    auto* deckB = orva::getPlayer (1);
    ASSERT_NE (deckB, nullptr);

    ASSERT_TRUE (deck->open (locator, true, true));
    // Opened without waiting for the writer, so both counts may be queued together. If each were
    // worked out from the file's 0 at queueing time, the file would end at 1, not 2.
    ASSERT_TRUE (deckB->open (locator, true, true));
    EXPECT_EQ (collectionValue (idOf (locator), "Counter"), "2");

    ASSERT_TRUE (writer->waitUntilIdle (writeDeadlineMs));
    const auto frames = popularimeters (file);
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0].counter, 2);
    EXPECT_EQ (frames[0].rating, 204);
}

TEST_F (TagWriterTest, AReadOnlyFileIsCountedInTheCollectionOnlyAndTheWriterTracesIt)
{
    const auto file = ratedSong ("read-only.mp3", 1);
    const auto locator = locatorOf (file);
    // Comes after ratedSong, which has to write the rating and the first play.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    const auto hash = fixtures::fileHash (file);

    ASSERT_EQ (collectionValue (idOf (locator), "Counter"), "1") << "read from the file";

    // Made before the load, since the writer may trace as soon as the count is queued.
    const WarningSink sink;
    // The load itself still succeeds, and the collection goes from 1 to 2 while the file stays at
    // 1.
    ASSERT_TRUE (deck->open (locator, true, true));
    EXPECT_EQ (collectionValue (idOf (locator), "Counter"), "2");

    ASSERT_TRUE (writer->waitUntilIdle (writeDeadlineMs));
    EXPECT_EQ (fixtures::fileHash (file), hash);
    EXPECT_EQ (sink.getMessages(), lines ({ "Play counter not written, the file cannot be written: " + file.getFullPathName() }));
    // One entry for each message: the warning came from the writer's thread, not from the one that
    // opened the deck.
    EXPECT_EQ (sink.getThreads(), lines ({ "TagWriter" }));
}

TEST_F (TagWriterTest, FilesAreWrittenOneAtATimeInTheOrderTheyCameAndAMissingOneIsTraced)
{
    const auto readOnly = ratedSong ("first.mp3");
    ASSERT_EQ (::chmod (readOnly.getFullPathName().toRawUTF8(), 0444), 0);
    const auto counted = ratedSong ("second.mp3");
    // Only a path; the file is never made.
    const auto gone = folder.getChildFile ("gone.mp3").getFullPathName();

    const WarningSink sink;
    // Calls the writer directly, past the decks and the collection. Of the five requests, the
    // first and last meet the read-only file, the third the missing one, and the second and fourth
    // succeed.
    for (const auto& path : { readOnly.getFullPathName(), counted.getFullPathName(), gone, counted.getFullPathName(),
                              readOnly.getFullPathName() })
        writer->countPlay (path);

    ASSERT_TRUE (writer->waitUntilIdle (writeDeadlineMs));
    // The warnings stand in request order, and the read-only file is named twice: repeated
    // failures are not merged, and a failure does not stop the requests behind it.
    EXPECT_EQ (sink.getMessages(), lines ({ "Play counter not written, the file cannot be written: " + readOnly.getFullPathName(),
                                            "Play counter not written, the file is missing: " + gone,
                                            "Play counter not written, the file cannot be written: " + readOnly.getFullPathName() }));
    EXPECT_EQ (sink.getThreads(), lines ({ "TagWriter", "TagWriter", "TagWriter" }));

    const auto frames = popularimeters (counted);
    ASSERT_EQ (frames.size(), 1u);
    // Both successful requests count, 0 to 2, though a failed one lay between them.
    EXPECT_EQ (frames[0].counter, 2);
    EXPECT_EQ (frames[0].rating, 204);
}
