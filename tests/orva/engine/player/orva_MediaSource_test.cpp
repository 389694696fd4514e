/*
 * Drives orva::MediaSource from the outside: playback and positions, loop points, tempo, and the
 * analysis that fills the peak data and writes it to a file. Playback is checked with ramps, whose
 * sample values tell which track position they came from. The analysis tests use reader and worker
 * threads, so the test thread has to run the message loop while it waits for progress, timers and
 * action messages. The last tests take over the delivery of pieces themselves, to force timings
 * that would otherwise be rare.
 */
#include "orva/engine/player/orva_MediaSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"
#include "orva/core/audio/orva_Bpm.h"
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/audio/orva_Peak.h"
#include "orva/core/audio/orva_PeakFileHeader.h"
#include "orva/core/media/orva_PeakFileLocation.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/engine/utility/orva_Task.h"
#include "support/DeckSourceFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/MediaSourceFixtures.h"
#include "support/ReaderChainFixtures.h"
#include "support/analysis_MusicGenerator.h"
#include "support/analysis_SettingsEnvironment.h"

namespace
{
// Registered while the globals are initialised, because googletest needs its environments before
// the tests run. It also takes ownership of the pointer, so nothing here deletes it.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using decktest::rampPosition;
using decktest::rampValue;
using orva::MediaSource;

// Each value depends on position and channel, so a rendered sample can be compared exactly or
// turned back into its index with rampPosition.
juce::AudioBuffer<float> makeRamp (int numSamples)
{
    juce::AudioBuffer<float> ramp (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
            ramp.setSample (c, i, rampValue (i, c));
    return ramp;
}

// The block starts out filled with 99, so samples that the source leaves unwritten stand out
// instead of passing for silence.
juce::AudioBuffer<float> render (MediaSource& source, int n)
{
    auto block = decktest::filledBuffer (n, 99.0f);
    source.getNextAudioBlock ({ &block, 0, n });
    return block;
}

// Must run on the message thread. It waits by dispatching messages 5 ms at a time, since a plain
// sleep would hold up the very callbacks and timers that make the condition true. The condition is
// tested before the deadline, so one that already holds returns at once.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void setPeakFolder (const juce::String& path)
{
    orva::getSettingsManager()->setValueOf (orva::KestruneSettingsProvider::peakFilesDirectory, orva::PropertyValue (path), true);
}

/** The action messages of a source, in order. */
struct ActionLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    int count (const juce::String& message) const
    {
        int n = 0;
        for (auto& m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    juce::StringArray messages;
};

//==============================================================================
TEST (MediaSourcePlayback, TurningTheDirectionPlaysTheSamplesJustHeardBackwardsWithoutAGap)
{
    const auto ramp = makeRamp (44100);
    std::unique_ptr<MediaSource> source (decktest::makeMediaSource (ramp, 44100.0));
    source->prepareToPlay (512, 44100.0);
    source->setNextReadPosition (1000);
    // Rendering does not wait for the reader thread, so the samples on both sides of the turn have
    // to be buffered before the exact comparisons.
    ASSERT_TRUE (source->waitForBufferedAudio (0, 16384, 5000));

    source->start();
    const auto forwards = render (*source, 512);
    // Only the second half of the first block is held to exact values; the first 256 samples after
    // the start are not compared.
    for (int i = 256; i < 512; ++i)
        ASSERT_EQ (forwards.getSample (0, i), rampValue (1000 + i, 0)) << i;
    EXPECT_EQ (source->getNextReadPosition(), 1512);

    // The last sample heard was 1511, so the reversed block begins there and not at 1512. Its 512
    // samples end at 1511 - 511 = 1000, which is also the next read position reported afterwards.
    source->setReverse (true);
    const auto backwards = render (*source, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (rampPosition (backwards.getSample (0, i)), 1511 - i) << i;
    EXPECT_EQ (source->getNextReadPosition(), 1000);
    EXPECT_DOUBLE_EQ (source->getCurrentPositionInMilliseconds(), 1000.0 / 44.1);
}

TEST (MediaSourcePlayback, PositionsAreAtTheDeviceRateAndClampToTheTrack)
{
    std::unique_ptr<MediaSource> source (decktest::makeMediaSource (makeRamp (48000), 48000.0));
    // Sets the device rate that positions are counted in: 48000 samples at 48000 Hz are one
    // second, hence 44100 device samples.
    source->prepareToPlay (512, 44100.0);
    EXPECT_EQ (source->getTotalLength(), 44100);
    EXPECT_DOUBLE_EQ (source->getLengthInMilliseconds(), 1000.0);

    const struct
    {
        double ms, expected;
        juce::int64 devicePosition;
    } cases[] = { { 500.0, 500.0, 22050 }, { -5.0, 0.0, 0 }, { 1500.0, 1000.0, 44100 } };

    for (const auto& c : cases)
    {
        source->setPosition (c.ms);
        EXPECT_EQ (source->getCurrentPositionInMilliseconds(), c.expected) << c.ms;
        EXPECT_EQ (source->getNextReadPosition(), c.devicePosition) << c.ms;
    }
}

TEST (MediaSourcePlayback, ATrackThatRunsOutReadsExactlyItsLength)
{
    // Lengths and rates whose conversion to the device rate rounds down as well as up.
    const struct
    {
        // At 44100 Hz, 48007 samples become 44106.43 and round down, while 48001 become 44100.92
        // and round up. The other two convert without a remainder.
        int length;
        double rate;
    } cases[] = { { 48007, 48000.0 }, { 48001, 48000.0 }, { 22051, 22050.0 }, { 44101, 44100.0 } };

    for (const auto& c : cases)
    {
        std::unique_ptr<MediaSource> source (decktest::makeMediaSource (makeRamp (c.length), c.rate));
        source->prepareToPlay (512, 44100.0);
        // 20 ms are 882 device samples, which two blocks of 512 cover. The limit of 20 blocks only
        // makes a source that never stops fail the test instead of hanging it.
        source->setPosition (source->getLengthInMilliseconds() - 20.0);
        source->start();
        for (int b = 0; b < 20 && source->isPlaying(); ++b)
            render (*source, 512);

        EXPECT_FALSE (source->isPlaying()) << c.length;
        // Compared without a tolerance: the end position must be the track length itself, even
        // where the conversion between rates was rounded.
        EXPECT_EQ (source->getCurrentPositionInMilliseconds(), source->getLengthInMilliseconds()) << c.length;
    }
}

TEST (MediaSourcePlayback, StutterRepeatsFromTheSeekAndReportsTheSegmentStart)
{
    std::unique_ptr<MediaSource> source (decktest::makeMediaSource (makeRamp (44100), 44100.0));
    source->prepareToPlay (512, 44100.0);
    EXPECT_NEAR (source->getStutterLength(), 70.0, 0.01);
    ASSERT_TRUE (source->waitForBufferedAudio (0, 16384, 5000));

    // The seek comes before the mode is switched on and fixes the start of the repeated segment at
    // 10000.
    source->setNextReadPosition (10000);
    source->setStutterMode (true);
    source->start();
    render (*source, 512);
    const auto block = render (*source, 512);
    // Second block, so sample 300 lies 512 + 300 = 812 into the segment, still short of its end.
    EXPECT_EQ (rampPosition (block.getSample (0, 300)), 10000 + 812);
    const auto wrapped = render (*source, 4096);
    // 70 ms at 44100 Hz are 3087 samples. Two blocks of 512 went before, so sample 2500 is number
    // 3524 of the stutter, and 3524 - 3087 puts it 437 samples after the segment start.
    EXPECT_EQ (rampPosition (wrapped.getSample (0, 2500)), 10000 + (1024 + 2500) % 3087) << "past the wrap";
    EXPECT_TRUE (source->isPlaying()) << "a stutter never ends the track";
    EXPECT_DOUBLE_EQ (source->getLastStutterPosition(), 10000 / 44.1);
}

//==============================================================================
TEST (MediaSourceLoop, PointsRoundTiesToEvenAndReachTheLoopingStageTogether)
{
    // At 1000 Hz a millisecond is a sample, so halves are ties.
    std::unique_ptr<MediaSource> source (decktest::makeMediaSource (makeRamp (1000), 1000.0));

    EXPECT_EQ (source->getLoopFromLoopingSource().length, 0.0) << "no loop yet";
    // Start and end are rounded separately and the length follows from them, so it can differ from
    // the length asked for: here 1.0 becomes 2.0.
    ASSERT_TRUE (source->setLoopInLoopingSource ({ 2.5, 1.0 }));
    EXPECT_EQ (source->getLoopFromLoopingSource().start, 2.0);
    EXPECT_EQ (source->getLoopFromLoopingSource().length, 2.0) << "2.5 -> 2, 3.5 -> 4";

    EXPECT_TRUE (source->setLoopInLoopingSource ({ 900.0, 100.0 })) << "ending exactly at the end";
    // The bounds apply to the values before rounding. An end of 1000.5 would round to the even
    // 1000 and fit, yet it is refused, and so is a start of 1000.5 with no length.
    EXPECT_FALSE (source->setLoopInLoopingSource ({ 900.0, 100.5 }));
    EXPECT_FALSE (source->setLoopInLoopingSource ({ 1000.5, 0.0 }));
    EXPECT_EQ (source->getLoopFromLoopingSource().start, 900.0) << "a refusal keeps the loop";

    // A reader on another thread sees one loop or the other, never a mix of the two. The
    // first is set before the reader starts, so it never meets the loop above.
    ASSERT_TRUE (source->setLoopInLoopingSource ({ 100.0, 10.0 }));
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    // Counts every loop that is neither of the two pairs, for example a start of 100 with a length
    // of 400. Such a mix could appear if start and length were published one after the other.
    std::thread reader ([&] {
        while (! done.load())
        {
            const auto loop = source->getLoopFromLoopingSource();
            const bool first = loop.start == 100.0 && loop.length == 10.0;
            const bool second = loop.start == 500.0 && loop.length == 400.0;
            if (! first && ! second)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i)
        source->setLoopInLoopingSource (i % 2 == 0 ? orva::TimeRange { 100.0, 10.0 } : orva::TimeRange { 500.0, 400.0 });
    // Set before the join, as the reader leaves its loop only when it sees this flag.
    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}

TEST (MediaSourceTempo, ABpmOutsideTheRangeIsRefusedAndClearsTheUserBpm)
{
    std::unique_ptr<MediaSource> source (decktest::makeMediaSource (makeRamp (1000), 44100.0));
    // The rows run on one source and depend on their order: a refused value follows an accepted
    // one, so the 0.0 afterwards shows that the old tempo was cleared and not kept. The upper
    // limit of 1000 is included. NaN compares false with everything, so a range check has to be
    // written so that it fails as well.
    const struct
    {
        double bpm;
        bool accepted;
        double after;
    } cases[] = { { 128.0, true, 128.0 }, { 1000.0, true, 1000.0 }, { 1000.01, false, 0.0 }, { 90.0, true, 90.0 },
                  { -1.0, false, 0.0 },   { 90.0, true, 90.0 },     { std::nan (""), false, 0.0 }, { 0.0, true, 0.0 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (source->setBpm (c.bpm), c.accepted) << c.bpm;
        EXPECT_EQ (source->getBpm(), c.after) << c.bpm;
    }
}

//==============================================================================
/** Tracks in the collection, analysed through the real reader and task threads, with
    the peak folder (setting 7) in a temporary folder. */
class MediaSourceAnalysis : public orva::test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        peaks = files.getChildFile ("peaks");
        setPeakFolder (peaks.getFullPathName());
    }

    void TearDown() override
    {
        // The setting lives in the shared settings manager and would outlast the test, so it is
        // cleared before the base class tears down.
        setPeakFolder ({});
        MediaLibraryTest::TearDown();
    }

    orva::MediaReference addTrack (const juce::File& file, int id)
    {
        insert (file.getFullPathName(), id);
        return orva::MediaReference (id);
    }

    /** Loads the medium, listens to it and starts its analysis as a deck does. */
    std::unique_ptr<MediaSource> analyse (const orva::MediaReference& media, ActionLog& log)
    {
        std::unique_ptr<MediaSource> source (decktest::loadMedia (media));
        if (source != nullptr)
        {
            // Listening starts before the analysis does, so the log holds its messages from the
            // first one on. The log must outlive the source's use of it. A null source is passed
            // on for the caller to check.
            source->addActionListener (&log);
            source->startPeak (true, false);
        }
        return source;
    }

    // More than one done can come from a single analysis: a peak file without a tempo gives one
    // when its arrays are loaded and another when the track has been read. The count tells which
    // of them to wait for.
    static bool waitForDone (ActionLog& log, int count = 1, int timeoutMs = 120000)
    {
        return pumpUntil ([&] { return log.count (MediaSource::Action::done) >= count; }, timeoutMs);
    }

    juce::File writeMusicWav (const juce::String& name, double bpm, double seconds)
    {
        analysis::MusicStyle style;
        style.bpm = bpm;
        style.seconds = seconds;
        const auto wav = files.getChildFile (name);
        // EXPECT and not ASSERT, because the fatal googletest macros can only be used in functions
        // that return void.
        EXPECT_TRUE (fixtures::writeWav (wav, analysis::renderMusic (style), style.sampleRate));
        return wav;
    }

    fixtures::TemporaryFolder files { "tarsk-media-source" };
    juce::File peaks;
};

/** The tempo a detector finds over the file as the registry decodes it, fed in the
    same pieces as the loaded track's analysis. */
float independentEstimate (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (orva::MediaFormatManager::getInstance()->createReaderFor (file));
    // No tempo is negative, so this value makes the caller's comparison fail instead of matching
    // by chance.
    if (reader == nullptr)
        return -1.0f;

    orva::Bpm bpm (2, reader->sampleRate);
    juce::AudioBuffer<float> piece (2, MediaSource::pieceSize);
    for (juce::int64 start = 0; start < reader->lengthInSamples; start += MediaSource::pieceSize)
    {
        // The last piece is cut to what remains of the track, so the detector is never fed
        // padding.
        const int n = (int) juce::jmin ((juce::int64) MediaSource::pieceSize, reader->lengthInSamples - start);
        piece.clear();
        reader->read (&piece, 0, n, start, true, true);
        bpm.processBlock ({ &piece, 0, n });
    }
    return bpm.getBpm();
}

TEST_F (MediaSourceAnalysis, AFreshTrackIsReadInFullAndItsPeakFileCarriesTheDetectorsEstimate)
{
    const struct
    {
        const char* extension;
        double bpm;
    } cases[] = { { "mp3", 120.0 }, { "flac", 128.0 }, { "flac", 120.0 }, { "mp3", 128.0 } };

    int id = 500;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.extension) + " " + juce::String (c.bpm));
        const auto name = "music" + juce::String (id);
        const auto wav = writeMusicWav (name + ".wav", c.bpm, 20.0);
        const auto track = files.getChildFile (name + "." + c.extension);
        ASSERT_TRUE (juce::String (c.extension) == "mp3" ? chains::encodeMp3 (wav, track) : chains::encodeFlac (wav, track));

        // Each case has its own file name and id, so no peak file from an earlier case can be
        // found and the track really is read.
        const auto media = addTrack (track, ++id);
        ActionLog log;
        auto source = analyse (media, log);
        ASSERT_NE (source, nullptr);
        const auto peakFile = orva::PeakFileLocation::fileFor (track.getFullPathName(), peaks);
        EXPECT_EQ (source->getPeakFile(), peakFile);

        ASSERT_TRUE (waitForDone (log));
        EXPECT_FALSE (peakFile.exists()) << "the save waits about a second";
        EXPECT_EQ (log.messages[log.messages.size() - 1], MediaSource::Action::done);
        // Rounded up, because a remainder at the end of the track is a piece too. Each piece sends
        // one tempo and one peak message.
        const int pieces = (int) ((source->getLengthInSamples() + MediaSource::pieceSize - 1) / MediaSource::pieceSize);
        EXPECT_EQ (log.count (MediaSource::Action::bpmUpdate), pieces);
        EXPECT_EQ (log.count (MediaSource::Action::peakUpdate), pieces);
        EXPECT_EQ (source->getPeakProgress(), 1.0);

        const float expected = independentEstimate (track);
        // Exact equality is possible because both detectors get the same decoded samples in the
        // same pieces. The cast brings the source's double back to the detector's float.
        EXPECT_EQ ((float) source->getBpm(), expected);
        std::cout << "[ estimate ] " << c.extension << " at " << c.bpm << ": " << expected << "\n";

        ASSERT_TRUE (pumpUntil ([&] { return peakFile.existsAsFile(); }, 10000)) << "written about a second after done";
        juce::MemoryBlock bytes;
        ASSERT_TRUE (peakFile.loadFileAsData (bytes));
        const auto* data = static_cast<const unsigned char*> (bytes.getData());
        const auto* buffer = source->getPeakBuffer();
        const int grains = buffer->getNumSamples();
        // After the header comes one byte per grain, first all grains of channel 0, then all of
        // channel 1. Grain g of channel 1 is therefore at header size + grains + g.
        ASSERT_EQ ((int) bytes.getSize(), orva::PeakFileHeader::size + 2 * grains);
        float stored = 0.0f;
        // Copied bytewise, since a float inside a raw byte block need not be aligned for direct
        // access.
        std::memcpy (&stored, data + orva::PeakFileHeader::bpmOffset, sizeof (stored));
        EXPECT_EQ (stored, expected);
        for (int ch = 0; ch < 2; ++ch)
            for (int g = 0; g < grains; ++g)
                ASSERT_EQ (data[orva::PeakFileHeader::size + ch * grains + g], buffer->getReadPointer (ch)[g]) << ch << " " << g;
    }
}

TEST_F (MediaSourceAnalysis, AnAnalysedTrackLoadsItsFileAndReadsNothingUnlessTheFileHasNoTempo)
{
    const auto track = writeMusicWav ("again.wav", 120.0, 10.0);
    const auto media = addTrack (track, 600);
    const auto peakFile = orva::PeakFileLocation::fileFor (track.getFullPathName(), peaks);

    float detected = 0.0f;
    {
        ActionLog log;
        auto source = analyse (media, log);
        ASSERT_TRUE (waitForDone (log));
        detected = (float) source->getBpm();
        // Waits for the file itself, since done comes before the save and the next blocks depend
        // on the file.
        ASSERT_TRUE (pumpUntil ([&] { return peakFile.existsAsFile(); }, 10000));
    }

    {
        ActionLog log;
        auto source = analyse (media, log);
        ASSERT_TRUE (waitForDone (log, 1, 10000));
        // Keeps dispatching for a while after done, so that messages from an unwanted read would
        // still reach the log. The comparison below then demands done and nothing else.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        EXPECT_EQ (log.messages, juce::StringArray ({ MediaSource::Action::done })) << "nothing read";
        EXPECT_EQ ((float) source->getBpm(), detected);
        EXPECT_EQ (source->getPeakProgress(), 1.0);
    }

    // The same file with no tempo: its arrays are used, the file is read for the tempo and rewritten.
    {
        // Ten seconds at 44100 Hz are 441000 samples, the length this Peak has to be built for to
        // match the file.
        orva::Peak peak (441000, 44100.0, 5.0);
        ASSERT_TRUE (peak.loadPeaks (peakFile));
        // Only the tempo is cleared; the arrays just loaded go back to the file unchanged.
        peak.setBpm (0.0f);
        ASSERT_TRUE (peak.savePeaks (peakFile));
    }
    {
        ActionLog log;
        auto source = analyse (media, log);
        // The first done comes from the loaded arrays, before any tempo message; the second ends
        // the read that finds the tempo again.
        ASSERT_TRUE (waitForDone (log, 2));
        EXPECT_EQ (log.messages[0], MediaSource::Action::done);
        EXPECT_GT (log.count (MediaSource::Action::bpmUpdate), 0);
        EXPECT_EQ ((float) source->getBpm(), detected);
        // The old file stays loadable until it is rewritten, so loading alone proves nothing. Each
        // round loads a fresh Peak and also compares the tempo.
        ASSERT_TRUE (pumpUntil ([&] {
            orva::Peak reloaded (441000, 44100.0, 5.0);
            return reloaded.loadPeaks (peakFile) && reloaded.getBpm() == detected;
        }, 10000));
    }
}

TEST_F (MediaSourceAnalysis, APendingSaveIsWrittenOnDeletionAndARefusedOneIsRetried)
{
    const auto track = writeMusicWav ("pending.wav", 120.0, 5.0);
    const auto media = addTrack (track, 700);

    // The peak folder does not exist yet: it is made.
    peaks = files.getChildFile ("not").getChildFile ("yet").getChildFile ("Peak");
    setPeakFolder (peaks.getFullPathName());
    const auto peakFile = orva::PeakFileLocation::fileFor (track.getFullPathName(), peaks);
    {
        ActionLog log;
        auto source = analyse (media, log);
        ASSERT_TRUE (waitForDone (log));
        EXPECT_FALSE (peakFile.exists());
        // The delayed save has not run yet at this point, so the file checked next can only come
        // from the destructor.
        source.reset();
        EXPECT_TRUE (peakFile.existsAsFile()) << "deleting the source writes the pending save";
    }

    // A folder that cannot be made (below a plain file): refused, then retried every second.
    const auto blocker = files.getChildFile ("blocker");
    // A folder cannot be created below a plain file, so each attempt to write fails until the
    // setting changes.
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
    setPeakFolder (blocker.getChildFile ("Peak").getFullPathName());
    {
        ActionLog log;
        auto source = analyse (media, log);
        ASSERT_TRUE (source->getPeak()->isLoaded() || waitForDone (log));
        // The track's peak file from the first block is still in the good folder with the detected
        // tempo. A tempo of 140 tells the later write from that old file.
        ASSERT_TRUE (source->setBpm (140.0));
        source->getPeak()->setBpm (140.0f);
        EXPECT_FALSE (source->savePeak (false));
        // Longer than the one second between attempts, so at least one timed retry runs into the
        // blocked folder before the direct attempt below.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1300);
        EXPECT_FALSE (source->writePeakFile());

        // The source is not told about the change: its next retry finds the new folder by itself,
        // so the folder is looked up for each write and not kept from the start.
        setPeakFolder (peaks.getFullPathName());
        ASSERT_TRUE (pumpUntil ([&] {
            orva::Peak reloaded (source->getLengthInSamples(), 44100.0, 5.0);
            return reloaded.loadPeaks (peakFile) && reloaded.getBpm() == 140.0f;
        }, 10000));
        EXPECT_FALSE (source->isTimerRunning()) << "the retries end with a write";
    }
}

//==============================================================================
TEST (MediaSourceTask, WithoutAPieceBeforeTheEndTheJobLetsTheWorkerGo)
{
    std::unique_ptr<MediaSource> source (decktest::makeMediaSource (makeRamp (100000), 44100.0));
    // Called directly on the test thread with nothing queued and no end reported. True would keep
    // the worker busy with a job that has nothing to do.
    EXPECT_FALSE (source->executeNextJob());
}

TEST (MediaSourceTask, APieceQueuedWhileTheJobAnswersFalseIsStillAnalysed)
{
    // The track's one range is asked for from a reader that holds it back; the test
    // delivers the pieces itself, each just as the worker has run out of work, so that
    // many arrive while the job is answering false, and the end after the worker let go.
    constexpr int piece = 1024;
    constexpr int numPieces = 200;
    // The whole track of 204800 samples must fit into one range. A second request would be made
    // otherwise, and the hand-made deliveries would no longer be the only ones.
    static_assert (piece * numPieces <= MediaSource::piecesPerRange * MediaSource::pieceSize);
    auto* gated = new chains::GatedPatternReader (2, piece * numPieces, 0);
    std::unique_ptr<MediaSource> source (new MediaSource (orva::MediaReference(), decktest::makeChain (gated)));
    // Declared after the source and so destroyed before it, which keeps a read from still being
    // held back when the source goes.
    chains::GateOpener opener { gated };
    source->startPeak (false, false);

    auto music = makeRamp (piece * numPieces);
    const int grain = source->getPeak()->getGrainInSamples();

    for (int p = 0; p < numPieces; ++p)
    {
        // The buffer holds the whole track from sample 0, so the offset in the buffer and the
        // position in the track are the same number.
        source->handlePartialRead (&music, p * piece, p * piece, piece, 0, piece * numPieces);
        // The whole grains covered by the pieces so far, less a margin of two, as the newest
        // grains may not be finished yet. Waiting for this after each piece lets the worker run
        // dry before the next one, so a piece that failed to wake it would time out here with its
        // number.
        const int expected = (p + 1) * piece / grain - 2;
        ASSERT_TRUE (pumpUntil ([&] { return source->getComputedPeakSize() >= expected; }, 5000)) << "piece " << p;
    }

    // The worker must have dropped the task before the end is reported, so that finishRead has to
    // bring it back to work by itself.
    ASSERT_TRUE (pumpUntil ([&] { return ! static_cast<orva::Task&> (*source).isActive(); }, 5000));
    ActionLog log;
    source->addActionListener (&log);
    source->finishRead (0, piece * numPieces);
    EXPECT_TRUE (pumpUntil ([&] { return log.count (MediaSource::Action::done) == 1; }, 5000));
    // The range requested by startPeak is still waiting in the gated reader, so it is withdrawn
    // before the source is destroyed.
    source->cancelReads (source.get());
}

/** Holds the task worker, as busier threads starve it, and meanwhile hands over each
    piece the reader has read, as the message thread would: no job of the analysis can run
    between two deliveries. Once the source asks for nothing more it notes what the source
    holds and lets the worker go. */
struct StarvingTask : orva::Task
{
    StarvingTask (MediaSource& sourceToStarve, orva::AsynchronousAudioFormatReader& readerToDeliver)
        : source (sourceToStarve), reader (readerToDeliver) {}
    // Stops in this destructor and not in the base: by the time the base destructor runs, the
    // override and the members it uses are already gone.
    ~StarvingTask() override { stop(); }

    // Runs on the worker and stays there while requests are open, for at most 60 seconds. The
    // short sleep gives the reader thread time to fill the next piece. The results are stored
    // before the signal, so the waiting test thread can read the plain ints once it wakes.
    // Returning false frees the worker for the analysis.
    bool executeNextJob() override
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (reader.getNumRequests() > 0 && juce::Time::getMillisecondCounter() < deadline)
        {
            reader.handleAsyncUpdate();
            juce::Thread::sleep (1);
        }
        queuedWhenReleased = source.getMaxQueuedPieces();
        requestsWhenReleased = reader.getNumRequests();
        analysedWhenReleased = source.getComputedPeakSize();
        released.signal();
        return false;
    }

    MediaSource& source;
    orva::AsynchronousAudioFormatReader& reader;
    // -1 means that the task never got as far as taking its notes; none of the expected values is
    // negative.
    int queuedWhenReleased = -1, requestsWhenReleased = -1, analysedWhenReleased = -1;
    juce::WaitableEvent released;
};

TEST_F (MediaSourceAnalysis, AStarvedWorkerNeverHoldsMoreThanSixteenPieces)
{
    // A minute of track: far more pieces than the bound.
    constexpr int length = 60 * 44100;
    static_assert (length > 4 * MediaSource::maxQueuedPieces * MediaSource::pieceSize);
    auto* chain = decktest::makeChain (new chains::PatternReader (2, length));
    // Fetched while the chain is still at hand; the source takes the chain over below, so the
    // reference is good only as long as the source lives.
    auto& reader = *chain->getAsynchronousReader();
    ActionLog log;
    std::unique_ptr<MediaSource> source (new MediaSource (orva::MediaReference(), chain));
    source->addActionListener (&log);

    // The message thread delivers nothing until the starving task has let the worker go.
    source->startPeak (false, false);
    // Declared after the source it refers to, so it is stopped and destroyed first.
    StarvingTask starving (*source, reader);
    starving.start();
    // Blocks the message thread on purpose, so that the starving task is the only one to deliver
    // pieces. The limit is twice the task's own 60 seconds, so the task gives up first and its
    // notes can still be checked.
    ASSERT_TRUE (starving.released.wait (120000));

    // Two ranges arrived while no piece was taken; the third was not asked for.
    EXPECT_EQ (starving.queuedWhenReleased, MediaSource::maxQueuedPieces);
    // Zero shows that the task ended because the source asked for nothing more, and not because
    // its time ran out.
    EXPECT_EQ (starving.requestsWhenReleased, 0);
    EXPECT_EQ (starving.analysedWhenReleased, 0) << "the analysis ran while the worker was held";

    // Let go, the worker takes the pieces and the rest of the file follows, range by range.
    ASSERT_TRUE (waitForDone (log));
    EXPECT_EQ (source->getPeakProgress(), 1.0);
    // The highest count reached, read again after the whole track: the later ranges did not push
    // the queue past the bound either.
    EXPECT_EQ (source->getMaxQueuedPieces(), MediaSource::maxQueuedPieces);
}
} // namespace
