#include "orva/engine/player/orva_MediaSource.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** Sample i of both channels is (i + 1) / 100000, so a block tells where it was read. */
juce::AudioSampleBuffer makeRamp (int numSamples)
{
    juce::AudioSampleBuffer ramp (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int channel = 0; channel < 2; ++channel)
            ramp.setSample (channel, i, static_cast<float> (i + 1) / 100000.0f);
    return ramp;
}

class MediaSourceTest : public testing::Test
{
protected:
    MediaSourceTest() { source.prepareToPlay (blockSize, sampleRate); }

    juce::AudioSampleBuffer render()
    {
        juce::AudioSampleBuffer block (2, blockSize);
        block.clear();
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
        return block;
    }

    juce::AudioSampleBuffer ramp = makeRamp (4410);
    orva::MediaSource source { new juce::MemoryAudioSource (ramp, false, false), sampleRate };
};

TEST_F (MediaSourceTest, StoppedItRendersSilenceAndStaysWhereItIs)
{
    source.setNextReadPosition (1000);
    EXPECT_FALSE (source.isPlaying());
    EXPECT_EQ (render().getMagnitude (0, blockSize), 0.0f);
    EXPECT_EQ (source.getNextReadPosition(), 1000);
    EXPECT_EQ (source.getCurrentPositionInMilliseconds(), 0.0);
}

TEST_F (MediaSourceTest, PlayingItRendersTheTrackAndRecordsThePosition)
{
    EXPECT_DOUBLE_EQ (source.getLengthInMilliseconds(), 100.0);
    source.setNextReadPosition (441);
    source.start();

    const auto block = render();
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 442.0f / 100000.0f);
    EXPECT_FLOAT_EQ (block.getSample (1, blockSize - 1), (441.0f + blockSize) / 100000.0f);
    EXPECT_EQ (source.getNextReadPosition(), 441 + blockSize);
    EXPECT_DOUBLE_EQ (source.getCurrentPositionInMilliseconds(), (441.0 + blockSize) * 1000.0 / sampleRate);
}

TEST_F (MediaSourceTest, ItStopsWhereTheTrackEndsForwardsAndBackwards)
{
    source.setNextReadPosition (4410 - 100);
    source.start();
    const auto last = render();
    EXPECT_FALSE (source.isPlaying());
    EXPECT_EQ (last.getSample (0, 150), 0.0f);
    EXPECT_DOUBLE_EQ (source.getCurrentPositionInMilliseconds(), 100.0);

    // Backwards from just after the start: the part before the track is silent.
    source.setReverse (true);
    EXPECT_TRUE (source.isReversed());
    source.setNextReadPosition (100);
    source.start();
    const auto first = render();
    EXPECT_FALSE (source.isPlaying());
    EXPECT_FLOAT_EQ (first.getSample (0, 0), 100.0f / 100000.0f);
    EXPECT_EQ (first.getSample (0, 200), 0.0f);
    EXPECT_EQ (source.getCurrentPositionInMilliseconds(), 0.0);
}

TEST (MediaSourceEnd, ABlockEndingOnTheLastSampleReadsAsTheEndForEveryLength)
{
    // Position and length in milliseconds must agree to the last bit, or the deck
    // misses the end of the track.
    for (int length = 4410; length < 4410 + 64; ++length)
    {
        auto ramp = makeRamp (length);
        orva::MediaSource source (new juce::MemoryAudioSource (ramp, false, false), sampleRate);
        source.prepareToPlay (blockSize, sampleRate);
        source.setNextReadPosition (length - blockSize);
        source.start();

        juce::AudioSampleBuffer block (2, blockSize);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));

        EXPECT_FALSE (source.isPlaying()) << "length " << length;
        EXPECT_GE (source.getCurrentPositionInMilliseconds(), source.getLengthInMilliseconds()) << "length " << length;
    }
}

TEST_F (MediaSourceTest, ALoopInsideTheTrackIsAcceptedAndOneBeyondItRefused)
{
    EXPECT_EQ (source.getLoopFromLoopingSource().length, 0.0);
    EXPECT_FALSE (source.setLoopInLoopingSource ({ 90.0, 20.0 }));
    EXPECT_FALSE (source.setLoopInLoopingSource ({ 120.0, 0.0 }));

    ASSERT_TRUE (source.setLoopInLoopingSource ({ 10.0, 20.0 }));
    EXPECT_NEAR (source.getLoopFromLoopingSource().start, 10.0, 1e-9);
    EXPECT_NEAR (source.getLoopFromLoopingSource().length, 20.0, 1e-9);

    source.startLooping();
    EXPECT_TRUE (source.isLooping());
    source.setNextReadPosition (441);
    source.start();
    for (int i = 0; i < 10; ++i)
        render();

    // 10 blocks of 256 from sample 441 in a loop of 882 samples wrap twice.
    EXPECT_TRUE (source.isPlaying());
    EXPECT_EQ (source.getNumLoopRuns(), 2);
    source.stopLooping();
    EXPECT_FALSE (source.isLooping());
}

TEST (MediaSourceTempo, BoundsAndTheSetTempo)
{
    orva::MediaSource source (nullptr, sampleRate);
    EXPECT_EQ (orva::MediaSource::minBpm, 0.0);
    EXPECT_EQ (orva::MediaSource::maxBpm, 1000.0);
    EXPECT_EQ (source.getBpm(), 0.0);
    source.setBpm (128.0);
    EXPECT_EQ (source.getBpm(), 128.0);
    EXPECT_EQ (source.getLengthInMilliseconds(), 0.0);
    EXPECT_EQ (source.getMediaReference().getID(), 0);
    EXPECT_EQ (orva::MediaSource::getDefaultPeakGrainSizeInMs(), 5.0);
}

TEST (MediaSourceFromAReader, IsReadAheadAndPlaysTheFile)
{
    const auto file = juce::File::createTempFile (".wav");
    auto ramp = makeRamp (44100);
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (ramp, 0, ramp.getNumSamples());
    }

    juce::WavAudioFormat wav;
    auto* reader = wav.createReaderFor (new juce::FileInputStream (file), true);
    ASSERT_NE (reader, nullptr);

    {
        orva::MediaSource source (reader);
        EXPECT_DOUBLE_EQ (source.getLengthInMilliseconds(), 1000.0);
        source.prepareToPlay (blockSize, sampleRate);
        source.start();

        // The read-ahead worker fills the window; until then blocks are silent.
        juce::AudioSampleBuffer block (2, blockSize);
        bool sounded = false;
        for (int i = 0; i < 400 && ! sounded; ++i)
        {
            source.setNextReadPosition (1000);
            block.clear();
            source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
            sounded = block.getSample (0, blockSize - 1) != 0.0f;
            if (! sounded)
                juce::Thread::sleep (5);
        }

        ASSERT_TRUE (sounded);
        EXPECT_NEAR (block.getSample (0, 0), 1001.0f / 100000.0f, 1e-6f);
        source.releaseResources();
    }

    file.deleteFile();
}
} // namespace
