/*
 * Checks a routing matrix of input/output pairs on its own, then the processor that applies such a
 * matrix to an audio buffer in place. The matrix tests compare the whole pair list, so they pin
 * its order as well as its contents. The processor tests fill each channel with a distinct
 * constant, run one block and read back which sources reached each output.
 */
#include "orva/core/audio/audioProcessors/orva_RoutingAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Pairs = std::vector<std::pair<unsigned, unsigned>>;

// Shared by the buffers and prepareToPlay, so a processed block is as long as the prepared size.
constexpr int numSamples = 32;

/** Channel c carries the constant c + 1, so every routed sum can be read back. */
juce::AudioSampleBuffer makeNumberedBuffer (int numChannels)
{
    juce::AudioSampleBuffer buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), static_cast<float> (channel + 1), numSamples);

    return buffer;
}

void expectChannelIs (const juce::AudioSampleBuffer& buffer, int channel, float value)
{
    // A failed ASSERT_EQ returns from this helper only: one message per bad channel, and the
    // calling test carries on.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ (buffer.getSample (channel, i), value) << "channel " << channel << " sample " << i;
}

TEST (RoutingMatrix, IdentityConnectsEachInputBelowTheOutputCountInOrder)
{
    const orva::RoutingMatrix matrix (8, 6, true);
    EXPECT_EQ (matrix.getConnections(), (Pairs { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } }));
    EXPECT_FALSE (matrix.isConnected (6, 0));
}

TEST (RoutingMatrix, PairsOutOfRangeOrRepeatedAreIgnored)
{
    // Valid inputs are 0 to 7 and outputs 0 to 5, so the first two pairs each miss by one while {
    // 7, 5 } is the last legal corner.
    const orva::RoutingMatrix matrix (8, 6, Pairs { { 8, 0 }, { 0, 6 }, { 2, 1 }, { 2, 1 }, { 7, 5 } });
    EXPECT_EQ (matrix.getConnections(), (Pairs { { 2, 1 }, { 7, 5 } }));
    EXPECT_TRUE (matrix.isConnected (2, 1));
    EXPECT_FALSE (matrix.isConnected (8, 0));
}

TEST (RoutingMatrix, RemovingAConnectionMovesTheLastPairIntoItsPlace)
{
    orva::RoutingMatrix matrix (4, 4, Pairs { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } });
    // The pair at index 1 is overwritten by { 3, 3 } and the list shrinks, leaving inputs in the
    // order 0, 3, 2.
    matrix.changeConnection (1, 1, false);
    EXPECT_EQ (matrix.getConnections(), (Pairs { { 0, 0 }, { 3, 3 }, { 2, 2 } }));

    // Asking for the state it already has changes nothing.
    matrix.changeConnection (1, 1, false);
    matrix.changeConnection (0, 0, true);
    EXPECT_EQ (matrix.getNumConnections(), 3u);

    matrix.changeConnection (1, 3, true);
    EXPECT_EQ (matrix.getConnections(), (Pairs { { 0, 0 }, { 3, 3 }, { 2, 2 }, { 1, 3 } }));
}

class RoutingAudioProcessorTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so routing changes never carry over.
    RoutingAudioProcessorTest() { router.prepareToPlay (44100.0, numSamples); }

    juce::AudioSampleBuffer route (int numChannels = 10)
    {
        // The default 10 channels exceed both matrix dimensions, which exposes what happens to
        // channels it doesn't cover.
        auto buffer = makeNumberedBuffer (numChannels);
        juce::MidiBuffer midi;
        router.processBlock (buffer, midi);
        return buffer;
    }

    orva::RoutingAudioProcessor router { 8, 6 };
};

TEST_F (RoutingAudioProcessorTest, IsNamedRoutingWithSixteenChannelsEachWay)
{
    EXPECT_EQ (router.getName(), "Routing");
    EXPECT_EQ (router.getTotalNumInputChannels(), 16);
    EXPECT_EQ (router.getTotalNumOutputChannels(), 16);
}

TEST_F (RoutingAudioProcessorTest, IdentityPassesTheMatrixChannelsAndSilencesTheRest)
{
    const auto out = route();

    for (int channel = 0; channel < 6; ++channel)
        expectChannelIs (out, channel, static_cast<float> (channel + 1));

    for (int channel = 6; channel < 10; ++channel)
        expectChannelIs (out, channel, 0.0f);
}

TEST_F (RoutingAudioProcessorTest, OutputsWithSeveralSourcesCarryTheirSumAndSourcesMayBeReused)
{
    router.setRoutingMatrix (orva::RoutingMatrix (8, 6, Pairs { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 3, 1 }, { 2, 4 } }));
    const auto out = route();

    expectChannelIs (out, 0, 1.0f + 3.0f);
    expectChannelIs (out, 1, 2.0f + 4.0f);
    expectChannelIs (out, 4, 3.0f);

    for (int channel : { 2, 3, 5, 6, 7, 8, 9 })
        expectChannelIs (out, channel, 0.0f);
}

TEST_F (RoutingAudioProcessorTest, SwappingChannelsReadsEverySourceBeforeWriting)
{
    // With in-place processing, writing output 0 first would make output 1 read 2 instead of 1.
    router.setRoutingMatrix (orva::RoutingMatrix (8, 6, Pairs { { 1, 0 }, { 0, 1 } }));
    const auto out = route();

    expectChannelIs (out, 0, 2.0f);
    expectChannelIs (out, 1, 1.0f);
}

TEST_F (RoutingAudioProcessorTest, UnrouteAllSilencesEverythingAndResetRestoresTheIdentity)
{
    router.changeRouting (6, 0, true);
    router.unrouteAll();
    auto out = route();

    for (int channel = 0; channel < 10; ++channel)
        expectChannelIs (out, channel, 0.0f);

    // Were this extra pair to survive the reset, channel 2 would read 3 + 8 = 11 below.
    router.changeRouting (7, 2, true);
    router.resetRouting();
    EXPECT_EQ (router.getRoutingMatrix().getConnections(), orva::RoutingMatrix (8, 6, true).getConnections());

    out = route();
    expectChannelIs (out, 2, 3.0f);
}

TEST_F (RoutingAudioProcessorTest, ConnectionsOutsideASmallerBufferAreSkipped)
{
    // With two channels only { 0, 1 } fits: source 5 and destination 4 don't exist, so output 0 is
    // left without a source.
    router.setRoutingMatrix (orva::RoutingMatrix (8, 6, Pairs { { 0, 1 }, { 5, 0 }, { 1, 4 } }));
    const auto out = route (2);

    expectChannelIs (out, 0, 0.0f);
    expectChannelIs (out, 1, 1.0f);
}
} // namespace
