/*
 * Runs one audio block through the whole session: both decks and the previewer render into their
 * own buffers, the device inputs are saved, and all of it is laid out as channel pairs for the
 * mixer. The mixed result passes the recorder tap, then the routing, and finally replaces the
 * device buffer. The constructor publishes the inner processors through global pointers, which the
 * free getter functions hand out until the destructor clears them. It also registers for setting
 * changes, so that a new time-stretch mode reaches both decks.
 */
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderCallback.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include <array>
#include <atomic>

namespace orva
{
namespace
{
// Set by the session processor's constructor, cleared by its destructor; read on the
// message thread.
std::atomic<PlayerAudioProcessor*> leftPlayerAudioPocessorPtr { nullptr };
std::atomic<PlayerAudioProcessor*> rightPlayerAudioPocessorPtr { nullptr };
std::atomic<DJMixerAudioProcessor*> dJMixerAudioProcessorPtr { nullptr };
std::atomic<TrackPreviewerAudioProcessor*> trackPreviewerPtr { nullptr };
std::atomic<SessionRoutingAudioProcessor*> sessionRoutingAudioProcessorPtr { nullptr };

constexpr int routingModeSettingId = 4;
} // namespace

// Index 0 is deck A and 1 is deck B. The result is null for another index and also while no
// session processor exists, so callers have to check it.
PlayerAudioProcessor* getPlayerAudioPocessor (unsigned index)
{
    switch (index)
    {
        case 0: return leftPlayerAudioPocessorPtr.load();
        case 1: return rightPlayerAudioPocessorPtr.load();
        default: return nullptr;
    }
}

DJMixerAudioProcessor* getDJMixerAudioProcessor() { return dJMixerAudioProcessorPtr.load(); }
TrackPreviewerAudioProcessor* getTrackPreviewerAudioProcessor() { return trackPreviewerPtr.load(); }
SessionRoutingAudioProcessor* getSessionRoutingAudioProcessor() { return sessionRoutingAudioProcessorPtr.load(); }

SessionAudioProcessor::SessionAudioProcessor (int numInputs, int numOutputs, SettingsManager* settings)
    : OrvaAudioProcessor ("Session", numInputs, numOutputs),
      lineInputBuffer (juce::jmax (0, numInputs), 0),
      routing (settings),
      settingsManager (settings != nullptr ? settings : getSettingsManager())
{
    trackPreviewerPtr = &trackPreviewer;
    dJMixerAudioProcessorPtr = &mixer;
    leftPlayerAudioPocessorPtr = &deckA;
    rightPlayerAudioPocessorPtr = &deckB;

    // The routing adopts this preset at its first block.
    auto* manager = settings != nullptr ? settings : getSettingsManager();
    const int preset = manager != nullptr ? manager->getValueOf (routingModeSettingId).asInt() : 0;
    // The preset number is written in steps of an eighth, so preset 3 becomes 0.375. Without a
    // settings manager preset 0 is used.
    routing.setParameter (routing.getRoutingPresetIndex(), static_cast<float> (preset) * 0.125f);

    sessionRoutingAudioProcessorPtr = &routing;

    if (settingsManager != nullptr)
        settingsManager->addListener (this); // which applies the engine setting at once
}

// The table is indexed without a check, so the provider's index has to lie within 0 to 2, and a
// change to the order of the setting's list needs the same change here.
TimeStretchEngine::ProcessingMode SessionAudioProcessor::timeStretchEngineFor (const PropertyValue& value)
{
    // In the order of the setting's list.
    static const TimeStretchEngine::ProcessingMode modes[] = { TimeStretchEngine::fasterMode, TimeStretchEngine::lowLatencyMode,
                                                               TimeStretchEngine::finerMode };
    return modes[KestruneSettingsProvider::getTimeStretchEngineIndex (value)];
}

void SessionAudioProcessor::settingChanged (const SettingsManager* manager, int settingId)
{
    if (manager == nullptr || settingId != KestruneSettingsProvider::timeStretchEngine || ! manager->hasSetting (settingId))
        return;

    const auto mode = timeStretchEngineFor (manager->getValueOf (settingId));
    deckA.setTimeStretchEngine (mode);
    deckB.setTimeStretchEngine (mode);
}

// Listening ends first, so no later setting change is passed to the decks. The pointers are
// cleared in the destructor body, which runs before the members they point to are destroyed.
SessionAudioProcessor::~SessionAudioProcessor()
{
    if (settingsManager != nullptr)
        settingsManager->removeListener (this);

    leftPlayerAudioPocessorPtr = nullptr;
    rightPlayerAudioPocessorPtr = nullptr;
    dJMixerAudioProcessorPtr = nullptr;
    trackPreviewerPtr = nullptr;
    sessionRoutingAudioProcessorPtr = nullptr;
}

void SessionAudioProcessor::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    // Buffers get room for twice the announced block: prepared for 512 samples, a block of up to
    // 1024 fits without allocating on the audio thread.
    const int capacity = 2 * estimatedSamplesPerBlock;

    deckA.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
    deckB.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
    deckABuffer.setSize (2, capacity, false, true, false);
    deckBBuffer.setSize (2, capacity, false, true, false);
    lineInputBuffer.setSize (lineInputBuffer.getNumChannels(), capacity, false, true, false);
    mixer.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
    mixBuffer.setSize (numMixChannels, capacity, false, true, false);
    trackPreviewer.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
    previewBuffer.setSize (2, capacity, false, true, false);
    routing.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
}

void SessionAudioProcessor::releaseResources()
{
    deckA.releaseResources();
    deckB.releaseResources();
    mixer.releaseResources();
    trackPreviewer.releaseResources();
    routing.releaseResources();
}

void SessionAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    const int numLines = lineInputBuffer.getNumChannels();

    // The last argument keeps the memory already reserved when the size fits. Old samples stay in
    // it, hence the clears before the decks render.
    deckABuffer.setSize (2, numSamples, false, false, true);
    deckBBuffer.setSize (2, numSamples, false, false, true);
    deckABuffer.clear();
    deckBBuffer.clear();
    deckA.processBlock (deckABuffer, midi);
    deckB.processBlock (deckBBuffer, midi);

    // The device buffer carries input now and output at the end of the block, so the lines are
    // copied out here. Lines the device does not deliver become silent instead of repeating an
    // earlier block.
    lineInputBuffer.setSize (numLines, numSamples, false, false, true);
    for (int channel = 0; channel < numLines; ++channel)
    {
        if (channel < buffer.getNumChannels())
            lineInputBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);
        else
            lineInputBuffer.clear (channel, 0, numSamples);
    }

    previewBuffer.setSize (2, numSamples, false, false, true);
    previewBuffer.clear();
    trackPreviewer.processBlock (previewBuffer, midi);

    mixBuffer.setSize (numMixChannels, numSamples, false, false, true);
    // Fills two neighbouring mixer channels and silences whichever the source lacks. With two line
    // inputs, the call for line channels 2 and 3 finds neither and clears mixer channels 8 and 9.
    const auto copyPair = [&] (int destination, const juce::AudioSampleBuffer& source, int sourceChannel)
    {
        for (int i = 0; i < 2; ++i)
        {
            if (sourceChannel + i < source.getNumChannels())
                mixBuffer.copyFrom (destination + i, 0, source, sourceChannel + i, 0, numSamples);
            else
                mixBuffer.clear (destination + i, 0, numSamples);
        }
    };
    // The mixer's input layout: preview on 0 and 1, deck A on 2 and 3, the first line pair on 4
    // and 5, deck B on 6 and 7, the second line pair on 8 and 9.
    copyPair (0, previewBuffer, 0);
    copyPair (2, deckABuffer, 0);
    copyPair (4, lineInputBuffer, 0);
    copyPair (6, deckBBuffer, 0);
    copyPair (8, lineInputBuffer, 2);

    mixer.processBlock (mixBuffer, midi);

    // The tap sits after the mixer, whose result it reads at fixed channels, and before the
    // routing, which may move or silence them. The device buffer also still holds its input at
    // this point.
    feedRecorder (buffer, numSamples);

    routing.processBlock (mixBuffer, midi);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        if (channel < numMixChannels)
            buffer.copyFrom (channel, 0, mixBuffer, channel, 0, numSamples);
        else
            buffer.clear (channel, 0, numSamples);
    }
}

void SessionAudioProcessor::feedRecorder (juce::AudioSampleBuffer& input, int numSamples)
{
    // Made on the message thread; the audio thread only looks, without the instance lock.
    auto* recorder = Recorder::getInstanceIfMade();

    // Also while waiting: the recorder listens to the lines for the signal that starts it.
    if (recorder == nullptr || ! recorder->isTapFed())
        return;

    auto* tap = recorder->getCallback();

    if (tap == nullptr)
        return;

    // Picks the line input when the recorder asks for it and the channel exists, otherwise the
    // deck. If line B is selected but there are only two line channels, deck B is recorded.
    const auto lineOrDeck = [this] (bool line, int lineChannel, juce::AudioSampleBuffer& deck, int deckChannel) -> float*
    {
        if (line && lineChannel < lineInputBuffer.getNumChannels())
            return lineInputBuffer.getWritePointer (lineChannel);
        return deck.getWritePointer (deckChannel);
    };

    const bool lineA = recorder->isLineA();
    const bool lineB = recorder->isLineB();

    // The order the recorder receives: side A on 0 and 1, side B on 2 and 3, channels 2 and 3 of
    // the mixed buffer on 4 and 5, and the device's first two inputs on 6 and 7, null where
    // absent.
    std::array<float*, numRecorderChannels> channels {
        lineOrDeck (lineA, 0, deckABuffer, 0), lineOrDeck (lineA, 1, deckABuffer, 1),
        lineOrDeck (lineB, 2, deckBBuffer, 0), lineOrDeck (lineB, 3, deckBBuffer, 1),
        mixBuffer.getWritePointer (2), mixBuffer.getWritePointer (3),
        input.getNumChannels() > 0 ? input.getWritePointer (0) : nullptr,
        input.getNumChannels() > 1 ? input.getWritePointer (1) : nullptr
    };

    // Input and output are the same pointers, so anything the callback writes lands in the
    // session's own buffers; a write to channel 4 or 5 would change what the routing sends out
    // next.
    tap->audioDeviceIOCallbackWithContext (channels.data(), numRecorderChannels, channels.data(), numRecorderChannels,
                                          numSamples, {});
}
} // namespace orva
