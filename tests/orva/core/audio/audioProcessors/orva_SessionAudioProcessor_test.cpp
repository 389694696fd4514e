#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_ChannelFaderWithVuMeterAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/player/orva_Recorder.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class SessionEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new SessionEnvironment);

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr float deckALevel = 0.5f;
constexpr float deckBLevel = 0.25f;

/** Records what the recorder's tap receives. */
class TapRecorder : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        ++calls;
        lastNumInputs = numInputs;
        lastNumOutputs = numOutputs;
        lastNumSamples = numSamples;
        sameChannels = true;
        firstSamples.clear();

        for (int i = 0; i < numInputs; ++i)
        {
            sameChannels = sameChannels && inputs[i] == outputs[i];
            firstSamples.push_back (inputs[i] != nullptr ? inputs[i][numSamples - 1] : -100.0f);
        }
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    int calls = 0;
    int lastNumInputs = 0;
    int lastNumOutputs = 0;
    int lastNumSamples = 0;
    bool sameChannels = false;
    std::vector<float> firstSamples;
};

juce::AudioSampleBuffer makeConstantTrack (float level)
{
    juce::AudioSampleBuffer track (2, 10 * 44100);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (track.getWritePointer (channel), level, track.getNumSamples());
    return track;
}

class SessionTest : public testing::Test
{
protected:
    SessionTest()
    {
        settings.registerSettings (provider);
        settings.setValueOf (4, orva::PropertyValue (1), true); // Dual Stereo
        session = std::make_unique<orva::SessionAudioProcessor> (4, 8, &settings);
        session->prepareToPlay (sampleRate, blockSize);

        auto& mixer = session->getMixer();
        mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);
        mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::playerB);

        loadDeck (session->getDeckA(), trackA);
        loadDeck (session->getDeckB(), trackB);
        // The decks adopt their tracks at the next block; play acts on an adopted track.
        runBlock();
        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
            deck->setParameter (deck->playbackStateIndex, 0.0f);
    }

    ~SessionTest() override
    {
        auto* recorder = orva::Recorder::getInstance();
        recorder->setRecording (false);
        recorder->setCallback (nullptr);
        recorder->setLineA (false);
        recorder->setLineB (false);
    }

    void loadDeck (orva::PlayerAudioProcessor& deck, juce::AudioSampleBuffer& track)
    {
        deck.setParameter (deck.pitchModeIndex, 0.0f);
        deck.setMediaSource (new orva::MediaSource (new juce::MemoryAudioSource (track, false, false), sampleRate));
    }

    /** The session buffer as VirtualAudioIO hands it over: device inputs 1-4 carry
        0.1, 0.2, 0.3, 0.4, the rest is silent. */
    juce::AudioSampleBuffer runBlock()
    {
        juce::AudioSampleBuffer buffer (8, blockSize);
        buffer.clear();
        for (int channel = 0; channel < 4; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.1f * static_cast<float> (channel + 1), blockSize);

        juce::MidiBuffer midi;
        session->processBlock (buffer, midi);
        return buffer;
    }

    /** Enough blocks for the time-stretch stage's hold (about 1000 samples) to pass and
        every gain ramp to settle. */
    juce::AudioSampleBuffer settle()
    {
        for (int i = 0; i < 8; ++i)
            runBlock();
        return runBlock();
    }

    static float last (const juce::AudioSampleBuffer& buffer, int channel)
    {
        return buffer.getSample (channel, buffer.getNumSamples() - 1);
    }

    orva::KestruneSettingsProvider provider;
    orva::SettingsManager settings;
    juce::AudioSampleBuffer trackA = makeConstantTrack (deckALevel);
    juce::AudioSampleBuffer trackB = makeConstantTrack (deckBLevel);
    std::unique_ptr<orva::SessionAudioProcessor> session;
};

TEST_F (SessionTest, IsTheSessionRootWithFourInputsAndEightOutputs)
{
    EXPECT_EQ (session->getName(), "Session");
    EXPECT_EQ (session->getTotalNumInputChannels(), 4);
    EXPECT_EQ (session->getTotalNumOutputChannels(), 8);
    EXPECT_EQ (session->getRouting().getParameter (session->getRouting().getRoutingPresetIndex()), 0.125f);
}

TEST_F (SessionTest, BothDecksReachTheMasterAndTheCrossfaderChoosesBetweenThem)
{
    auto out = settle();
    EXPECT_NEAR (last (out, 0), deckALevel + deckBLevel, 1e-5f);
    EXPECT_NEAR (last (out, 1), deckALevel + deckBLevel, 1e-5f);

    session->getMixer().setCrossfaderGains (1.0f, 0.0f);
    out = settle();
    EXPECT_NEAR (last (out, 0), deckALevel, 1e-5f);

    session->getMixer().setCrossfaderGains (0.0f, 1.0f);
    out = settle();
    EXPECT_NEAR (last (out, 0), deckBLevel, 1e-5f);
    EXPECT_NEAR (last (out, 1), deckBLevel, 1e-5f);
}

TEST_F (SessionTest, TheTenChannelLayoutShowsThroughTheExternalMixerPreset)
{
    // Each mixer channel reads its line input: outputs 1-4 carry the trimmed lines.
    auto& mixer = session->getMixer();
    mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::lineA);
    mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::lineB);
    settings.setValueOf (4, orva::PropertyValue (4), true);

    const auto out = settle();
    EXPECT_NEAR (last (out, 0), 0.1f, 1e-6f);
    EXPECT_NEAR (last (out, 1), 0.2f, 1e-6f);
    EXPECT_NEAR (last (out, 2), 0.3f, 1e-6f);
    EXPECT_NEAR (last (out, 3), 0.4f, 1e-6f);
    // The cue bus carries the silent previewer.
    EXPECT_EQ (out.getMagnitude (4, 0, blockSize), 0.0f);
    EXPECT_EQ (out.getMagnitude (5, 0, blockSize), 0.0f);
}

TEST_F (SessionTest, OutputsSevenAndEightAreAlwaysSilent)
{
    for (int preset : { 0, 1, 2, 3, 4, 5 })
    {
        settings.setValueOf (4, orva::PropertyValue (preset), true);
        const auto out = settle();
        EXPECT_EQ (out.getMagnitude (6, 0, blockSize), 0.0f) << preset;
        EXPECT_EQ (out.getMagnitude (7, 0, blockSize), 0.0f) << preset;
    }
}

TEST_F (SessionTest, TheRecorderTapGetsDecksMasterAndInputsWhileRecording)
{
    TapRecorder tap;
    auto* recorder = orva::Recorder::getInstance();
    recorder->setCallback (&tap);
    settle();
    EXPECT_EQ (tap.calls, 0);

    // Deck A's fader down: the tap still hears the deck itself.
    session->getMixer().setVolume (0.0f, 1);
    recorder->setRecording (true);
    settle();
    ASSERT_GT (tap.calls, 0);
    EXPECT_EQ (tap.lastNumInputs, 8);
    EXPECT_EQ (tap.lastNumOutputs, 8);
    EXPECT_EQ (tap.lastNumSamples, blockSize);
    EXPECT_TRUE (tap.sameChannels);
    ASSERT_EQ (tap.firstSamples.size(), 8u);
    EXPECT_NEAR (tap.firstSamples[0], deckALevel, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[1], deckALevel, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[2], deckBLevel, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[3], deckBLevel, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[4], deckBLevel, 1e-5f); // master without deck A
    EXPECT_NEAR (tap.firstSamples[5], deckBLevel, 1e-5f);
    EXPECT_NEAR (tap.firstSamples[6], 0.1f, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[7], 0.2f, 1e-6f);

    recorder->setLineA (true);
    recorder->setLineB (true);
    settle();
    EXPECT_NEAR (tap.firstSamples[0], 0.1f, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[1], 0.2f, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[2], 0.3f, 1e-6f);
    EXPECT_NEAR (tap.firstSamples[3], 0.4f, 1e-6f);

    recorder->setRecording (false);
    const int calls = tap.calls;
    settle();
    EXPECT_EQ (tap.calls, calls);
}

TEST_F (SessionTest, TheStagesArePublishedWhileTheSessionLives)
{
    EXPECT_EQ (orva::getPlayerAudioPocessor (0), &session->getDeckA());
    EXPECT_EQ (orva::getPlayerAudioPocessor (1), &session->getDeckB());
    EXPECT_EQ (orva::getPlayerAudioPocessor (2), nullptr);
    EXPECT_EQ (orva::getDJMixerAudioProcessor(), &session->getMixer());
    EXPECT_EQ (orva::getTrackPreviewerAudioProcessor(), &session->getTrackPreviewer());
    EXPECT_EQ (orva::getSessionRoutingAudioProcessor(), &session->getRouting());

    session.reset();
    EXPECT_EQ (orva::getPlayerAudioPocessor (0), nullptr);
    EXPECT_EQ (orva::getPlayerAudioPocessor (1), nullptr);
    EXPECT_EQ (orva::getDJMixerAudioProcessor(), nullptr);
    EXPECT_EQ (orva::getTrackPreviewerAudioProcessor(), nullptr);
    EXPECT_EQ (orva::getSessionRoutingAudioProcessor(), nullptr);
}

TEST_F (SessionTest, ABlockLongerThanPreparedStillWorksAndShorterOnesToo)
{
    settle();
    for (int numSamples : { 1, 17, blockSize, 2 * blockSize })
    {
        juce::AudioSampleBuffer buffer (8, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        session->processBlock (buffer, midi);
        EXPECT_NEAR (buffer.getSample (0, numSamples - 1), deckALevel + deckBLevel, 1e-5f) << numSamples;
    }
}
} // namespace
