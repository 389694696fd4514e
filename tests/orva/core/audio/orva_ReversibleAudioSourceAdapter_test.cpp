#include <gtest/gtest.h>

#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "support/DeckSourceFixtures.h"

using decktest::rampPosition;

namespace
{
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
    EXPECT_EQ (adapter.getNextReadPosition(), -2);
    EXPECT_EQ (adapter.getTotalLength(), 1000);
}
