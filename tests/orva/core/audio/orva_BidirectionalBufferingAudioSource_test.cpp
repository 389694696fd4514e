/*
 * Checks a source that buffers its input on both sides of the play position while a shared worker
 * thread does the reading. The input is a ramp with a gate: closing it holds the worker inside a
 * read, and the sample values tell which position was really played. The test thread plays the
 * part of the audio thread by asking for blocks. Since the window fills on another thread, a test
 * waits before it judges it, either for the buffered range to contain a position or, through
 * settledRange, for the worker to go idle.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_BidirectionalBufferingAudioSource.h"
#include "support/DeckSourceFixtures.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

using decktest::rampPosition;

namespace
{
// Half of this, 32768 samples, is how far the settled window reaches on each side of the position
// when the track is long enough.
constexpr int capacity = 65536;

/** A ramp whose reads can be held up, the way a slow disk holds up the worker. */
class GatedRampSource : public decktest::RampSource
{
public:
    using RampSource::RampSource;

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        {
            // The wait gives up the mutex while it sleeps, so setOpen and getRead can still take
            // it while the worker is held here. The scope ends before the rendering, which
            // therefore runs unlocked.
            std::unique_lock<std::mutex> lock (mutex);
            condition.wait (lock, [this] { return open; });
            // Logged before the base class renders, so the entry holds the position at which the
            // read starts.
            log.push_back ({ getNextReadPosition(), info.numSamples });
        }
        RampSource::getNextAudioBlock (info);
        // Counted only after the render. A read held at the gate is neither logged nor counted, so
        // while the worker is held the count equals the index the held read will get in the log.
        ++chunksRead;
    }

    /** The read with the given index, once it has happened. */
    bool getRead (size_t index, Read& read)
    {
        // The worker may be appending to the log at this moment, and growing the vector moves its
        // entries; hence the lock and the copy handed out.
        const std::lock_guard<std::mutex> lock (mutex);
        if (index >= log.size())
            return false;
        read = log[index];
        return true;
    }

    void setOpen (bool shouldBeOpen)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Changed under the mutex so that a worker between testing the flag and going to sleep
            // cannot miss the change.
            open = shouldBeOpen;
        }
        condition.notify_all();
    }

    // Raised on the worker thread and read on the test thread without the mutex, so it has to be
    // atomic.
    std::atomic<int> chunksRead { 0 };

private:
    // Kept apart from the base class's own log, because this one is guarded by the mutex while the
    // worker fills it.
    std::vector<Read> log;
    std::mutex mutex;
    std::condition_variable condition;
    bool open = true;
};

// The condition is tested before the clock, so one that already holds succeeds without sleeping.
// It is called repeatedly and must not have side effects.
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

/** Waits until the worker has nothing left to read: a pass begun after this call found
    nothing for any source (10 s at most, which only a hang misses). */
juce::Range<juce::int64> settledRange (const orva::BidirectionalBufferingAudioSource& source)
{
    // Takes the worker that already exists, so a test in which none was started fails here rather
    // than waiting on a fresh one.
    auto* worker = orva::SharedBidirectionalBufferingAudioSourceThread::getInstanceWithoutCreating();
    EXPECT_NE (worker, nullptr);
    if (worker != nullptr)
    {
        // The next idle pass may have begun before this call; the one after it has not.
        const auto idleBefore = worker->getIdlePassCount();
        EXPECT_TRUE (waitUntil ([&] { return worker->getIdlePassCount() - idleBefore >= 2; }, 10000))
            << "the worker never went idle";
    }
    return source.getBufferedRange();
}

// Sets up the gated input and the source under test. input is declared before source, and members
// are initialised in that order, so source is given a finished object.
struct Fixture
{
    Fixture (juce::int64 length, int bufferSize = capacity)
        : input (new GatedRampSource (length)), source (input, true, 2, bufferSize)
    {
        // The base class's log is not needed, since the gated source keeps its own.
        input->logReads = false;
    }

    // The body of a destructor runs before the members are destroyed. A worker still held at the
    // gate is thus let go before source is torn down.
    ~Fixture() { input->setOpen (true); }

    juce::AudioBuffer<float> block (int n)
    {
        // Filled with 0.5 beforehand, so a block comes out silent only if the source really writes
        // the silence.
        auto buffer = decktest::filledBuffer (n, 0.5f);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
        return buffer;
    }

    GatedRampSource* input;
    orva::BidirectionalBufferingAudioSource source;
};

bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
}
} // namespace

TEST (BidirectionalBufferingAudioSourceTest, BlocksBeforeTheFirstFillAreSilentAndHoldThePosition)
{
    Fixture f (1000000);
    // Closed before prepareToPlay, so that no read can finish before the silent blocks are asked
    // for.
    f.input->setOpen (false);
    f.source.prepareToPlay (512, 44100.0);
    f.source.setNextReadPosition (100000);

    // The worker is stuck in its read; the audio thread does not wait for it.
    EXPECT_TRUE (isSilent (f.block (512)));
    EXPECT_TRUE (isSilent (f.block (512)));
    // Two blocks were asked for, yet the position has not moved to 101024: silence played for want
    // of data does not use up the track.
    EXPECT_EQ (f.source.getNextReadPosition(), 100000);

    f.input->setOpen (true);
    // The end of a range is exclusive, so containing 100512 means that the whole block from 100000
    // to 100511 is there.
    ASSERT_TRUE (waitUntil ([&] { return f.source.getBufferedRange().contains (100000 + 512); }));

    const auto range = f.source.getBufferedRange();
    EXPECT_LE (range.getStart(), 100000 - 4096);
    const auto played = f.block (512);
    EXPECT_EQ (rampPosition (played.getSample (0, 0)), 100000);
    EXPECT_EQ (rampPosition (played.getSample (1, 511)), 100511);
    EXPECT_EQ (f.source.getNextReadPosition(), 100512);
}

TEST (BidirectionalBufferingAudioSourceTest, ASeekOutsideTheWindowStartsANewOneAroundThePosition)
{
    Fixture f (1000000);
    f.source.prepareToPlay (512, 44100.0);
    // Lets the window around 0 fill up. With the worker idle, the next read can only come from the
    // seek below, which lands far outside that window.
    settledRange (f.source);

    f.input->setOpen (false);
    f.source.setNextReadPosition (500000);
    EXPECT_TRUE (isSilent (f.block (256)));
    EXPECT_EQ (f.source.getNextReadPosition(), 500000);

    // The first chunk after the seek: 4096 behind and 4096 ahead.
    const auto before = (size_t) f.input->chunksRead.load();
    f.input->setOpen (true);
    decktest::RampSource::Read read {};
    ASSERT_TRUE (waitUntil ([&] { return f.input->getRead (before, read); }));
    // The chunk runs from 495904 up to, but not including, 504096.
    EXPECT_EQ (read.position, 500000 - 4096);
    EXPECT_EQ (read.numSamples, 8192);
    ASSERT_TRUE (waitUntil ([&] { return f.source.getBufferedRange().contains (500000 + 256); }));

    const auto played = f.block (256);
    EXPECT_EQ (rampPosition (played.getSample (0, 0)), 500000);
    EXPECT_EQ (rampPosition (played.getSample (0, 255)), 500255);
}

TEST (BidirectionalBufferingAudioSourceTest, NearTheTrackStartTheFirstChunkIsTheFirst8192Samples)
{
    Fixture f (1000000);
    f.input->setOpen (false);
    f.source.prepareToPlay (512, 44100.0);
    f.source.setNextReadPosition (1000);
    f.block (16); // wakes the worker, which blocks in its first read

    f.input->setOpen (true);
    decktest::RampSource::Read read {};
    ASSERT_TRUE (waitUntil ([&] { return f.input->getRead (0, read); }));
    // 1000 - 4096 would lie before the track, so the chunk starts at 0 and keeps its full length
    // instead of being cut short.
    EXPECT_EQ (read.position, 0);
    EXPECT_EQ (read.numSamples, 8192);
}

TEST (BidirectionalBufferingAudioSourceTest, SteadyForwardPlayKeepsHalfTheRingOnEachSide)
{
    Fixture f (2000000);
    f.source.prepareToPlay (512, 44100.0);
    f.source.setNextReadPosition (400000);

    // Up to 400 x 512 = 204800 samples are played, about three times the ring, so its storage is
    // reused.
    for (int i = 0; i < 400; ++i)
    {
        // A short pause every eight blocks gives the worker time to keep up.
        if (i % 8 == 0)
            juce::Thread::sleep (1);
        f.block (512);
    }

    const auto range = settledRange (f.source);
    // Asked of the source rather than worked out from the block count, since a silent block for
    // want of data would not have moved it.
    const auto position = f.source.getNextReadPosition();
    ASSERT_TRUE (range.contains (position));
    // A refill starts once less than half the ring less half a chunk lies ahead.
    const double margin = orva::BidirectionalBufferingAudioSource::maxReadSize / 2 + 512;
    // The tolerance is half a chunk, by which the fill may lag before a refill starts, plus one
    // block.
    EXPECT_NEAR ((double) (position - range.getStart()), capacity / 2, margin);
    EXPECT_NEAR ((double) (range.getEnd() - position), capacity / 2, margin);
}

TEST (BidirectionalBufferingAudioSourceTest, SteadyBackwardPlayKeepsHalfTheRingOnEachSide)
{
    Fixture f (2000000);
    f.source.prepareToPlay (512, 44100.0);
    auto position = (juce::int64) 800000;
    f.source.setNextReadPosition (position);
    settledRange (f.source);

    // What a reversing stage above does: step back and read forwards.
    for (int i = 0; i < 400; ++i)
    {
        position -= 512;
        // The block below moves the source 512 forwards again, so each round must seek to gain one
        // block backwards.
        f.source.setNextReadPosition (position);
        f.block (512);
        if (i % 8 == 0)
            juce::Thread::sleep (1);
    }
    // The last block left the source 512 ahead of position; the window has to settle around the
    // value compared below.
    f.source.setNextReadPosition (position);

    const auto range = settledRange (f.source);
    EXPECT_NEAR ((double) (position - range.getStart()), capacity / 2, 512);
    EXPECT_NEAR ((double) (range.getEnd() - position), capacity / 2, 512);
}

TEST (BidirectionalBufferingAudioSourceTest, AShortTrackIsBufferedWholeAndNotReadAgain)
{
    Fixture f (30000);
    f.source.prepareToPlay (512, 44100.0);
    f.source.setNextReadPosition (20000);
    // 30000 is less than half the ring, so from 20000 both ends of the track are within reach.
    ASSERT_EQ (settledRange (f.source), juce::Range<juce::int64> (0, 30000));

    const int chunks = f.input->chunksRead;
    // Jumps both ways, all inside the buffered track, so each block must play at once and without
    // a new read.
    for (juce::int64 position : { 0, 29000, 15000, 100 })
    {
        f.source.setNextReadPosition (position);
        EXPECT_EQ (rampPosition (f.block (64).getSample (0, 0)), position);
    }
    settledRange (f.source);
    EXPECT_EQ (f.input->chunksRead, chunks);
}

// The worker reads only once the fill ahead has fallen below the refill margin (half the
// ring less half a chunk), and then reads a track's last samples however few they are.
TEST (BidirectionalBufferingAudioSourceTest, RefillsWaitForTheMarginThenReadWhatIsLeftOfTheTrack)
{
    constexpr int halfChunk = orva::BidirectionalBufferingAudioSource::maxReadSize / 2;

    // 33000 samples: the window reaches 32768 ahead of position 0, leaving 232 unread.
    Fixture f (33000);
    f.source.prepareToPlay (512, 44100.0);
    ASSERT_EQ (settledRange (f.source), juce::Range<juce::int64> (0, 32768));

    // 32768 - 300 = 32468 samples still lie ahead, above the refill margin, so the remaining 232
    // stay unread.
    f.block (300);
    EXPECT_EQ (settledRange (f.source), juce::Range<juce::int64> (0, 32768));
    f.block (halfChunk); // now below the margin: the 232 left are read
    EXPECT_EQ (settledRange (f.source), juce::Range<juce::int64> (0, 33000));

    // In the middle of a long track a shortfall waits until it passes the margin.
    Fixture g (1000000);
    g.source.prepareToPlay (512, 44100.0);
    g.source.setNextReadPosition (300000);
    const auto settled = settledRange (g.source);
    const int chunks = g.input->chunksRead;
    g.block (300);
    // Together with the 300 before, this stops 300 samples short of half a chunk, so the worker
    // must not read yet.
    g.block (halfChunk - 600);
    EXPECT_EQ (settledRange (g.source), settled);
    EXPECT_EQ (g.input->chunksRead, chunks);
    // Takes the total to 300 past half a chunk, which crosses the margin and moves the window.
    g.block (600);
    EXPECT_NE (settledRange (g.source), settled);
}

TEST (BidirectionalBufferingAudioSourceTest, ABlockPastTheEndPlaysTheRestThenSilenceAndStops)
{
    Fixture f (10000);
    f.source.prepareToPlay (512, 44100.0);
    f.source.setNextReadPosition (9900);
    settledRange (f.source);

    // Only 100 samples are left from 9900 on; the other 412 must be silence.
    const auto last = f.block (512);
    EXPECT_EQ (rampPosition (last.getSample (0, 0)), 9900);
    EXPECT_EQ (rampPosition (last.getSample (0, 99)), 9999);
    EXPECT_EQ (last.getSample (0, 100), 0.0f);
    // The position moves by the whole block, 9900 + 512, although the track ended within it.
    EXPECT_EQ (f.source.getNextReadPosition(), 10412);

    EXPECT_TRUE (isSilent (f.block (512)));
    // Once past the end, further blocks no longer move the position.
    EXPECT_EQ (f.source.getNextReadPosition(), 10412);
}

TEST (BidirectionalBufferingAudioSourceTest, AnEmptyInputIsNeverRead)
{
    Fixture f (0);
    f.source.prepareToPlay (512, 44100.0);
    EXPECT_TRUE (isSilent (f.block (512)));
    settledRange (f.source);
    // Checked after the worker has gone idle, so a late read would have been counted.
    EXPECT_EQ (f.input->chunksRead, 0);
    EXPECT_EQ (f.source.getNextReadPosition(), 0);
}

TEST (BidirectionalBufferingAudioSourceTest, ARingSmallerThanAChunkIsNeverOverfilled)
{
    Fixture f (1000000, 1000);
    f.source.prepareToPlay (256, 44100.0);
    f.source.setNextReadPosition (50000);
    const auto range = settledRange (f.source);
    // A full 8192-sample chunk would not fit, so the reads must be cut down to the ring's 1000
    // samples.
    EXPECT_LE (range.getLength(), 1000);
    EXPECT_TRUE (range.contains (50000));

    const auto played = f.block (256);
    EXPECT_EQ (rampPosition (played.getSample (0, 0)), 50000);
    EXPECT_EQ (rampPosition (played.getSample (0, 255)), 50255);
}

TEST (BidirectionalBufferingAudioSourceTest, ReleaseAndPrepareAgainStartOver)
{
    Fixture f (100000);
    f.source.prepareToPlay (512, 44100.0);
    settledRange (f.source);
    f.source.releaseResources();
    EXPECT_TRUE (f.source.getBufferedRange().isEmpty());
    EXPECT_TRUE (isSilent (f.block (64)));

    // Set while the source is released; the position has to survive the prepareToPlay that
    // follows.
    f.source.setNextReadPosition (5000);
    f.source.prepareToPlay (1024, 48000.0);
    settledRange (f.source);
    EXPECT_EQ (rampPosition (f.block (64).getSample (0, 0)), 5000);
    EXPECT_EQ (f.input->prepareCount, 2);
    // Read while the fixture is alive, so just the explicit releaseResources is counted.
    EXPECT_EQ (f.input->releaseCount, 1);
}

TEST (BidirectionalBufferingAudioSourceTest, TheWorkerIsOneNamedThread)
{
    Fixture f (1000);
    f.source.prepareToPlay (512, 44100.0);
    auto* worker = orva::SharedBidirectionalBufferingAudioSourceThread::getInstance();
    ASSERT_NE (worker, nullptr);
    // Asking twice gives the same object, so sources share one worker instead of each starting its
    // own.
    EXPECT_EQ (worker, orva::SharedBidirectionalBufferingAudioSourceThread::getInstance());
    EXPECT_EQ (worker->getThreadName(), "BidirectionalAudioBuffering");
    EXPECT_TRUE (worker->isThreadRunning());
}
