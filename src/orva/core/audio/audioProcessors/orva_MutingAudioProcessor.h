#pragma once

#include "orva/core/audio/audioProcessors/orva_VolumeStageAudioProcessor.h"

namespace orva
{
/** A two-channel volume stage in the role of a mute: muted while its gain is 0. Muting
    fades out over one block and unmuting fades back in over one block. */
class MutingAudioProcessor : public OrvaAudioProcessor
{
public:
    MutingAudioProcessor();
    ~MutingAudioProcessor() override;

    VolumeStageAudioProcessor& getVolumeStageAudioProcessor() noexcept { return volumeStage; }
    const VolumeStageAudioProcessor& getVolumeStageAudioProcessor() const noexcept { return volumeStage; }
    bool isMuted() const noexcept { return volumeStage.getGain() == 0.0f; }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    VolumeStageAudioProcessor volumeStage;
};
} // namespace orva
