/*
 * Runs a transport over a ramp whose samples reveal their track position, and checks fades, track
 * ends, change messages and resampling. The fixture chains ramp, adapter and transport, prepares
 * the transport at the device rate and counts the changes it broadcasts. Tests seek and start,
 * render blocks, and read the outcome from sample values, the playing state and the running count.
 * Seeks go through the transport, in device-rate samples or in seconds, while direction is set on
 * the adapter beneath it.
 */
#include "orva/core/audio/orva_ReversibleAudioTransportSource.h"

#include <gtest/gtest.h>

#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "support/DeckSourceFixtures.h"
#include "support/mixer_ChangeCounter.h"

namespace
{
using decktest::rampPosition;
using decktest::rampValue;

/** A transport over a ramp track of the given length and rate, prepared at the device rate. */
struct TransportOverRamp
{
    TransportOverRamp (juce::int64 length, double sourceRate, double deviceRate, int blockSize = 512)
        : ramp (new decktest::RampSource (length)), adapter (ramp, true), transport (&adapter, sourceRate)
    {
        transport.prepareToPlay (blockSize, deviceRate);
        counter.watch (transport);
    }

    juce::AudioBuffer<float> render (int n, int start = 0)
    {
        // Filled with ones, so a zero in the result was written by the transport, and the samples
        // before the start offset show whether it left them alone.
        auto block = decktest::filledBuffer (start + n, 1.0f);
        transport.getNextAudioBlock ({ &block, start, n });
        return block;
    }

    int changes()
    {
        // Pending change messages have to be delivered before counting. The count is a running
        // total and is not reset between calls.
        mixertest::ChangeCounter::deliver();
        return counter.count (transport);
    }

    // The declaration order matters: the adapter is built on the ramp and the transport on the
    // adapter, and destruction in reverse removes the transport before the adapter it points to.
    decktest::RampSource* ramp;
    orva::ReversibleAudioSourceAdapter adapter;
    orva::ReversibleAudioTransportSource transport;
    mixertest::ChangeCounter counter;
};

TEST (ReversibleAudioTransportSourceTest, AStartFadesInFromTheBlockStartAndAStopFadesOutThenSilence)
{
    TransportOverRamp t (100000, 44100.0, 44100.0);
    t.transport.setNextReadPosition (1000);
    EXPECT_EQ (t.render (512).getMagnitude (0, 512), 0.0f) << "stopped: silence";

    t.transport.start();
    const auto first = t.render (512, 64);
    EXPECT_EQ (first.getSample (0, 0), 1.0f) << "before the block's start sample nothing is touched";
    EXPECT_EQ (first.getSample (0, 64), 0.0f);
    // Halfway through the fade-in at sample 128, at position 1000 + 128; by sample 300 the level
    // is full.
    EXPECT_NEAR (first.getSample (0, 64 + 128), rampValue (1128, 0) * 0.5f, 1.0f);
    EXPECT_EQ (first.getSample (0, 64 + 300), rampValue (1300, 0));
    EXPECT_EQ (t.changes(), 1);

    t.transport.stop();
    const auto last = t.render (100);
    // A block shorter than the fade fades over all of it.
    EXPECT_EQ (last.getSample (0, 0), rampValue (1512, 0));
    // The 100-sample block is the whole fade, so sample 50 is at half level. Its position is 1000
    // + 512 + 50 = 1562.
    EXPECT_NEAR (last.getSample (0, 50), rampValue (1562, 0) * 0.5f, 1.0f);
    EXPECT_EQ (t.changes(), 2);
    EXPECT_EQ (t.render (512).getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (t.changes(), 2);
}

TEST (ReversibleAudioTransportSourceTest, TheTrackEndsPastItsLastSampleForwardsAndBeforeItsFirstBackwards)
{
    {
        TransportOverRamp t (10000, 44100.0, 44100.0);
        t.transport.setNextReadPosition (9000);
        t.transport.start();
        t.render (512);
        EXPECT_TRUE (t.transport.isPlaying()) << "9512 is not past the end";
        EXPECT_EQ (t.changes(), 1);
        const auto end = t.render (512);
        EXPECT_FALSE (t.transport.isPlaying()) << "10024 > 10000 + 1";
        EXPECT_NEAR (end.getSample (0, 511), 0.0f, 1e-3f);
        EXPECT_EQ (t.changes(), 2) << "one for the start, one for the end";
    }
    {
        TransportOverRamp t (10000, 44100.0, 44100.0);
        t.adapter.setReverse (true);
        t.transport.setNextReadPosition (600);
        t.transport.start();
        const auto block = t.render (512);
        // Backwards from 600 the first sample is 599, so offset 300 holds 299. It lies beyond the
        // fade-in, where the value can be decoded exactly.
        EXPECT_EQ (rampPosition (block.getSample (0, 300)), 299);
        EXPECT_TRUE (t.transport.isPlaying());
        // The position goes from 600 to 88 and then to -424, which ends the track.
        t.render (512);
        EXPECT_FALSE (t.transport.isPlaying()) << "-424 < -1";
    }
}

TEST (ReversibleAudioTransportSourceTest, AStartPastTheEndIsPlayedFadedInRefusedAndAnnouncedOnce)
{
    TransportOverRamp t (10000, 44100.0, 44100.0);
    t.transport.setNextReadPosition (10000);
    t.transport.start();
    t.render (512);
    EXPECT_FALSE (t.transport.isPlaying());
    // Start and end both happen before this first delivery and show up as a single change. The
    // silent block after it adds none.
    EXPECT_EQ (t.changes(), 1);
    EXPECT_EQ (t.render (512).getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (t.changes(), 1);
}

TEST (ReversibleAudioTransportSourceTest, PositionsAreAtTheDeviceRateAndASeekPlaysNoStaleSamples)
{
    TransportOverRamp t (480000, 48000.0, 44100.0);
    t.transport.setPosition (1.0);
    EXPECT_EQ (t.ramp->getNextReadPosition(), 0) << "the adapter keeps its own position";
    // One second is 48000 samples at the source rate but 44100 at the device rate, and the
    // 480000-sample track is 441000 long there.
    EXPECT_EQ (t.adapter.getNextReadPosition(), 48000);
    EXPECT_EQ (t.transport.getNextReadPosition(), 44100);
    EXPECT_DOUBLE_EQ (t.transport.getCurrentPosition(), 1.0);
    EXPECT_EQ (t.transport.getTotalLength(), 441000);

    t.transport.start();
    t.render (512);
    t.render (512);
    // About 48000 / 44100 input samples per output sample.
    EXPECT_NEAR ((double) t.adapter.getNextReadPosition(), 48000.0 + 1024.0 * 48000.0 / 44100.0, 8.0);

    t.transport.setPosition (5.0);
    const auto block = t.render (512);
    // The resampler's look-ahead from before the jump (around 49000) is dropped.
    for (int i = 0; i < 300; ++i)
        ASSERT_GT (block.getSample (0, i), 150000.0f) << i;
    for (int i = 300; i < 512; ++i)
        ASSERT_NEAR (block.getSample (0, i), rampValue (240000, 0) + i * 48000.0f / 44100.0f, 6.0f) << i;
}

TEST (ReversibleAudioTransportSourceTest, ABlockLongerThanPreparedIsServedInPieces)
{
    TransportOverRamp t (480000, 48000.0, 44100.0, 256);
    t.transport.start();
    // This block takes up the fade-in, so the next one can be checked for a constant slope.
    t.render (4096);
    const auto block = t.render (4096);
    // 4096 samples are 16 times the prepared 256. A gap or repeat where two pieces meet would
    // break the even step of about 1.088.
    for (int i = 1; i < 4096; ++i)
        ASSERT_NEAR (block.getSample (0, i) - block.getSample (0, i - 1), 48000.0f / 44100.0f, 0.05f) << i;
}
} // namespace
