/*
 * Checks how a block is replaced by a straight line that joins it to the sound before it, so that
 * no jump is heard. The line starts from one reference value per channel, set directly or taken
 * from the end of the previous block, and runs towards the new block's own last sample.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_FadeInBufferDecrackler.h"
#include "support/DeckSourceFixtures.h"

TEST (FadeInBufferDecracklerTest, ReplacesTheBlockByALineFromTheLastSampleBefore)
{
    orva::FadeInBufferDecrackler decrackler;
    decrackler.setRefValue (0.0f, 0);
    decrackler.setRefValue (1.0f, 1);

    juce::AudioBuffer<float> block (2, 4);
    const float content[] = { 0.9f, -0.7f, 0.3f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        block.setSample (0, i, content[i]);
        block.setSample (1, i, content[i]);
    }
    decrackler.process (juce::AudioSourceChannelInfo (block));

    // The last sample keeps its own value of 1.0, where a further step would give 0.8.
    const float left[] = { 0.2f, 0.4f, 0.6f, 1.0f };       // from 0 towards 1 in steps of 1/5
    const float right[] = { 1.0f, 1.0f, 1.0f, 1.0f };      // from 1 towards 1
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (block.getSample (0, i), left[i]) << i;
        EXPECT_FLOAT_EQ (block.getSample (1, i), right[i]) << i;
    }
}

TEST (FadeInBufferDecracklerTest, AOneSampleBlockMovesHalfWay)
{
    orva::FadeInBufferDecrackler decrackler;
    decrackler.setRefValue (0.5f, 0);
    decrackler.setRefValue (0.5f, 5); // not a channel: ignored
    auto block = decktest::filledBuffer (1, 1.0f);
    decrackler.process (juce::AudioSourceChannelInfo (block));
    // One sample makes two steps: 0.5 + (1 - 0.5) / 2 = 0.75. The other channel starts from its
    // initial reference of 0 and reaches 0.5.
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 0.75f);
    EXPECT_FLOAT_EQ (block.getSample (1, 0), 0.5f);
}

TEST (FadeInBufferDecracklerTest, KeepsTheLastSamplesOfEachBlock)
{
    orva::FadeInBufferDecrackler decrackler;
    juce::AudioBuffer<float> previous (2, 8);
    previous.clear();
    previous.setSample (0, 7, 0.25f);
    previous.setSample (1, 7, -0.25f);
    decrackler.keepLastSamples (juce::AudioSourceChannelInfo (previous));

    auto block = decktest::filledBuffer (3, 0.25f);
    decrackler.process (juce::AudioSourceChannelInfo (block));
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 0.25f);
    // Three samples make four steps across the distance of 0.5, so the first lies at -0.125.
    EXPECT_FLOAT_EQ (block.getSample (1, 0), -0.25f + 0.5f / 4.0f);
}
