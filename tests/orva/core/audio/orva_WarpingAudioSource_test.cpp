/*
 * Drives orva::WarpingAudioSource, which splits a playing speed between a time stretcher and a
 * resampler, and checks the audio, the reported position and the way it steers its input.
 * Rendering pulls blocks from the stage, which pulls them from a Track: a generated sine behind
 * the reversing adapter. Settings are made between blocks and show their effect in the following
 * ones. A scratch has its own cycle: beginScratch, then mode, glide time and speed whenever the
 * stage asks for them, one render per block, and stopScratch at the end.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "orva/core/audio/orva_WarpingAudioSource.h"
#include "support/DeckSourceFixtures.h"

#include <cmath>

using Mode = orva::WarpingAudioSource::WarpingMode;

namespace
{
constexpr double sampleRate = 44100.0;

/** A track whose samples are a smooth function of their position, played through the
    reversing adapter; logs every direction change with the number of reads before it. */
class Track : public orva::ReversibleAudioSource
{
public:
    /** A sine of step radians per sample: 0.01 is about 70 Hz at 44.1 kHz. */
    explicit Track (juce::int64 length, double step = 0.01) : adapter (new Smooth (length, step), true) {}

    void prepareToPlay (int b, double r) override { adapter.prepareToPlay (b, r); }
    void releaseResources() override { adapter.releaseResources(); }
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        ++reads;
        // The adapter is not called while stopped, so its position stands still, though the read
        // is still counted.
        if (stopped)
            info.clearActiveBufferRegion(); // as a paused deck's transport: silent, standing
        else
            adapter.getNextAudioBlock (info);
    }
    void setNextReadPosition (juce::int64 p) override { adapter.setNextReadPosition (p); }
    juce::int64 getNextReadPosition() const override { return adapter.getNextReadPosition(); }
    juce::int64 getTotalLength() const override { return adapter.getTotalLength(); }
    bool isLooping() const override { return false; }
    bool isReversed() const override { return adapter.isReversed(); }
    void setReverse (bool r) override
    {
        // Compared before the adapter is told, so that repeating the present direction logs no
        // turn.
        if (r != adapter.isReversed())
            turns.push_back ({ reads, r });
        adapter.setReverse (r);
    }

    struct Turn
    {
        int readsBefore;
        bool reversed;
    };
    std::vector<Turn> turns;
    int reads = 0;
    bool stopped = false;

private:
    // Computes each sample from its position, so a seek needs no stored audio. The length is only
    // reported: the sine runs on beyond it, and before zero as well.
    struct Smooth : juce::PositionableAudioSource
    {
        Smooth (juce::int64 l, double s) : length (l), step (s) {}
        void prepareToPlay (int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
        {
            for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
                for (int i = 0; i < info.numSamples; ++i)
                    info.buffer->setSample (channel, info.startSample + i,
                                            0.5f * (float) std::sin (step * (double) (position + i)));
            // Moved on only after the loops, so that every channel gets the same positions.
            position += info.numSamples;
        }
        void setNextReadPosition (juce::int64 p) override { position = p; }
        juce::int64 getNextReadPosition() const override { return position; }
        juce::int64 getTotalLength() const override { return length; }
        bool isLooping() const override { return false; }
        juce::int64 length, position = 0;
        double step;
    };

    orva::ReversibleAudioSourceAdapter adapter;
};

// The phase step of a 440 Hz tone, about 0.0627 radians per sample.
constexpr double toneStep = 2.0 * juce::MathConstants<double>::pi * 440.0 / sampleRate;

// Joins a track, the warping stage and one output block. The track is declared before the stage,
// so it is destroyed after it and the stage's pointer to it stays valid. The track is 10000000
// samples long, about 227 seconds, which leaves room for the seeks in these tests.
struct Deck
{
    explicit Deck (int blockSize = 512, double step = 0.01) : track (10000000, step), block (2, blockSize)
    {
        // The stage must be prepared before the track, because it reports an input block size of 0
        // until then.
        warping.prepareToPlay (blockSize, sampleRate);
        track.prepareToPlay (warping.getInputBlockSize(), warping.getInputSampleRate());
        warping.setWarpedSource (&track, false);
    }

    // Returns the deck's own block, which the next render overwrites: a test that needs a sample
    // later must copy it first.
    const juce::AudioBuffer<float>& render()
    {
        // Cleared first, so a sample the stage does not fill reads as exactly zero.
        block.clear();
        warping.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        return block;
    }

    /** What the deck processor does before each scratch block. */
    void scratchAt (float speed, int glideSamples)
    {
        // Within a glide the stage asks for nothing, so the arguments are ignored and the block
        // continues the curve already planned. A glide of 1024 samples therefore takes its values
        // from the first of two calls with 512-sample blocks.
        if (warping.needsScratchInfos())
        {
            warping.setWarpingMode (orva::WarpingAudioSource::resample);
            warping.setGlideTime (glideSamples * 1000.0 / sampleRate);
            warping.setSignedSpeed (speed);
        }
        render();
    }

    Track track;
    orva::WarpingAudioSource warping;
    juce::AudioBuffer<float> block;
};
} // namespace

TEST (WarpingAudioSourceTest, TheReverseSwitchGivesTheSpeedItsSign)
{
    // The target speed and its split can be read without preparing the stage or giving it an
    // input.
    orva::WarpingAudioSource warping;
    warping.setReverse (true);
    EXPECT_EQ (warping.getTargetSpeed(), -1.0f);
    warping.setReverse (true);
    EXPECT_EQ (warping.getTargetSpeed(), -1.0f);

    // setSpeed takes a magnitude and keeps the direction of the switch, so 0.5 becomes -0.5.
    // setSignedSpeed below brings its own sign and turns the target forwards.
    warping.setSpeed (0.5f);
    EXPECT_EQ (warping.getTargetSpeed(), -0.5f);
    EXPECT_TRUE (warping.getWarpingParameters().isReversed());

    warping.setSignedSpeed (0.5f);
    EXPECT_EQ (warping.getTargetSpeed(), 0.5f);
    EXPECT_FALSE (warping.getWarpingParameters().isReversed());

    // The switch was last set to true, so false is a change, and a change flips the sign of the
    // target: 0.5 becomes -0.5. The repeated setReverse (true) above changed nothing.
    warping.setReverse (false);
    EXPECT_EQ (warping.getTargetSpeed(), -0.5f);
}

TEST (WarpingAudioSourceTest, TheModeChoosesTheSplit)
{
    orva::WarpingAudioSource warping;
    EXPECT_EQ (warping.getWarpingMode(), orva::WarpingAudioSource::hybrid);

    // In each row the two parts multiply to the whole speed: 1.125 * 1.3333 = 1.5 in hybrid mode.
    // In stretch mode at speed 3 the stretcher takes 2 and leaves 1.5 to the resampler.
    const struct
    {
        Mode mode;
        float speed, elastique, scratch;
    } cases[] = {
        { orva::WarpingAudioSource::hybrid, 1.0f, 1.0f, 1.0f },
        { orva::WarpingAudioSource::hybrid, 1.5f, 1.125f, 1.3333f },
        { orva::WarpingAudioSource::stretch, 1.5f, 1.5f, 1.0f },
        { orva::WarpingAudioSource::resample, 1.5f, 1.0f, 1.5f },
        { orva::WarpingAudioSource::stretch, 3.0f, 2.0f, 1.5f },
    };
    for (const auto& c : cases)
    {
        warping.setWarpingMode (c.mode);
        warping.setSpeed (c.speed);
        EXPECT_NEAR (warping.getWarpingParameters().getElastiqueSpeed(), c.elastique, 1e-4) << c.mode << " " << c.speed;
        EXPECT_NEAR (warping.getWarpingParameters().getScratchSpeed(), c.scratch, 1e-4) << c.mode << " " << c.speed;
    }

    // A value outside the enumeration falls back to hybrid.
    EXPECT_EQ (orva::WarpingAudioSource::toWarpingFunctionKind ((Mode) 7), orva::MultiWarpingFunction::hybrid);
    // Sets the mode and the speed in one call.
    warping.setSpeedInternal (orva::WarpingAudioSource::resample, 0.8f);
    EXPECT_EQ (warping.getWarpingMode(), orva::WarpingAudioSource::resample);
    EXPECT_NEAR (warping.getWarpingParameters().getScratchSpeed(), 0.8f, 1e-6);
}

TEST (WarpingAudioSourceTest, ANewModeSplitsTheSpeedOfTheLastBlock)
{
    Deck deck;
    deck.warping.setSpeed (1.5f);
    // The block has to be rendered so that 1.5 becomes the current speed. The mode change then
    // splits it again without another setSpeed, and the stretcher gets all of it.
    deck.render();
    EXPECT_EQ (deck.warping.getSpeed(), 1.5f);

    deck.warping.setWarpingMode (orva::WarpingAudioSource::stretch);
    EXPECT_EQ (deck.warping.getTargetSpeed(), 1.5f);
    EXPECT_NEAR (deck.warping.getWarpingParameters().getElastiqueSpeed(), 1.5f, 1e-6);
}

TEST (WarpingAudioSourceTest, NormalModePlaysTheTrackAndHandsTheResamplerItsSpeed)
{
    Deck deck;
    EXPECT_NEAR (deck.warping.getQuantisedGlideTime(), 50.0, 1e-9); // 2205 samples
    deck.warping.setPosition (1000.0);

    for (int i = 0; i < 40; ++i)
        deck.render();
    EXPECT_GT (deck.block.getMagnitude (0, 0, 512), 0.4f);
    // 40 blocks of 512 are 20480 samples, about 464 ms, so the position should be near 1464 ms.
    EXPECT_NEAR (deck.warping.getPosition(), 1000.0 + 40 * 512 * 1000.0 / sampleRate, 40.0); // plus the engines' lookahead
    EXPECT_EQ (deck.warping.getCurrentSpeed(), 1.0f);

    deck.warping.setWarpingMode (orva::WarpingAudioSource::resample);
    deck.warping.setSpeed (1.04f);
    // 200 blocks are 102400 samples, far more than the glide of 2205, so the resampler has settled
    // at 1.04.
    for (int i = 0; i < 200; ++i)
        deck.render();
    EXPECT_NEAR (deck.warping.getCurrentSpeed(), 1.04f, 1e-3);

    const auto before = deck.warping.getNextReadPosition();
    deck.render();
    // At a steady 1.04 a block of 512 uses 532.48 track samples. The tolerance covers positions
    // reported as whole samples.
    EXPECT_NEAR ((double) (deck.warping.getNextReadPosition() - before), 512 * 1.04, 2.0);
}

TEST (WarpingAudioSourceTest, ReversedPlayMovesThePositionBack)
{
    Deck deck;
    deck.warping.setNextReadPosition (500000);
    deck.warping.setReverse (true);
    // One block is rendered before measuring, so the turn itself is not part of the distance.
    deck.render();
    EXPECT_TRUE (deck.warping.isReversed());

    const auto before = deck.warping.getNextReadPosition();
    for (int i = 0; i < 10; ++i)
        deck.render();
    EXPECT_NEAR ((double) (before - deck.warping.getNextReadPosition()), 10 * 512, 600.0);
}

TEST (WarpingAudioSourceTest, WithoutAnInputItIsSilentAtPositionZero)
{
    orva::WarpingAudioSource warping;
    warping.prepareToPlay (512, sampleRate);
    // Filled with 0.5 first, so the silence checked below must have been written by the stage.
    auto block = decktest::filledBuffer (512, 0.5f);
    warping.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_LT (block.getMagnitude (0, 512), 1.0e-15f); // at most the resampler's anti-denormal noise
    EXPECT_EQ (warping.getNextReadPosition(), 0);
    EXPECT_EQ (warping.getTotalLength(), 0);
    // Without an input there is nothing to seek in, and the position stays 0.
    warping.setNextReadPosition (-20);
    EXPECT_EQ (warping.getNextReadPosition(), 0);
}

TEST (WarpingAudioSourceTest, TheInputConnectorIsPreparedForTheLargestStretchRequest)
{
    orva::WarpingAudioSource warping;
    EXPECT_EQ (warping.getInputBlockSize(), 0);
    warping.prepareToPlay (512, sampleRate);
    EXPECT_EQ (warping.getInputSampleRate(), sampleRate);
    EXPECT_EQ (warping.getInputBlockSize(), 4 * 17400); // the resampler's buffer for the stretcher's blocks
    warping.releaseResources();
    EXPECT_EQ (warping.getInputBlockSize(), 0);
}

TEST (WarpingAudioSourceTest, AScratchFromForwardsToBackwardsTurnsOnceOnAChunkBoundary)
{
    Deck deck;
    deck.warping.setNextReadPosition (200000);
    deck.warping.setWarpingMode (orva::WarpingAudioSource::resample);
    for (int i = 0; i < 100; ++i)
        deck.render(); // the resampler has glided to speed 1

    deck.warping.beginScratch();
    EXPECT_TRUE (deck.warping.needsScratchInfos());

    // First curve: from rest to forward speed 1; then one from 1 to -1 over 1024 samples.
    deck.scratchAt (1.0f, 1024);
    deck.scratchAt (1.0f, 1024);
    ASSERT_TRUE (deck.warping.needsScratchInfos());
    EXPECT_NEAR (deck.warping.getCurrentSpeed(), 1.0f, 1e-3);
    EXPECT_FALSE (deck.warping.isReversed());

    // Forgets the turns made so far, so the count below covers this glide alone.
    deck.track.turns.clear();
    deck.scratchAt (-1.0f, 1024);
    EXPECT_FALSE (deck.warping.needsScratchInfos()); // two blocks per glide
    // The second half of the same glide: the stage does not ask for values, so these arguments are
    // not used.
    deck.scratchAt (-1.0f, 1024);
    EXPECT_TRUE (deck.warping.needsScratchInfos());

    ASSERT_EQ (deck.track.turns.size(), 1u);
    EXPECT_TRUE (deck.track.turns[0].reversed);
    EXPECT_TRUE (deck.warping.isReversed());
    EXPECT_NEAR (deck.warping.getCurrentSpeed(), -1.0f, 1e-3);

    const auto before = deck.warping.getNextReadPosition();
    // The speed is already -1, so this glide is level and one block moves the position back by its
    // 512 samples.
    deck.scratchAt (-1.0f, 1024);
    EXPECT_NEAR ((double) (deck.warping.getNextReadPosition() - before), -512.0, 2.0);
}

TEST (WarpingAudioSourceTest, ScratchBlocksAreFilledToTheLastSample)
{
    // 500 samples: eight steps of 62 leave 4 for the last step.
    Deck deck (500);
    deck.warping.setNextReadPosition (100000);
    deck.warping.beginScratch();
    for (int i = 0; i < 6; ++i)
        deck.scratchAt (1.0f, 500);

    const auto& block = deck.render();
    // Samples 490 to 495 belong to the eighth step and 496 to 499 to the last. The block was
    // cleared before rendering, so an unfilled sample would be exactly 0.
    for (int i = 490; i < 500; ++i)
        EXPECT_NE (block.getSample (0, i), 0.0f) << i;
    EXPECT_NEAR (deck.warping.getCurrentSpeed(), 1.0f, 1e-3);
}

TEST (WarpingAudioSourceTest, AGlideShorterThanABlockTakesOneBlock)
{
    Deck deck;
    deck.warping.setNextReadPosition (100000);
    deck.warping.beginScratch();
    for (int i = 0; i < 4; ++i)
    {
        if (deck.warping.needsScratchInfos())
        {
            deck.warping.setWarpingMode (orva::WarpingAudioSource::resample);
            // 1 ms is less than a 512-sample block, so the curve ends within the block and new
            // values are wanted after each one, unlike the 1024-sample glide that lasts two
            // blocks.
            deck.warping.setGlideTime (1.0); // 44 samples
            deck.warping.setSignedSpeed (2.0f);
        }
        deck.render();
        EXPECT_TRUE (deck.warping.needsScratchInfos()); // every block plans anew
    }
    EXPECT_NEAR (deck.warping.getCurrentSpeed(), 2.0f, 1e-3);
    EXPECT_GT (deck.block.getMagnitude (0, 0, 512), 0.1f);
}

TEST (WarpingAudioSourceTest, SwitchingScratchModeSmoothsTheBlock)
{
    Deck deck;
    deck.warping.setNextReadPosition (100000);
    for (int i = 0; i < 20; ++i)
        deck.render();
    // Copied as a value, because the next render overwrites the block.
    const float last = deck.block.getSample (0, 511);

    deck.warping.beginScratch();
    deck.scratchAt (-3.0f, 512);
    const auto& block = deck.block;
    // A straight line from the previous block's last sample.
    const float step = block.getSample (0, 1) - block.getSample (0, 0);
    // The line starts at the previous block's last sample, so the first new sample is already one
    // step away from it.
    EXPECT_NEAR (block.getSample (0, 0), last + step, 1e-5);
    for (int i = 2; i < 511; ++i)
        EXPECT_NEAR (block.getSample (0, i) - block.getSample (0, i - 1), step, 1e-5) << i;
    EXPECT_TRUE (deck.warping.isScratching());

    deck.scratchAt (-3.0f, 512);
    const float lastScratched = deck.block.getSample (0, 511);
    deck.warping.stopScratch();
    // The scratch had set a glide of 512 samples, about 11.6 ms; stopping brings back the 50 ms of
    // normal play.
    EXPECT_NEAR (deck.warping.getGlideTime(), 50.0, 1e-9);
    // The way out of the scratch is smoothed like the way in, with a line from the last scratched
    // sample.
    deck.render();
    EXPECT_FALSE (deck.warping.isScratching());
    const float step2 = deck.block.getSample (0, 1) - deck.block.getSample (0, 0);
    EXPECT_NEAR (deck.block.getSample (0, 0), lastScratched + step2, 1e-5);
}

TEST (WarpingAudioSourceTest, TheGlideTimeIsQuantisedToWholeSamples)
{
    orva::WarpingAudioSource warping;
    // 10.01 ms is 441.44 samples at 44100 Hz, which rounds to 441, or 10 ms. The time asked for is
    // kept until a sample rate is known, so preparing is enough to quantise it.
    warping.setGlideTime (10.01);
    EXPECT_EQ (warping.getQuantisedGlideTime(), 0.0); // no sample rate yet
    warping.prepareToPlay (512, sampleRate);
    EXPECT_NEAR (warping.getQuantisedGlideTime(), 441.0 * 1000.0 / sampleRate, 1e-9);
    warping.setGlideTime (1024 * 1000.0 / sampleRate);
    EXPECT_NEAR (warping.getQuantisedGlideTime(), 1024 * 1000.0 / sampleRate, 1e-9);
}

TEST (WarpingAudioSourceTest, PositionsInMillisecondsRoundToTheNearestSample)
{
    Deck deck;
    deck.warping.setPosition (1000.0);
    // Takes up the requested position without rendering a block, which would move it on.
    deck.warping.updatePosition();
    EXPECT_EQ (deck.warping.getNextReadPosition(), 44100);
    EXPECT_DOUBLE_EQ (deck.warping.getPosition(), 1000.0);
    // 0.0113 * 44.1 is about 0.498 samples, just under a half, so it rounds down to 0.
    deck.warping.setPosition (0.0113); // half a sample
    deck.warping.updatePosition();
    EXPECT_EQ (deck.warping.getNextReadPosition(), 0);
}

namespace
{
using Engine = orva::TimeStretchEngine::ProcessingMode;

/** A deck on a 440 Hz tone, well inside its track, with the given engine. */
struct ToneDeck : Deck
{
    explicit ToneDeck (Engine engine = orva::TimeStretchEngine::lowLatencyMode) : Deck (512, toneStep)
    {
        // The engine is chosen after the Deck constructor has prepared the stage, and before the
        // first block.
        warping.getElastiqueSource().getElastique().setProcessingMode (engine);
        warping.setNextReadPosition (1000000);
    }

    const orva::Elastique& elastique() { return warping.getElastiqueSource().getElastique(); }
};

/** The blocks a deck played, with its position after each. */
struct Played
{
    // The left channel grows by a whole block at a time, while the two vectors below get one entry
    // per block and share its index.
    std::vector<float> left;
    std::vector<double> blockRms;
    std::vector<juce::int64> positions;

    void add (const juce::AudioBuffer<float>& block, juce::int64 position)
    {
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
        blockRms.push_back (decktest::rms (block.getReadPointer (0), block.getNumSamples()));
        positions.push_back (position);
    }

    /** The longest run of samples that are as good as silent, from sample `from` on. */
    int longestSilence (size_t from) const
    {
        int longest = 0, run = 0;
        // A single louder sample ends a run. A 440 Hz sine of amplitude 0.5 passes through this
        // narrow range within a sample or so, so its zero crossings do not count as gaps. The
        // callers' limit of 44 samples is about 1 ms.
        for (size_t i = from; i < left.size(); ++i)
        {
            run = std::abs (left[i]) < 1.0e-3f ? run + 1 : 0;
            longest = std::max (longest, run);
        }
        return longest;
    }
};
} // namespace

TEST (WarpingAudioSourceTest, ResampleModeLeavesTheStretcherAloneAndPlaysTheResamplerAsItIs)
{
    Deck deck;
    deck.warping.setWarpingMode (orva::WarpingAudioSource::resample);
    deck.warping.setSpeed (0.95f);
    deck.warping.setNextReadPosition (100000);

    // The same resampler over the same track, driven as the stage drives it.
    Track reference (10000000);
    orva::ScratchAudioSource resampler (&reference, false);
    // 69600 / 4 = 17400, the block length the stage's input size is built from.
    resampler.prepareToPlay (deck.warping.getInputBlockSize() / 4, sampleRate);
    reference.prepareToPlay (deck.warping.getInputBlockSize(), sampleRate);
    // Uses the quantised glide time, so both resamplers glide over the same number of samples.
    resampler.setGlideTime ((float) deck.warping.getQuantisedGlideTime());
    reference.setNextReadPosition (100000);

    const auto& elastique = deck.warping.getElastiqueSource().getElastique();
    // Counted after the deck has been set up, so only engine calls made by the blocks below would
    // show.
    const auto callsBefore = elastique.getEngineCallCount();
    juce::AudioBuffer<float> expected (2, 512);
    for (int i = 0; i < 100; ++i)
    {
        deck.render();
        // The speed is set again before each block. The outputs are then compared for exact
        // equality, so any extra processing in the stage, however small, fails the test.
        resampler.setSpeed (0.95f);
        expected.clear();
        resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (expected));
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < 512; ++n)
                ASSERT_EQ (deck.block.getSample (channel, n), expected.getSample (channel, n)) << i << " " << n;
    }
    EXPECT_TRUE (deck.warping.getElastiqueSource().isPassingThrough());
    EXPECT_EQ (elastique.getEngineCallCount(), callsBefore);
    EXPECT_NEAR (deck.warping.getCurrentSpeed(), 0.95f, 1e-3);
}

TEST (WarpingAudioSourceTest, ThePitchFaderCrossingZeroInStretchModeKeepsAudioAndPositionContinuous)
{
    ToneDeck deck;
    deck.warping.setWarpingMode (orva::WarpingAudioSource::stretch);

    // +2 % down through 0 % to -2 %, as a fader moves, holding each end and the middle.
    std::vector<float> speeds;
    // The end speeds and 1.0 last 40 blocks each, the six between them 2 each: 132 blocks in all,
    // 40 of them at speed 1. Comparing floats with == works because both sides come from the same
    // literals.
    for (float speed : { 1.02f, 1.015f, 1.01f, 1.005f, 1.0f, 0.995f, 0.99f, 0.985f, 0.98f })
        for (int i = 0; i < (speed == 1.02f || speed == 1.0f || speed == 0.98f ? 40 : 2); ++i)
            speeds.push_back (speed);

    Played played;
    std::vector<bool> passedThrough;
    juce::int64 callsDuringPassThrough = 0;
    for (float speed : speeds)
    {
        deck.warping.setSpeed (speed);
        // Read just before the block, so that the difference is the number of engine calls made by
        // this block alone.
        const auto calls = deck.elastique().getEngineCallCount();
        played.add (deck.render(), deck.warping.getNextReadPosition());
        passedThrough.push_back (deck.warping.getElastiqueSource().isPassingThrough());
        if (passedThrough.back())
            callsDuringPassThrough += deck.elastique().getEngineCallCount() - calls;
    }
    EXPECT_EQ (callsDuringPassThrough, 0);
    // As many blocks pass through as were asked to run at exactly 1. At 1.005 and 0.995 the
    // stretcher is still at work.
    EXPECT_EQ (std::count (passedThrough.begin(), passedThrough.end(), true), 40);

    // No gap over 1 ms after the stretcher's start, and no block 6 dB above both neighbours.
    EXPECT_LT (played.longestSilence (10 * 512), 44);
    for (size_t i = 10; i + 1 < played.blockRms.size(); ++i)
        EXPECT_LE (played.blockRms[i], 2.0 * std::min (played.blockRms[i - 1], played.blockRms[i + 1])) << i;

    // The position runs on at the speeds asked, through both changes: what it gained on
    // the speeds over the blocks before each change and over those after agree within 1 ms.
    std::vector<double> drift { 0.0 };
    // Each entry adds the samples really moved minus those the speed asks for, such as 522.24 for
    // a block at 1.02. A jump in the position shows as a lasting shift of the sum. The loop starts
    // at 1 because it needs the position before the block.
    for (size_t i = 1; i < speeds.size(); ++i)
        drift.push_back (drift.back() + (double) (played.positions[i] - played.positions[i - 1]) - 512.0 * speeds[i]);
    // Averages the drift over blocks `from` up to but not including `to`, which evens out unequal
    // progress from block to block. `to` must be greater than `from`, since the sum is divided by
    // their difference.
    const auto meanDrift = [&] (size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += drift[i];
        return sum / (double) (to - from);
    };
    const size_t intoPassThrough = 40 + 8, outOfPassThrough = intoPassThrough + 40 + 8;
    EXPECT_NEAR (meanDrift (intoPassThrough + 4, intoPassThrough + 20), meanDrift (intoPassThrough - 28, intoPassThrough - 12), 44.1);
    EXPECT_NEAR (meanDrift (outOfPassThrough + 12, outOfPassThrough + 28), meanDrift (outOfPassThrough - 20, outOfPassThrough - 4), 44.1);
}

class WarpingEngineTable : public testing::TestWithParam<Engine>
{
};

TEST_P (WarpingEngineTable, StretchKeepsThePitchAndRunsAtTheSpeedAndHybridSplitsIt)
{
    const struct
    {
        Mode mode;
        float speed;
        double frequency;
    } cases[] = { { orva::WarpingAudioSource::stretch, 0.95f, 440.0 },
                  { orva::WarpingAudioSource::stretch, 1.05f, 440.0 },
                  // Hybrid at 1.5: the resampler at 4/3 carries the pitch, the stretcher 1.125.
                  { orva::WarpingAudioSource::hybrid, 1.5f, 440.0 * 4.0 / 3.0 } };

    for (const auto& c : cases)
    {
        // Each case gets a new deck, so no audio or glide is left over from the one before.
        ToneDeck deck (GetParam());
        deck.warping.setWarpingMode (c.mode);
        deck.warping.setSpeed (c.speed);
        // 86 blocks are 44032 samples, about one second.
        for (int i = 0; i < 86; ++i) // past the engine's start and the 50 ms glide
            deck.render();

        const auto start = deck.warping.getNextReadPosition();
        // 441000 / 512 rounds to 861 blocks. The exact duration is worked out from that count
        // below, because it is slightly less than 10 seconds.
        const int blocks = (int) std::lround (10.0 * sampleRate / 512.0);
        Played played;
        for (int i = 0; i < blocks; ++i)
            played.add (deck.render(), deck.warping.getNextReadPosition());

        const double moved = (double) (deck.warping.getNextReadPosition() - start) / sampleRate;
        const double seconds = blocks * 512.0 / sampleRate;
        EXPECT_NEAR (moved, seconds * c.speed, 0.005 * seconds * c.speed) << c.mode << " " << c.speed;
        // The pitch over the last 16384 samples.
        const int window = 16384;
        // The search range holds both expected pitches, 440 and about 586.7 Hz. The 1 % tolerance
        // is 4.4 Hz at 440, while plain resampling at 0.95 would give 418 Hz and fail.
        EXPECT_NEAR (decktest::dominantFrequency (played.left.data() + played.left.size() - window, window, sampleRate,
                                                  300.0, 700.0),
                     c.frequency, 0.01 * c.frequency)
            << c.mode << " " << c.speed;
        EXPECT_LT (played.longestSilence (0), 44) << c.mode << " " << c.speed;
        // The engine asked for must still be the one running, otherwise the results would say
        // nothing about it.
        EXPECT_EQ (deck.elastique().getEngine()->getProcessingMode(), GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P (Engines, WarpingEngineTable,
                          testing::Values (orva::TimeStretchEngine::lowLatencyMode, orva::TimeStretchEngine::finerMode,
                                           orva::TimeStretchEngine::fasterMode));

class StretchingModeTable : public testing::TestWithParam<Mode>
{
};

TEST_P (StretchingModeTable, APausedDeckKeepsItsPositionThroughATempoChangeAndPlaysFromItAtOnce)
{
    // At speed 1 the stage passes through; the tempo another deck asks for is stretched.
    ToneDeck deck;
    deck.warping.setWarpingMode (GetParam());
    // A pause has two sides: the input turns silent and stands still, and the stage is told that
    // it is not playing. Both are set here, and both are undone together later.
    deck.track.stopped = true;
    deck.warping.setPlaying (false);
    for (int i = 0; i < 4; ++i)
        deck.render();
    const auto standing = deck.warping.getNextReadPosition();
    ASSERT_EQ (standing, 1000000);

    // The tempo ratio is about 1.0667, so the stretcher has to leave its pass-through state while
    // the deck is paused.
    const float tempo = 128.0f / 120.0f;
    deck.warping.setSpeed (tempo);
    for (int i = 0; i < 20; ++i)
    {
        deck.render();
        ASSERT_EQ (deck.warping.getNextReadPosition(), standing) << i;
    }

    // Played: the track is heard from the second block on (nothing of the pause is held
    // ahead of it), and the position runs on from where it stood at the speed.
    deck.track.stopped = false;
    deck.warping.setPlaying (true);
    deck.render();
    EXPECT_GT (deck.render().getMagnitude (0, 0, 512), 0.4f);
    for (int i = 0; i < 38; ++i)
        deck.render();
    // The two single blocks and these 38 make 40, which at the tempo move the position by about
    // 21845 samples. The tolerance is 1 ms.
    EXPECT_NEAR ((double) (deck.warping.getNextReadPosition() - standing), 40 * 512 * tempo, 44.1);

    // Paused while stretching: once the stage has played out what it held, the position
    // is where the input stopped, a tempo change leaves it there, and a seek lands as asked.
    deck.track.stopped = true;
    deck.warping.setPlaying (false);
    for (int i = 0; i < 20; ++i)
        deck.render();
    const auto paused = deck.warping.getNextReadPosition();
    EXPECT_EQ (paused, deck.track.getNextReadPosition());
    // Goes through speed 1, where the stage passes through, and back to stretching, so both
    // changes happen during the pause.
    for (float speed : { 1.0f, 0.9f, tempo })
    {
        deck.warping.setSpeed (speed);
        for (int i = 0; i < 10; ++i)
        {
            deck.render();
            ASSERT_EQ (deck.warping.getNextReadPosition(), paused) << speed << " " << i;
        }
    }
    deck.warping.setNextReadPosition (2000000);
    for (int i = 0; i < 10; ++i)
    {
        deck.render();
        ASSERT_EQ (deck.warping.getNextReadPosition(), 2000000) << i;
    }
}

TEST_P (StretchingModeTable, ASeekOnAPlayingStretchingDeckLandsWhereAsked)
{
    // Two decks on the same 441 Hz tone (100 samples a period), one of which seeks by a
    // whole number of periods from the position it reports, as a relative seek does:
    // what the stretch stage holds ahead of the output must not shorten the jump.
    const double step = 2.0 * juce::MathConstants<double>::pi / 100.0;
    // One deck stays put as a measure for the other: both get the same settings and blocks, so the
    // difference of their positions is the jump alone.
    Deck reference (512, step), seeking (512, step);
    for (auto* deck : { &reference, &seeking })
    {
        deck->warping.setWarpingMode (GetParam());
        deck->warping.setNextReadPosition (1000000);
        deck->warping.setPlaying (true);
        deck->warping.setSpeed (128.0f / 120.0f);
    }

    for (int i = 0; i < 40; ++i)
    {
        reference.render();
        seeking.render();
    }
    // Makes sure the stage really holds audio ahead of the output; with nothing held, the seek
    // below would prove nothing.
    ASSERT_GT (seeking.warping.getElastiqueSource().getPendingFrames(), 1000);
    ASSERT_EQ (seeking.warping.getNextReadPosition(), reference.warping.getNextReadPosition());

    // 44100 samples are 441 whole periods and 88200 are 882, so the tone keeps its phase across
    // each jump, forwards and backwards.
    for (int jump : { 44100, -88200 })
    {
        seeking.warping.setNextReadPosition (seeking.warping.getNextReadPosition() + jump);
        for (int i = 0; i < 20; ++i)
        {
            reference.render();
            const auto& block = seeking.render();
            ASSERT_NEAR ((double) (seeking.warping.getNextReadPosition() - reference.warping.getNextReadPosition()),
                         (double) jump, 2.0)
                << jump << " " << i;
            // The new place is heard from the first block, without a gap.
            EXPECT_GT (block.getMagnitude (0, 0, 512), 0.4f) << jump << " " << i;
        }
        // The reference follows with the same jump, and a few blocks are played on both, so that
        // the next jump is again measured from a common place.
        reference.warping.setNextReadPosition (reference.warping.getNextReadPosition() + jump);
        for (int i = 0; i < 4; ++i)
        {
            reference.render();
            seeking.render();
        }
    }
}

TEST_P (StretchingModeTable, AfterAScratchThePositionGoesOnFromWhereTheScratchLeftTheTrack)
{
    const float tempo = 128.0f / 120.0f;
    ToneDeck deck;
    deck.warping.setWarpingMode (GetParam());
    deck.warping.setPlaying (true);
    deck.warping.setSpeed (tempo);
    for (int i = 0; i < 40; ++i)
        deck.render();
    // The scratch must begin with stretched audio still held, or there would be nothing to drop.
    ASSERT_GT (deck.warping.getElastiqueSource().getPendingFrames(), 1000);

    // A forward scratch at half speed, then back to the mode and tempo, as the deck does.
    deck.warping.beginScratch();
    // A glide of 512 samples fills one block, so each of the 20 blocks is given its values anew.
    for (int i = 0; i < 20; ++i)
        deck.scratchAt (0.5f, 512);
    deck.warping.stopScratch();
    deck.warping.setWarpingMode (GetParam());
    deck.warping.setSpeed (tempo);
    // Taken before the first block after the scratch, so that a step back in that block is noticed
    // as well.
    auto position = deck.warping.getNextReadPosition();

    // What the stretch stage held from before the scratch is neither heard after it nor
    // counted in the position: the position does not step back, and once the resampler's
    // glide is over it runs on at the tempo; the audio has no gap.
    Played played;
    for (int i = 0; i < 10; ++i)
    {
        played.add (deck.render(), deck.warping.getNextReadPosition());
        const auto next = played.positions.back();
        EXPECT_GT ((double) (next - position), -44.1) << i;
        // At the tempo a block should move the position by about 546 samples; the first two blocks
        // are only held to not stepping back by more than 1 ms.
        if (i >= 2)
            EXPECT_NEAR ((double) (next - position), 512.0 * tempo, 44.1) << i;
        position = next;
    }
    EXPECT_LT (played.longestSilence (0), 44);
}

// Both modes use the stretcher at the tempo ratio, so both can hold audio ahead. Resample mode
// leaves the stretcher out.
INSTANTIATE_TEST_SUITE_P (Modes, StretchingModeTable,
                          testing::Values (orva::WarpingAudioSource::stretch, orva::WarpingAudioSource::hybrid));
