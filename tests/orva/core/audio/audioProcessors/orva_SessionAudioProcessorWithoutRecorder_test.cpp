#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "support/MediaSourceFixtures.h"
#include "support/session_SingletonTeardown.h"

#include <gtest/gtest.h>

// Its own executable: the session tests make the recorder, and once made (or deleted)
// it could not show whether a block makes it.
namespace
{
TEST (SessionWithoutRecorder, BlocksOfAPlayingSessionNeverMakeTheRecorder)
{
    ASSERT_EQ (orva::Recorder::getInstanceIfMade(), nullptr);

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 256;

    orva::KestruneSettingsProvider provider;
    orva::SettingsManager settings;
    settings.registerSettings (provider);
    settings.setValueOf (4, orva::PropertyValue (1), true); // Dual Stereo
    orva::SessionAudioProcessor session (4, 8, &settings);
    session.prepareToPlay (sampleRate, blockSize);
    session.getMixer().getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);

    juce::AudioSampleBuffer track (2, 44100);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (track.getWritePointer (channel), 0.5f, track.getNumSamples());
    auto& deck = session.getDeckA();
    deck.setMediaSource (decktest::makeMediaSource (track, sampleRate));

    juce::AudioSampleBuffer buffer (8, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
    {
        buffer.clear();
        session.processBlock (buffer, midi);

        // The deck adopts its track at the first block; play acts on an adopted track.
        if (i == 0)
            deck.setParameter (deck.playbackStateIndex, 0.0f);
    }

    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.0f) << "the deck is heard, so the blocks ran the whole session";
    EXPECT_EQ (orva::Recorder::getInstanceIfMade(), nullptr) << "the audio thread only looks for the recorder";
}
} // namespace
