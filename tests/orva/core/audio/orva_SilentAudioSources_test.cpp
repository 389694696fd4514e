#include <gtest/gtest.h>

#include "orva/core/audio/orva_SilentAudioSources.h"
#include "support/DeckSourceFixtures.h"

TEST (SilentAudioSourcesTest, EachKindIsOneSharedInstance)
{
    // Compares pointers: two calls must return the same object, not merely equal ones.
    EXPECT_EQ (orva::getSilentAudioSource(), orva::getSilentAudioSource());
    EXPECT_EQ (orva::getSilentPositionableAudioSource(), orva::getSilentPositionableAudioSource());
    EXPECT_EQ (orva::getSilentReversibleAudioSource(), orva::getSilentReversibleAudioSource());
}

TEST (SilentAudioSourcesTest, ClearOnlyTheRequestedRange)
{
    juce::AudioSource* sources[] = { orva::getSilentAudioSource(), orva::getSilentPositionableAudioSource(),
                                     orva::getSilentReversibleAudioSource() };
    for (auto* source : sources)
    {
        auto buffer = decktest::filledBuffer (16, 0.5f);
        // Start 4 and length 8 cover samples 4 to 11. The 0.5 on either side must survive, in both
        // channels.
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 4, 8));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ (buffer.getSample (channel, i), (i >= 4 && i < 12) ? 0.0f : 0.5f);

        source->getNextAudioBlock (juce::AudioSourceChannelInfo (nullptr, 0, 8)); // no buffer: nothing to do
    }
}

TEST (SilentAudioSourcesTest, ReportNoPositionLengthLoopOrDirection)
{
    auto* reversible = orva::getSilentReversibleAudioSource();
    // Settings are ignored, not stored; otherwise one user of the shared instance would alter what
    // another reads.
    reversible->setNextReadPosition (1234);
    reversible->setReverse (true);
    EXPECT_EQ (reversible->getNextReadPosition(), 0);
    EXPECT_EQ (reversible->getTotalLength(), 0);
    EXPECT_FALSE (reversible->isLooping());
    EXPECT_FALSE (reversible->isReversed());

    auto* positionable = orva::getSilentPositionableAudioSource();
    positionable->setNextReadPosition (99);
    EXPECT_EQ (positionable->getNextReadPosition(), 0);
    EXPECT_EQ (positionable->getTotalLength(), 0);
    EXPECT_FALSE (positionable->isLooping());
}
