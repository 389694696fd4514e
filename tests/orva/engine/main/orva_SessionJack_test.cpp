// End to end: the whole session graph behind AudioIO on a JACK server with its dummy
// driver, through the framework's JACK device type.

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"

#include "support/orvatest_JackDummyServer.h"

#include <gtest/gtest.h>

#include "support/MediaSourceFixtures.h"

#include <atomic>
#include <cmath>

namespace
{
class SessionJackEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new SessionJackEnvironment);

constexpr double serverRate = 44100.0;
constexpr int serverBlock = 512;
constexpr double toneFrequency = 441.0;
constexpr float toneLevel = 0.5f;

/** Sits between AudioIO and the session's VirtualAudioIO and measures what the graph
    writes into device outputs 1 and 2. */
class OutputProbe : public juce::AudioIODeviceCallback
{
public:
    explicit OutputProbe (juce::AudioIODeviceCallback& graphToUse) : graph (graphToUse) {}

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        graph.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);

        if (numOutputs < 2 || outputs[0] == nullptr || outputs[1] == nullptr)
            return;

        double sum = 0.0;
        int crossings = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            sum += static_cast<double> (outputs[0][i]) * outputs[0][i] + static_cast<double> (outputs[1][i]) * outputs[1][i];
            if (previous < 0.0f && outputs[0][i] >= 0.0f)
                ++crossings;
            previous = outputs[0][i];
        }

        energy = energy.load() + sum;
        upwardCrossings += crossings;
        samples += numSamples;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { graph.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { graph.audioDeviceStopped(); }

    void reset()
    {
        energy = 0.0;
        upwardCrossings = 0;
        samples = 0;
    }

    /** RMS over outputs 1 and 2 since the last reset. */
    double getRms() const { return samples > 0 ? std::sqrt (energy.load() / (2.0 * samples.load())) : 0.0; }
    double getFrequency() const { return samples > 0 ? upwardCrossings.load() * serverRate / samples.load() : 0.0; }
    int getNumSamples() const { return samples.load(); }

private:
    juce::AudioIODeviceCallback& graph;
    std::atomic<double> energy { 0.0 };
    std::atomic<int> upwardCrossings { 0 };
    std::atomic<int> samples { 0 };
    float previous = 0.0f;
};

juce::AudioSampleBuffer makeTone (int numSamples)
{
    juce::AudioSampleBuffer tone (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto value = toneLevel * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * toneFrequency * i / serverRate));
        tone.setSample (0, i, value);
        tone.setSample (1, i, value);
    }
    return tone;
}

/** Until the device has written that many more samples through the probe. */
bool listenForSamples (const OutputProbe& probe, double seconds)
{
    const int target = probe.getNumSamples() + static_cast<int> (seconds * serverRate);
    return orvatest::pumpUntil ([&] { return probe.getNumSamples() >= target; });
}
} // namespace

TEST (SessionWithJack, DeckAReachesDeviceOutputsOneAndTwoUnderDualStereoOnlyWithTheCrossfaderOnA)
{
    orvatest::JackDummyServer server (serverRate, serverBlock);
    ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();

    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);
    auto& manager = io->getAudioDeviceManager();
    const auto openError = orvatest::openJackDevice (manager, serverRate, serverBlock);
    ASSERT_TRUE (openError.isEmpty()) << openError;
    ASSERT_NE (io->getCurrentDevice(), nullptr);

    orva::KestruneSettingsProvider provider;
    orva::SettingsManager settings;
    settings.registerSettings (provider);
    settings.setValueOf (4, orva::PropertyValue (1), true); // Dual Stereo

    auto tone = makeTone (10 * static_cast<int> (serverRate));

    {
        orva::SessionComponent session (&settings);
        auto& graph = session.getSessionAudioProcessor();
        auto& deckA = graph.getDeckA();

        // The probe takes the graph's place: detached first, so the graph is stopped once
        // and started again behind the probe.
        OutputProbe probe (session.getVirtualAudioIO());
        io->setOtherAudioIODeviceCallback (nullptr);
        io->setOtherAudioIODeviceCallback (&probe);

        auto* source = decktest::makeMediaSource (tone, serverRate);
        deckA.setMediaSource (source);

        // Like the deck controller, play once the audio thread has taken the track.
        ASSERT_TRUE (orvatest::pumpUntil ([&] { return deckA.getMediaSource() == source; })) << "the device ran no block";
        deckA.setParameter (deckA.playbackStateIndex, 0.0f);
        graph.getMixer().setCrossfaderGains (1.0f, 0.0f);

        // Measured over a second of the device's audio, once the start has passed.
        ASSERT_TRUE (listenForSamples (probe, 0.3)) << "the device stopped";
        probe.reset();
        ASSERT_TRUE (listenForSamples (probe, 1.0)) << "the device stopped";

        // The mixer panel has set its master knob's start value by now.
        EXPECT_TRUE (deckA.isPlaying());
        EXPECT_FLOAT_EQ (graph.getMixer().getMasterVolume(), 0.7f);
        EXPECT_NEAR (probe.getRms(), graph.getMixer().getMasterVolume() * toneLevel / std::sqrt (2.0), 0.05);
        EXPECT_NEAR (probe.getFrequency(), toneFrequency, toneFrequency * 0.02);

        graph.getMixer().setCrossfaderGains (0.0f, 1.0f);
        ASSERT_TRUE (listenForSamples (probe, 0.1)) << "the device stopped";
        probe.reset();
        ASSERT_TRUE (listenForSamples (probe, 0.5)) << "the device stopped";

        EXPECT_LT (probe.getRms(), 1.0e-6);

        io->setOtherAudioIODeviceCallback (nullptr);
    }

    manager.closeAudioDevice();
    EXPECT_EQ (io->getCurrentDevice(), nullptr);
}
