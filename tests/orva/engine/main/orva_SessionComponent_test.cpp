/*
 * Checks a session's lifetime and its audio path without sound hardware. The first test reads the
 * global accessors before, during and after one session, expecting null on both sides of its life.
 * The second plays the part of the device: it calls AudioIO's callbacks by hand, so a deck's
 * samples travel through the mixer into fake output buffers. AudioIO and the Recorder are
 * singletons that outlive each session, and a global test environment deletes them once the tests
 * have run.
 */
#include "orva/engine/main/orva_SessionComponent.h"

#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include "support/orva_FakeAudioDevice.h"

#include <gtest/gtest.h>

#include "support/MediaSourceFixtures.h"

namespace
{
class SessionComponentEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. Initialising this
// constant registers it before the tests run.
const auto* const environment = testing::AddGlobalTestEnvironment (new SessionComponentEnvironment);

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 128;

TEST (SessionComponent, PublishesItsGraphWhileItLives)
{
    EXPECT_EQ (orva::getSessionComponent(), nullptr);
    EXPECT_EQ (orva::getSessionAudioProcessor(), nullptr);
    EXPECT_EQ (orva::getVirtualAudioIO(), nullptr);

    {
        // The inner scope destroys the session before the accessors are read again below.
        orva::SessionComponent session;
        EXPECT_EQ (orva::getSessionComponent(), &session);
        EXPECT_EQ (orva::getSessionAudioProcessor(), &session.getSessionAudioProcessor());
        EXPECT_EQ (orva::getVirtualAudioIO(), &session.getVirtualAudioIO());
        EXPECT_EQ (session.getSessionAudioProcessor().getTotalNumInputChannels(), 4);
        EXPECT_EQ (session.getSessionAudioProcessor().getTotalNumOutputChannels(), 8);
        EXPECT_EQ (orva::getPlayerAudioPocessor (0), &session.getSessionAudioProcessor().getDeckA());
        EXPECT_EQ (orva::getPreviewPlayer(), &session.getPreviewPlayer());
        EXPECT_FALSE (session.getPreviewPlayer().isOn());
        EXPECT_NE (orva::Recorder::getInstance(), nullptr);

        // The mixer panel's strips bind each mixer channel to its deck.
        auto& mixer = session.getSessionAudioProcessor().getMixer();
        EXPECT_EQ (mixer.getChannelSelectorAudioProcessor (1)->getInputMap(), (std::vector<int> { 2, 3 }));
        EXPECT_EQ (mixer.getChannelSelectorAudioProcessor (2)->getInputMap(), (std::vector<int> { 6, 7 }));
    }

    // The accessors must fall back to null here, or callers would be left with pointers into a
    // destroyed session.
    EXPECT_EQ (orva::getSessionComponent(), nullptr);
    EXPECT_EQ (orva::getSessionAudioProcessor(), nullptr);
    EXPECT_EQ (orva::getVirtualAudioIO(), nullptr);
    EXPECT_EQ (orva::getPlayerAudioPocessor (0), nullptr);
    EXPECT_EQ (orva::getPreviewPlayer(), nullptr);
}

TEST (SessionComponent, DeviceBlocksRunTheWholeGraphFromDeckToDeviceOutput)
{
    orva::KestruneSettingsProvider provider;
    orva::SettingsManager settings;
    // Provider and settings are declared outside the session's scope, so they outlive the session
    // that is given their address.
    settings.registerSettings (provider);
    settings.setValueOf (4, orva::PropertyValue (1), true); // Dual Stereo: master on 1-2

    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);
    orvatest::FakeAudioDevice device (sampleRate, blockSize);
    // The device starts before the session is built, as at program start.
    io->audioDeviceAboutToStart (&device);

    {
        orva::SessionComponent session (&settings);
        auto& deckA = session.getSessionAudioProcessor().getDeckA();

        // One second of a constant level: the expected output is then the same whichever part of
        // the track is being read.
        juce::AudioSampleBuffer track (2, 44100);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (track.getWritePointer (channel), 0.5f, track.getNumSamples());

        deckA.setParameter (deckA.pitchModeIndex, 0.0f);
        auto* source = decktest::makeMediaSource (track, sampleRate);
        deckA.setMediaSource (source);

        auto inputs = orvatest::FakeChannels::allPresent (2, blockSize);
        auto outputs = orvatest::FakeChannels::allPresent (6, blockSize);
        const auto runDeviceBlock = [&]
        {
            // No expected value is -1, so a channel that the callback leaves unwritten fails the
            // checks.
            outputs.fill (-1.0f);
            io->audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(), outputs.size(),
                                                  blockSize, {});
        };

        // Like the deck controller, play once the deck has taken the track.
        runDeviceBlock();
        // The deck takes the new source while a block runs, hence the one block before this check.
        ASSERT_EQ (deckA.getMediaSource(), source);
        deckA.setParameter (deckA.playbackStateIndex, 0.0f);

        // Past the time-stretch stage's hold of a few thousand samples.
        for (int i = 0; i < 8192 / blockSize; ++i)
            runDeviceBlock();

        // 64 blocks of 128 make 8192 samples, about 0.19 s, so the one-second track is still
        // playing. Looking only at the last sample of the last block leaves the start-up out.
        EXPECT_NEAR (outputs.write()[0][blockSize - 1], 0.5f, 1e-5f);
        EXPECT_NEAR (outputs.write()[1][blockSize - 1], 0.5f, 1e-5f);
        for (int channel = 2; channel < 6; ++channel)
            EXPECT_EQ (outputs.write()[channel][blockSize - 1], 0.0f) << channel;
    }

    // Detached: the device gets silence again.
    auto outputs = orvatest::FakeChannels::allPresent (2, blockSize);
    // Prefilled again, so the zero below has to be written by AudioIO itself, with no session
    // behind it.
    outputs.fill (-1.0f);
    auto inputs = orvatest::FakeChannels::allPresent (2, blockSize);
    io->audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(), outputs.size(), blockSize, {});
    EXPECT_EQ (outputs.write()[0][0], 0.0f);

    // Pairs with audioDeviceAboutToStart while the device, a local, still exists; the AudioIO
    // singleton lives on after this test.
    io->audioDeviceStopped();
}
} // namespace
