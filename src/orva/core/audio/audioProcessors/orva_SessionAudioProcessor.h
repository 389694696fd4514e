#pragma once

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_PlayerAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_SessionRoutingAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"

namespace orva
{
/** The root of the processing graph: owns both decks, the track previewer, the DJ mixer
    and the output routing, and runs them once per device block over a fixed layout.

    The mixer works on a 10-channel buffer: 0-1 previewer, 2-3 deck A, 4-5 line A
    (session inputs 0-1), 6-7 deck B, 8-9 line B (session inputs 2-3). After the routing
    channels 0-5 are device outputs 1-6 and the rest is silent. While a recording runs or
    waits to start, the recorder's tap gets both decks (or lines), the master and device
    inputs 1-2.

    While it lives its stages are published through getPlayerAudioPocessor,
    getDJMixerAudioProcessor, getTrackPreviewerAudioProcessor and
    getSessionRoutingAudioProcessor.
*/
class SessionAudioProcessor : public OrvaAudioProcessor,
                              private SettingsListener
{
public:
    static constexpr int numMixChannels = 10;
    static constexpr int numRecorderChannels = 8;

    /** The routing and the decks' time-stretch engine follow the settings manager given
        (the program's when none is). */
    SessionAudioProcessor (int numInputs, int numOutputs, SettingsManager* settings = nullptr);
    ~SessionAudioProcessor() override;

    PlayerAudioProcessor& getDeckA() noexcept { return deckA; }
    PlayerAudioProcessor& getDeckB() noexcept { return deckB; }
    TrackPreviewerAudioProcessor& getTrackPreviewer() noexcept { return trackPreviewer; }
    DJMixerAudioProcessor& getMixer() noexcept { return mixer; }
    SessionRoutingAudioProcessor& getRouting() noexcept { return routing; }

    /** Under AudioIO's lock. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    /** Under AudioIO's lock. */
    void releaseResources() override;
    /** Audio thread: one block of the whole session, in place. Allocates nothing for
        blocks of up to twice the prepared size. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** The decks' engine for a "Time-Stretch Engine" value (unknown ones give the balanced one). */
    static TimeStretchEngine::ProcessingMode timeStretchEngineFor (const PropertyValue& value);

private:
    void settingChanged (const SettingsManager* manager, int settingId) override;
    void feedRecorder (juce::AudioSampleBuffer& sessionBuffer, int numSamples);

    PlayerAudioProcessor deckA;
    juce::AudioSampleBuffer deckABuffer { 2, 0 };
    PlayerAudioProcessor deckB;
    juce::AudioSampleBuffer deckBBuffer { 2, 0 };
    TrackPreviewerAudioProcessor trackPreviewer { juce::String() };
    juce::AudioSampleBuffer previewBuffer { 2, 0 };
    DJMixerAudioProcessor mixer;
    juce::AudioSampleBuffer mixBuffer { numMixChannels, 0 };
    juce::AudioSampleBuffer lineInputBuffer;
    SessionRoutingAudioProcessor routing;
    SettingsManager* settingsManager;

    JUCE_DECLARE_NON_COPYABLE (SessionAudioProcessor)
};

/** Deck A for 0 (the left deck), deck B for 1, null for any other index or outside the
    session processor's life. */
PlayerAudioProcessor* getPlayerAudioPocessor (unsigned index);
DJMixerAudioProcessor* getDJMixerAudioProcessor();
TrackPreviewerAudioProcessor* getTrackPreviewerAudioProcessor();
SessionRoutingAudioProcessor* getSessionRoutingAudioProcessor();
} // namespace orva
