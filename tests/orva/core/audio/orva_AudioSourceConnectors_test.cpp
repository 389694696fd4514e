/*
 * Checks connectors, which stand between a consumer of audio and an input that can be swapped
 * while in use. The inputs are ramps, whose samples tell the position they were read from and
 * which count their reads, prepares and releases. After setInputSource, calls for position, length
 * and direction reach the new input at once, while audio moves to it at the next block. The tests
 * therefore look at the time between the hand-over and the first render as well as at what
 * follows.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_AudioSourceConnectors.h"
#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "support/DeckSourceFixtures.h"

using decktest::rampPosition;

namespace
{
struct Reversible
{
    // The adapter is built from the member ramp, and members are initialised in declaration order,
    // so ramp has to stay declared before source.
    explicit Reversible (juce::int64 length) : ramp (new decktest::RampSource (length)), source (ramp, true) {}
    decktest::RampSource* ramp;
    orva::ReversibleAudioSourceAdapter source;
};

// Renders one block of 8 samples and returns the first one of the left channel. That sample is set
// to 0.25 beforehand, so a result of 0 proves that the source wrote silence and did not just leave
// the buffer alone.
float render (juce::AudioSource& source)
{
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    buffer.setSample (0, 0, 0.25f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    return buffer.getSample (0, 0);
}
} // namespace

TEST (AudioSourceConnectorsTest, AnUnfedConnectorIsSilentWithNoPositionOrLength)
{
    orva::AudioSourceConnector plain;
    orva::PositionableAudioSourceConnector positionable;
    orva::ReversibleAudioSourceConnector reversible;

    EXPECT_EQ (render (plain), 0.0f);
    EXPECT_EQ (render (positionable), 0.0f);
    EXPECT_EQ (render (reversible), 0.0f);

    EXPECT_EQ (positionable.getNextReadPosition(), 0);
    EXPECT_EQ (positionable.getTotalLength(), 0);
    EXPECT_FALSE (positionable.isLooping());
    EXPECT_EQ (reversible.getNextReadPosition(), 0);
    EXPECT_EQ (reversible.getTotalLength(), 0);
    EXPECT_FALSE (reversible.isLooping());
    EXPECT_FALSE (reversible.isReversed());
    EXPECT_EQ (plain.getBlockSize(), 0);
    EXPECT_EQ (plain.getSampleRate(), 0.0);
}

TEST (AudioSourceConnectorsTest, AudioSwitchesAtTheNextBlockPositionRequestsAtOnce)
{
    Reversible first (1000), second (2000);
    orva::ReversibleAudioSourceConnector connector;
    connector.setInputSource (&first.source, false);
    // No block has run yet, so this position has to reach an input that is still waiting to be
    // taken up by the audio side.
    connector.setNextReadPosition (10);
    EXPECT_EQ (rampPosition (render (connector)), 10);

    connector.setInputSource (&second.source, false);
    EXPECT_EQ (connector.getTotalLength(), 2000);
    EXPECT_EQ (connector.getNextReadPosition(), 0);
    // The length and position above came from the new input although no audio has been read from
    // it.
    EXPECT_EQ (second.ramp->reads.size(), 0u);

    EXPECT_EQ (rampPosition (render (connector)), 0);
    EXPECT_EQ (second.ramp->reads.size(), 1u);
    // Still the single read from before the hand-over: the block after it went to the second input
    // alone.
    EXPECT_EQ (first.ramp->reads.size(), 1u);
}

TEST (AudioSourceConnectorsTest, TheSameInputAgainChangesNothingNotEvenThePosition)
{
    Reversible input (1000);
    orva::ReversibleAudioSourceConnector connector;
    connector.setInputSource (&input.source, false);
    connector.setNextReadPosition (500);
    // Handing over the current input again must not count as a change, or playback would lose its
    // place at 500.
    connector.setInputSource (&input.source, false);
    EXPECT_EQ (connector.getNextReadPosition(), 500);

    decktest::RampSource ramp (100);
    orva::PositionableAudioSourceConnector positionable;
    positionable.setInputSource (&ramp, false);
    positionable.setNextReadPosition (42);
    positionable.setInputSource (&ramp, false);
    // Asked of the ramp itself, to show that the repeated hand-over did not move the input behind
    // the connector either.
    EXPECT_EQ (ramp.getNextReadPosition(), 42);
}

TEST (AudioSourceConnectorsTest, ANewReversibleInputInheritsTheDirection)
{
    Reversible first (1000), second (1000);
    orva::ReversibleAudioSourceConnector connector;
    connector.setInputSource (&first.source, false);
    connector.setReverse (true);
    EXPECT_TRUE (first.source.isReversed());

    // The second input starts out forwards; the connector has to pass its own direction on during
    // the hand-over, before any block runs.
    connector.setInputSource (&second.source, false);
    EXPECT_TRUE (second.source.isReversed());
    EXPECT_TRUE (connector.isReversed());
    EXPECT_TRUE (first.source.isReversed()); // the replaced input keeps its own state
}

TEST (AudioSourceConnectorsTest, NullStandsForSilenceFromTheNextBlock)
{
    Reversible input (1000);
    orva::ReversibleAudioSourceConnector connector;
    connector.setInputSource (&input.source, false);
    connector.setNextReadPosition (5);
    // Shows that the input was audible, so the 0 after the null hand-over is a real change and not
    // the silence of a connector that never played.
    EXPECT_NE (render (connector), 0.0f);

    connector.setInputSource (nullptr, false);
    EXPECT_EQ (render (connector), 0.0f);
    EXPECT_EQ (connector.getTotalLength(), 0);
}

TEST (AudioSourceConnectorsTest, PreparesANewInputOnlyWhenAskedAndPrepared)
{
    decktest::RampSource a (10), b (10), c (10);
    orva::PositionableAudioSourceConnector connector;

    connector.setInputSource (&a, true); // not prepared yet: nothing to prepare with
    EXPECT_EQ (a.prepareCount, 0);

    connector.prepareToPlay (512, 44100.0);
    EXPECT_EQ (connector.getBlockSize(), 512);
    EXPECT_EQ (connector.getSampleRate(), 44100.0);
    EXPECT_EQ (a.prepareCount, 1); // no block runs while preparing: the pending input is the one prepared

    // The connector now has a block size and a rate, so the flag makes it prepare the new input
    // during the hand-over itself.
    connector.setInputSource (&b, true);
    EXPECT_EQ (b.prepareCount, 1);
    connector.setInputSource (&c, false);
    EXPECT_EQ (c.prepareCount, 0);

    connector.releaseResources();
    EXPECT_EQ (connector.getBlockSize(), 0);
    EXPECT_EQ (connector.getSampleRate(), 0.0);
}

// A deck deletes the source it replaced once the new one is handed over, whether or not a
// block has run since: a device that starts or stops then must not reach the old one.
TEST (AudioSourceConnectorsTest, StartingOrStoppingAfterAHandOverReachesOnlyTheNewInput)
{
    // On the heap because it has to die in the middle of the test, while the connector lives on.
    auto* old = new decktest::RampSource (10);
    decktest::RampSource replacement (10);
    orva::PositionableAudioSourceConnector connector;
    connector.setInputSource (old, false);
    // Makes the old input the one the audio side is using, which is the state in which a stale
    // pointer could be kept.
    render (connector);

    connector.setInputSource (&replacement, false);
    delete old;

    // No block has run since the hand-over, so the connector must go by the newly set input here;
    // reaching for the one last rendered would touch freed memory.
    connector.releaseResources();
    EXPECT_EQ (replacement.releaseCount, 1);
    connector.prepareToPlay (256, 48000.0);
    EXPECT_EQ (replacement.prepareCount, 1);
    EXPECT_EQ (rampPosition (render (connector)), 0);
    EXPECT_EQ (replacement.reads.size(), 1u);
}
