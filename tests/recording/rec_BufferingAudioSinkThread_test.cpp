/*
 * Checks a sink that takes audio in device callbacks, stores the selected channels in a bounded
 * buffer and hands fixed-size blocks to a callback on its own thread. The tests play the audio
 * device: they select channels, announce the start, then feed numbered samples whose values tell
 * channel and position. A collecting subclass keeps the blocks and their positions for comparison.
 * Channels have to be selected and the device started before feeding, since otherwise nothing is
 * taken. Some tests leave the thread stopped, so that the filling of the buffer is exact.
 */
#include "recording/rec_BufferingAudioSinkThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr int capacity = 1000;
constexpr int block = 100;

/** A sink thread that keeps the blocks it is handed and counts the refusals. */
class CollectingSinkThread : public rec::BufferingAudioSinkThread
{
public:
    CollectingSinkThread() : rec::BufferingAudioSinkThread ("Test sink", 8, capacity, block, 5) {}
    // The thread is stopped here and not left to the base class: it calls the overrides below and
    // uses the members of this class, which are gone by the time the base destructor runs.
    ~CollectingSinkThread() override { stopThread (5000); }

    void bufferedAudioSinkCallback (const juce::AudioSampleBuffer& b) override
    {
        // Block and position are stored under one lock, so the entry at an index of one list
        // belongs to the same index of the other. The block is copied, as the reference is only
        // good for this call.
        const std::lock_guard<std::mutex> lock (mutex);
        blocks.push_back (b);
        positions.push_back (getPositionOfBlock());
    }

    // Called from the feeding side while a test may read the count, so the counter is atomic and
    // needs no lock.
    void bufferedAudioSinkUnderrun() override { ++underruns; }

    size_t numBlocks()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return blocks.size();
    }

    bool waitForBlocks (size_t n, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;

        // The lock is taken inside numBlocks() and released before the sleep; holding it here
        // would keep the sink thread from adding the blocks waited for. More than n blocks also
        // counts as success.
        while (numBlocks() < n)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;

            std::this_thread::sleep_for (1ms);
        }

        return true;
    }

    std::mutex mutex;
    std::vector<juce::AudioSampleBuffer> blocks;
    std::vector<juce::int64> positions;
    std::atomic<int> underruns { 0 };
};

/** Eight channels of n samples; channel c holds 1000 c + its sample's count from first. */
struct Tap
{
    juce::AudioSampleBuffer audio;
    std::vector<const float*> pointers;

    // The pointers refer to this object's own audio, so they are good only while it lives.
    Tap (int n, int first, int channels = 8) : audio (channels, n)
    {
        for (int c = 0; c < channels; ++c)
        {
            // Channel 4 at sample 237 holds 4237. Such whole numbers are exact in a float, so the
            // tests can compare for equality, and channels stay distinct while the sample count is
            // below 1000.
            for (int i = 0; i < n; ++i)
                audio.setSample (c, i, (float) (1000 * c + first + i));

            pointers.push_back (audio.getReadPointer (c));
        }
    }
};

void feed (rec::AudioSink& sink, int n, int first)
{
    Tap tap (n, first);
    // Input only: there are no output channels. The tap is gone after this call, so the sink has
    // to copy what it keeps.
    sink.audioDeviceIOCallback (tap.pointers.data(), (int) tap.pointers.size(), nullptr, 0, n);
}

juce::BigInteger bits (std::initializer_list<int> set)
{
    juce::BigInteger mask;

    for (auto bit : set)
        mask.setBit (bit);

    return mask;
}

TEST (ChannelsMask, SelectsTheSetChannelsInAscendingOrder)
{
    struct Row
    {
        std::vector<int> bits;
        std::vector<int> expected;
    };

    juce::AudioSampleBuffer buffer (8, 16);

    // The order in which bits were set does not matter: { 5, 2 } gives 2, 5. Bits beyond the
    // buffer's eight channels are ignored, so { 3, 9, 12 } leaves channel 3.
    for (const auto& row : { Row { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0, 1, 2, 3, 4, 5, 6, 7 } }, Row { { 5, 2 }, { 2, 5 } },
                             Row { {}, {} }, Row { { 3, 9, 12 }, { 3 } } })
    {
        rec::ChannelsMask mask;
        juce::BigInteger set;

        for (auto bit : row.bits)
            set.setBit (bit);

        mask.setChannelMask (set);
        mask.setBuffer (&buffer);
        ASSERT_EQ (mask.getNumActiveChannels(), (int) row.expected.size());
        EXPECT_EQ (mask.getNumSamples(), 16);

        // The active channels are the buffer's own pointers, so writing through them changes the
        // buffer.
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_EQ (mask.getActiveChannels()[i], buffer.getWritePointer (row.expected[i]));

        if (row.expected.empty())
            EXPECT_EQ (mask.getActiveChannels(), nullptr);
    }

    rec::ChannelsMask none;
    // Without a buffer there are no samples and no channels, and asking is allowed.
    EXPECT_EQ (none.getNumSamples(), 0);
    EXPECT_EQ (none.getNumActiveChannels(), 0);
}

TEST (ChannelsMask, ClearZeroesTheBuffer)
{
    juce::AudioSampleBuffer buffer (2, 4);
    buffer.setSample (1, 3, 0.5f);

    rec::ChannelsMask mask;
    mask.setChannelMask (bits ({ 1 }));
    mask.setBuffer (&buffer);
    mask.clear();
    EXPECT_EQ (buffer.getSample (1, 3), 0.0f);
    EXPECT_EQ (mask.getNumActiveChannels(), 1);
}

TEST (BufferingAudioSinkThread, OneBlockHeldIsLeftButMoreIsPulledAtTheThreadsOwnLook)
{
    CollectingSinkThread sink;
    sink.setBufferedChannels (bits ({ 0, 1, 2, 3, 4, 5, 6, 7 }));
    sink.audioDeviceAboutToStart (44100.0, 512);
    sink.startThread();

    // Each round leaves exactly one block held, then adds one sample: the thread, which
    // is never woken by the audio thread, pulls it at one of its own looks (every 20 ms),
    // so it comes without anything else happening. The deadline only catches a thread
    // that never looks again.
    int fed = 0;

    for (int round = 0; round < 3; ++round)
    {
        // What is held is what was fed minus the blocks taken. In round 0 nothing is held and 100
        // samples go in; the one extra sample then lets a block out and stays behind, so round 1
        // adds 99 to reach exactly one block again.
        const auto held = fed - (int) sink.numBlocks() * block;
        feed (sink, block - held, fed);
        fed += block - held;
        // Long enough for many looks of the thread, so a block released too early would show.
        std::this_thread::sleep_for (700ms);
        ASSERT_EQ (sink.numBlocks(), (size_t) round) << "pulled with only one block held";

        feed (sink, 1, fed);
        ++fed;
        ASSERT_TRUE (sink.waitForBlocks ((size_t) round + 1, 5000ms)) << "the thread stopped looking";
        ASSERT_EQ (sink.numBlocks(), (size_t) round + 1) << "pulled more than one block's worth";
    }

    const std::lock_guard<std::mutex> lock (sink.mutex);

    for (size_t b = 0; b < sink.blocks.size(); ++b)
    {
        ASSERT_EQ (sink.blocks[b].getNumChannels(), 8);
        ASSERT_EQ (sink.blocks[b].getNumSamples(), block);
        EXPECT_EQ (sink.positions[b], (juce::int64) b * block);

        // For example, block 2, channel 3, sample 5 must be 3000 + 200 + 5 = 3205.
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < block; ++i)
                ASSERT_EQ (sink.blocks[b].getSample (c, i), (float) (1000 * c + (int) b * block + i));
    }
}

// The audio thread takes the sink's lock only to publish what it buffered: the thread
// copies blocks out without it, so a callback never waits behind a copy.
TEST (BufferingAudioSinkThread, TheThreadCopiesBlocksOutWhileTheSinksLockIsHeld)
{
    CollectingSinkThread sink;
    sink.setBufferedChannels (bits ({ 0, 1 }));
    sink.audioDeviceAboutToStart (44100.0, 512);
    // A block leaves only while more than one is held, so the one sample beyond 300 is what lets
    // the third block out. All of it is fed before the lock is taken, as feeding needs that lock.
    feed (sink, 3 * block + 1, 0);
    sink.startThread();

    // Declared after the sink, so the lock is released before the sink's destructor stops the
    // thread.
    const juce::ScopedLock held (sink.getBufferLock());
    EXPECT_TRUE (sink.waitForBlocks (3, 2000ms)) << "the thread waited for the sink's lock";
}

TEST (BufferingAudioSinkThread, BlocksCarryOnlyTheSelectedChannels)
{
    CollectingSinkThread sink;
    sink.setBufferedChannels (bits ({ 1, 4, 6 }));
    sink.audioDeviceAboutToStart (44100.0, 512);
    sink.startThread();

    // Pieces of 37 do not line up with blocks of 100, so blocks are put together from several
    // callbacks. Fourteen calls feed 518 samples in all.
    for (int first = 0; first < 5 * block; first += 37)
        feed (sink, 37, first);

    ASSERT_TRUE (sink.waitForBlocks (3, 3000ms));
    const std::lock_guard<std::mutex> lock (sink.mutex);

    for (size_t b = 0; b < sink.blocks.size(); ++b)
    {
        ASSERT_EQ (sink.blocks[b].getNumChannels(), 3);
        EXPECT_EQ (sink.positions[b], (juce::int64) b * block);

        for (int i = 0; i < block; ++i)
        {
            const auto sample = (int) b * block + i;
            // Selected channels are packed in ascending order: source channels 1, 4 and 6 become
            // 0, 1 and 2 of the block.
            ASSERT_EQ (sink.blocks[b].getSample (0, i), (float) (1000 + sample));
            ASSERT_EQ (sink.blocks[b].getSample (1, i), (float) (4000 + sample));
            ASSERT_EQ (sink.blocks[b].getSample (2, i), (float) (6000 + sample));
        }
    }
}

TEST (BufferingAudioSinkThread, ARefusedCallbackIsReportedAndDropped)
{
    CollectingSinkThread sink; // not started: nothing drains the buffer
    sink.setBufferedChannels (bits ({ 0, 1 }));
    sink.audioDeviceAboutToStart (44100.0, 512);

    feed (sink, 600, 0);
    feed (sink, 401, 600); // 1001 fits the storage exactly
    EXPECT_EQ (sink.underruns, 0);
    EXPECT_EQ (sink.getCapturePosition(), 1001);

    // A callback that does not fit is refused whole and counted once, whatever its size: 1 and 50
    // samples make two refusals, and the capture position stays at 1001.
    feed (sink, 1, 1001);
    feed (sink, 50, 1002);
    EXPECT_EQ (sink.underruns, 2);
    EXPECT_EQ (sink.getCapturePosition(), 1001);
    EXPECT_FLOAT_EQ (sink.getBufferFilling(), 1.0f);
}

TEST (BufferingAudioSinkThread, HandingOverTheRestIncludesThePartialBlock)
{
    CollectingSinkThread sink;
    sink.setBufferedChannels (bits ({ 0, 7 }));
    sink.audioDeviceAboutToStart (44100.0, 512);
    feed (sink, 250, 0);

    // Runs on the calling thread, with the sink thread not started. 250 samples come out as 100,
    // 100 and 50, without the rule that one block stays held.
    sink.handOverRemainingAudio();
    const std::lock_guard<std::mutex> lock (sink.mutex);
    ASSERT_EQ (sink.blocks.size(), 3u);
    EXPECT_EQ (sink.blocks[0].getNumSamples(), block);
    EXPECT_EQ (sink.blocks[1].getNumSamples(), block);
    EXPECT_EQ (sink.blocks[2].getNumSamples(), 50);
    EXPECT_EQ (sink.positions[2], 200);
    // Source channel 7 is the second selected one, so it is found at index 1; its last sample is
    // number 249.
    EXPECT_EQ (sink.blocks[2].getSample (1, 49), (float) (7000 + 249));
}

TEST (BufferingAudioSinkThread, ADeviceStartEmptiesEverything)
{
    CollectingSinkThread sink;
    sink.setBufferedChannels (bits ({ 0, 1 }));
    EXPECT_FALSE (sink.isActive());
    // A null device is accepted and still makes the sink active.
    sink.audioDeviceAboutToStart (nullptr);
    EXPECT_TRUE (sink.isActive());
    feed (sink, 300, 0);

    sink.audioDeviceStopped();
    EXPECT_FALSE (sink.isActive());
    // The restart sets the position back to 0 and discards the 300 samples from before. Handing
    // over afterwards yields no block, so no old audio can enter a new recording.
    sink.audioDeviceAboutToStart (44100.0, 512);
    EXPECT_EQ (sink.getCapturePosition(), 0);
    EXPECT_EQ (sink.getBufferFilling(), 0.0f);
    sink.handOverRemainingAudio();
    EXPECT_EQ (sink.numBlocks(), 0u);
}

TEST (BufferingAudioSinkThread, NoSelectedChannelMeansNothingIsTaken)
{
    CollectingSinkThread sink;
    sink.audioDeviceAboutToStart (44100.0, 512);
    feed (sink, 300, 0);
    // With no channel selected the callback is ignored: the position does not move, and this is
    // not counted as a refusal.
    EXPECT_EQ (sink.getCapturePosition(), 0);
    EXPECT_EQ (sink.underruns, 0);
}
} // namespace
