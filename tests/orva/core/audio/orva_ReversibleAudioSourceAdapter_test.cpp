/*
 * Checks the reversing adapter first alone and then inside a chain that reads a real WAV file. The
 * source material encodes its own position in its samples, so a rendered block decodes back into
 * the track positions that were played. A test sets position and direction, pulls blocks, then
 * compares the decoded positions and, in most cases, the position reported afterwards. In the
 * chain test, blocks are pulled from the looping stage, which draws on the adapter, the read-ahead
 * buffer and the file in turn.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_BidirectionalBufferingAudioSource.h"
#include "orva/core/audio/orva_LoopingAudioSource.h"
#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "support/DeckSourceFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

using decktest::rampPosition;

namespace
{
// Decodes one channel into track positions. Silence comes out as -1, which keeps it apart from
// position 0.
std::vector<juce::int64> positionsIn (const juce::AudioBuffer<float>& buffer, int channel = 0)
{
    std::vector<juce::int64> positions;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        positions.push_back (rampPosition (buffer.getSample (channel, i)));
    return positions;
}
} // namespace

TEST (ReversibleAudioSourceAdapterTest, ForwardsReadsOnAndMovesTheInputOnlyWhenItDiffers)
{
    auto* ramp = new decktest::RampSource (1000);
    orva::ReversibleAudioSourceAdapter adapter (ramp, true);
    adapter.setNextReadPosition (100);

    juce::AudioBuffer<float> buffer (2, 4);
    adapter.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    adapter.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));

    // Both blocks went into the same buffer, so it now holds the second one, starting at 100 + 4 =
    // 104.
    EXPECT_EQ (positionsIn (buffer), (std::vector<juce::int64> { 104, 105, 106, 107 }));
    EXPECT_EQ (adapter.getNextReadPosition(), 108);
    ASSERT_EQ (ramp->reads.size(), 2u);
    EXPECT_EQ (ramp->reads[1].position, 104);
}

TEST (ReversibleAudioSourceAdapterTest, BackwardsDeliversTheSamplesBeforeThePositionNearestFirst)
{
    orva::ReversibleAudioSourceAdapter adapter (new decktest::RampSource (1000), true);
    adapter.setNextReadPosition (100);
    adapter.setReverse (true);
    EXPECT_TRUE (adapter.isReversed());

    juce::AudioBuffer<float> buffer (2, 4);
    adapter.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    // Position 100 is the boundary before sample 100, so backwards the first sample is 99, and
    // four samples later the position is 96.
    EXPECT_EQ (positionsIn (buffer), (std::vector<juce::int64> { 99, 98, 97, 96 }));
    EXPECT_EQ (positionsIn (buffer, 1), (std::vector<juce::int64> { 99, 98, 97, 96 }));
    EXPECT_EQ (adapter.getNextReadPosition(), 96);

    adapter.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_EQ (positionsIn (buffer), (std::vector<juce::int64> { 95, 94, 93, 92 }));
}

TEST (ReversibleAudioSourceAdapterTest, BackwardsPastTheStartIsSilentBeforeIt)
{
    orva::ReversibleAudioSourceAdapter adapter (new decktest::RampSource (1000), true);
    adapter.setNextReadPosition (2);
    adapter.setReverse (true);

    juce::AudioBuffer<float> buffer (2, 4);
    adapter.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_EQ (positionsIn (buffer), (std::vector<juce::int64> { 1, 0, -1, -1 }));
    // The position runs on below zero, 2 - 4 = -2, instead of stopping at the start.
    EXPECT_EQ (adapter.getNextReadPosition(), -2);
    EXPECT_EQ (adapter.getTotalLength(), 1000);
}

//==============================================================================
// The deck's chain below the transport: a WAV file, the read-ahead buffer, the
// reversing adapter and the looping stage.

namespace
{
/** A 16-bit stereo WAV whose left sample n is n / 32768 (n below 16384), the right one
    its negative: exact in 16 bits, so each sample read back tells its position. */
juce::File writeCountingWav (int length)
{
    auto file = juce::File::createTempFile (".wav");
    juce::WavAudioFormat wav;
    // The writer takes over the stream and completes the WAV header when destroyed, so the file is
    // ready to read once this function has returned.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
    juce::AudioBuffer<float> buffer (2, length);
    for (int n = 0; n < length; ++n)
    {
        const float value = (float) (n % 16384) / 32768.0f;
        buffer.setSample (0, n, value);
        buffer.setSample (1, n, -value);
    }
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

int positionOf (float sample) { return (int) std::lround (sample * 32768.0f); }
} // namespace

TEST (DeckSourceChainTest, ALoopPlaysBackwardsFromTheFileThroughTheReadAheadBuffer)
{
    const auto file = writeCountingWav (16000);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    auto* buffering = new orva::BidirectionalBufferingAudioSource (
        new juce::AudioFormatReaderSource (formats.createReaderFor (file), true), true, 2, 65536);
    orva::LoopingAudioSource looping (new orva::ReversibleAudioSourceAdapter (buffering, true), true);
    looping.prepareToPlay (256, 44100.0);

    // The whole file fits the window.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    // The buffer fills while this thread sleeps, so poll for up to five seconds; the assertion
    // after the loop catches a timeout.
    while (buffering->getBufferedRange().getLength() < 16000 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (2);
    ASSERT_EQ (buffering->getBufferedRange(), juce::Range<juce::int64> (0, 16000));

    looping.setLoopPositions (1000, 2000);
    looping.startLooping();
    // Only 100 samples above the loop start, so that the wrap falls inside the 256-sample block.
    looping.setNextReadPosition (1100);
    looping.setReverse (true);

    juce::AudioBuffer<float> block (2, 256);
    looping.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (positionOf (block.getSample (0, i)), 1099 - i) << i;
    // After 1000 comes 1999, the loop end 2000 being exclusive. The last sample of the block is
    // 1999 - 155 = 1844.
    for (int i = 100; i < 256; ++i)
        EXPECT_EQ (positionOf (block.getSample (0, i)), 1999 - (i - 100)) << i;
    EXPECT_EQ (positionOf (-block.getSample (1, 255)), 1844);
    // A wrap made backwards counts down, hence -1 for one wrap.
    EXPECT_EQ (looping.getNumLoopRuns(), -1);

    looping.releaseResources();
    file.deleteFile();
}
