#pragma once

#include "orva/core/audio/audioProcessors/orva_ChannelFaderWithVuMeterAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_CrossFaderMixerAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_CueingAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_EQAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_MutingAudioProcessor.h"

namespace orva
{
class VuMeterDisplayBase;

/** The two-channel DJ mixer. It rewrites the session's 10-channel buffer in place:

    | channels | on entry        | on return                                   |
    |----------|-----------------|---------------------------------------------|
    | 0-1      | track previewer | cue bus after the cue volume                |
    | 2-3      | deck A          | master mix                                  |
    | 4-5      | line input A    | mixer channel 1 after its trim              |
    | 6-7      | deck B          | mixer channel 2 after its trim              |
    | 8-9      | line input B    | unchanged                                   |

    Per channel: input selector, trim, 3-band EQ, cue send (after the EQ, before mute
    and fader, so a muted channel can still be cued), mute, and the fader with its VU
    meter before the fader; then the crossfader (channel 1 side A, channel 2 side B),
    master volume and master meter.

    Mixer channels are numbered 1 and 2. Setters run on the message thread and take
    effect at the next block; stages ramp gain changes over that block.
*/
class DJMixerAudioProcessor : public OrvaAudioProcessor
{
public:
    DJMixerAudioProcessor();
    ~DJMixerAudioProcessor() override;

    // Stages of a channel: channel 1's for 1, channel 2's for any other number.
    ChannelSelectorAudioProcessor* getChannelSelectorAudioProcessor (int channel);
    CueingAudioProcessor* getCueingAudioProcessor (int channel);
    GainStageAudioProcessor* getGainStageAudioProcessor (int channel);
    EQAudioProcessor* getEQAudioProcessor (int channel);
    MutingAudioProcessor* getMutingAudioProcessor (int channel);
    ChannelFaderWithVuMeterAudioProcessor* getChannelFaderWithVuMeterAudioProcessor (int channel);

    float getCuevolume() const noexcept { return cueVolume.getGain(); }
    float getMasterVolume() const noexcept { return masterVolume.getGain(); }
    CrossFaderMixerAudioProcessor& getCrossFaderMixerAudioProcessor() noexcept { return crossFader; }

    // Setters, message thread; a channel number other than 1 or 2 does nothing.
    /** The trim: 2 x value (0.5 is unity). */
    void setGain (float value, int channel);
    void setVolume (float value, int channel);
    void setMute (bool muted, int channel);
    void setCueVolume (float value);
    void setMasterVolume (float value);
    void setCrossfaderGains (float gainA, float gainB);

    void setBassGain (float value, int channel);
    void setBassQ (float value, int channel);
    void setMidGain (float value, int channel);
    void setMidQ (float value, int channel);
    void setTrebleGain (float value, int channel);
    void setTrebleQ (float value, int channel);
    void setKillBass (bool kill, int channel);
    void setKillMid (bool kill, int channel);
    void setKillTreble (bool kill, int channel);
    /** Fractions of the sample rate. */
    void setBassCutOffFreq (double value, int channel);
    void setMidCenterFreq (double value, int channel);
    void setTrebleCutOffFreq (double value, int channel);

    /** Attaches a display (null detaches) to fader 1's meter (1), fader 2's (2) or the
        master meter (-1); other numbers do nothing. Message thread; takes AudioIO::Lock. */
    void setVuMeterDisplay (int meter, VuMeterDisplayBase* display);

    /** Prepares every stage and sizes the buffers for 2 x the block size. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread: mixes the 10-channel buffer in place. Blocks longer than the
        prepared capacity are mixed in pieces. Allocates nothing. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    static constexpr int numBufferChannels = 10;

private:
    struct Channel
    {
        GainStageAudioProcessor trim { 2 };
        EQAudioProcessor equaliser { 2 };
        MutingAudioProcessor mute;
        juce::AudioBuffer<float> work { 2, 0 };
    };

    Channel* channelFor (int channel) noexcept;
    void mixPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    ChannelSelectorAudioProcessor channelSelector1 { 2 };
    ChannelSelectorAudioProcessor channelSelector2 { 2 };
    CueingAudioProcessor cueSend1 { 2 };
    CueingAudioProcessor cueSend2 { 2 };
    juce::AudioBuffer<float> cueBus { 2, 0 };
    VolumeStageAudioProcessor masterVolume { 2 };
    VolumeStageAudioProcessor cueVolume { 2 };
    Channel channel1;
    Channel channel2;
    ChannelFaderWithVuMeterAudioProcessor channelFader1 { 2, true };
    ChannelFaderWithVuMeterAudioProcessor channelFader2 { 2, true };
    CrossFaderMixerAudioProcessor crossFader;
    juce::AudioBuffer<float> crossFaderBuffer { 6, 0 };
    VuMeterAudioProcessor masterVuMeter { 2, 0.4f, 0.8f, 2.0f };
    int capacity = 0; // samples every buffer holds once prepared
};
} // namespace orva
