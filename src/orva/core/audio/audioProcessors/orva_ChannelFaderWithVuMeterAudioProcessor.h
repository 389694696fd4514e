/*
 * Puts a volume stage and a VU meter behind a single processor interface. Callers reach the two
 * stages through references to set or read them, while prepare, release and process calls on this
 * object drive both.
 */
#pragma once

#include "orva/core/audio/audioProcessors/orva_VolumeStageAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VuMeterAudioProcessor.h"

namespace orva
{
/** A channel fader carrying a VU meter, which measures before or after the fader. */
class ChannelFaderWithVuMeterAudioProcessor : public OrvaAudioProcessor
{
public:
    ChannelFaderWithVuMeterAudioProcessor (int numChannels, bool vuBeforeFader);
    ~ChannelFaderWithVuMeterAudioProcessor() override;

    VolumeStageAudioProcessor& getVolumeStageAudioProcessor() noexcept { return volumeStage; }
    const VolumeStageAudioProcessor& getVolumeStageAudioProcessor() const noexcept { return volumeStage; }
    VuMeterAudioProcessor& getVuMeterAudioProcessor() noexcept { return vuMeter; }
    // Read from the stage itself; no second copy of the gain is kept here that could disagree.
    float getGain() const noexcept { return volumeStage.getGain(); }
    bool isVuBeforeFader() const noexcept { return vuBeforeFader; }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    // Both stages are held by value, so references from the getters are valid only while this
    // processor lives.
    VolumeStageAudioProcessor volumeStage;
    VuMeterAudioProcessor vuMeter;
    const bool vuBeforeFader;
};
} // namespace orva
