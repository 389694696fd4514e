#pragma once

#include "orva/core/audio/audioProcessors/orva_GainStageAudioProcessor.h"

namespace orva
{
/** A gain stage in the role of a volume control: its gain is the inner stage's, read
    and set there by the owner. */
class VolumeStageAudioProcessor : public OrvaAudioProcessor
{
public:
    explicit VolumeStageAudioProcessor (int numChannels);
    ~VolumeStageAudioProcessor() override;

    GainStageAudioProcessor& getGainStageAudioProcessor() noexcept { return gainStage; }
    const GainStageAudioProcessor& getGainStageAudioProcessor() const noexcept { return gainStage; }
    float getGain() const noexcept { return gainStage.getGain(); }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    GainStageAudioProcessor gainStage;
};
} // namespace orva
