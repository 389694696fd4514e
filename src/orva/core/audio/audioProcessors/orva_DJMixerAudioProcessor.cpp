/*
 * Mixes two channels, a cue bus and a master in place on a ten-channel buffer. Setters hand their
 * values to the stage objects, and the audio thread passes each block to mixPiece, whole or in
 * pieces no longer than capacity. There each channel is selected, copied to its own work buffer
 * and processed through views, while the cue bus collects the previewer and both sends. The
 * channels then meet in the crossfader buffer, and the cue and master results are written back
 * last. prepareToPlay must run first, as it sizes the memory those views point into.
 */
#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"

namespace orva
{
namespace
{
constexpr int channel1Pair[2] = { 4, 5 };
constexpr int channel2Pair[2] = { 6, 7 };

/** A view of n samples of some channels of other buffers, starting at offset: refers to
    their memory, copies nothing, allocates nothing. */
juce::AudioBuffer<float> viewOf (std::initializer_list<float*> channels, int offset, int n)
{
    // Room for 8 channels, so a caller's list must not be longer. The buffer keeps its own copy of
    // the pointers, so this array may go out of scope.
    float* pointers[8] {};
    int count = 0;
    for (float* p : channels)
        pointers[count++] = p;
    return juce::AudioBuffer<float> (pointers, count, offset, n);
}

/** Message thread: gives a volume stage a new gain and sends its change message; false,
    and nothing sent, when it has that gain already. */
bool changeVolume (VolumeStageAudioProcessor& stage, float value)
{
    // An exact comparison: the smallest difference counts as a change and is sent to listeners.
    if (value == stage.getGain())
        return false;

    stage.getGainStageAudioProcessor().internalSetGain (value);
    stage.sendChangeMessage();
    return true;
}
} // namespace

DJMixerAudioProcessor::DJMixerAudioProcessor() : OrvaAudioProcessor ("DJMixer", numBufferChannels, 8)
{
    channelSelector1.setOutputMap (channel1Pair);
    channelSelector2.setOutputMap (channel2Pair);
}

DJMixerAudioProcessor::~DJMixerAudioProcessor() = default;

DJMixerAudioProcessor::Channel* DJMixerAudioProcessor::channelFor (int channel) noexcept
{
    // Null for any number but 1 and 2 is what makes the setters ignore a wrong channel. The stage
    // getters below differ: they fall back to channel 2.
    return channel == 1 ? &channel1 : channel == 2 ? &channel2 : nullptr;
}

ChannelSelectorAudioProcessor* DJMixerAudioProcessor::getChannelSelectorAudioProcessor (int channel)
{
    return channel == 1 ? &channelSelector1 : &channelSelector2;
}

CueingAudioProcessor* DJMixerAudioProcessor::getCueingAudioProcessor (int channel)
{
    return channel == 1 ? &cueSend1 : &cueSend2;
}

GainStageAudioProcessor* DJMixerAudioProcessor::getGainStageAudioProcessor (int channel)
{
    return channel == 1 ? &channel1.trim : &channel2.trim;
}

EQAudioProcessor* DJMixerAudioProcessor::getEQAudioProcessor (int channel)
{
    return channel == 1 ? &channel1.equaliser : &channel2.equaliser;
}

MutingAudioProcessor* DJMixerAudioProcessor::getMutingAudioProcessor (int channel)
{
    return channel == 1 ? &channel1.mute : &channel2.mute;
}

ChannelFaderWithVuMeterAudioProcessor* DJMixerAudioProcessor::getChannelFaderWithVuMeterAudioProcessor (int channel)
{
    return channel == 1 ? &channelFader1 : &channelFader2;
}

void DJMixerAudioProcessor::setGain (float value, int channel)
{
    // A control value of 0.75 gives a gain of 1.5, and the full control gives 2.
    if (auto* c = channelFor (channel))
        c->trim.internalSetGain (2.0f * value);
}

void DJMixerAudioProcessor::setVolume (float value, int channel)
{
    // Checked here because the getter below would turn a channel number such as 3 into channel 2
    // and move the wrong fader.
    if (channel != 1 && channel != 2)
        return;

    auto& fader = *getChannelFaderWithVuMeterAudioProcessor (channel);
    // The stage has already told its own listeners; the fader passes the change on to those that
    // listen to the fader as a whole.
    if (changeVolume (fader.getVolumeStageAudioProcessor(), value))
        fader.sendChangeMessage();
}

void DJMixerAudioProcessor::setMute (bool muted, int channel)
{
    auto* c = channelFor (channel);
    if (c == nullptr || muted == c->mute.isMuted())
        return;

    // Muting is a gain of 0 on the mute's own volume stage and unmuting a gain of 1, so the
    // channel fader keeps its value throughout.
    if (changeVolume (c->mute.getVolumeStageAudioProcessor(), muted ? 0.0f : 1.0f))
        c->mute.sendChangeMessage();
}

void DJMixerAudioProcessor::setCueVolume (float value)
{
    if (changeVolume (cueVolume, value))
        sendChangeMessage();
}

void DJMixerAudioProcessor::setMasterVolume (float value)
{
    if (changeVolume (masterVolume, value))
        sendChangeMessage();
}

void DJMixerAudioProcessor::setCrossfaderGains (float gainA, float gainB)
{
    // The crossfader checks each side's range itself. The mixer's own message below goes out even
    // when neither gain changed.
    crossFader.setGains (gainA, gainB);
    sendChangeMessage();
}

// Each use defines one setter that forwards to the equaliser method of the same name, or does
// nothing for an unknown channel. A name used here must therefore exist in both classes.
#define ORVA_FORWARD_TO_EQ(name, type)                        \
    void DJMixerAudioProcessor::name (type value, int channel) \
    {                                                          \
        if (auto* c = channelFor (channel))                    \
            c->equaliser.name (value);                         \
    }

ORVA_FORWARD_TO_EQ (setBassGain, float)
ORVA_FORWARD_TO_EQ (setBassQ, float)
ORVA_FORWARD_TO_EQ (setMidGain, float)
ORVA_FORWARD_TO_EQ (setMidQ, float)
ORVA_FORWARD_TO_EQ (setTrebleGain, float)
ORVA_FORWARD_TO_EQ (setTrebleQ, float)
ORVA_FORWARD_TO_EQ (setKillBass, bool)
ORVA_FORWARD_TO_EQ (setKillMid, bool)
ORVA_FORWARD_TO_EQ (setKillTreble, bool)
#undef ORVA_FORWARD_TO_EQ

void DJMixerAudioProcessor::setBassCutOffFreq (double value, int channel)
{
    // The frequency setters are written out rather than made by the macro because they take a
    // double and narrow it explicitly to the equaliser's float.
    if (auto* c = channelFor (channel))
        c->equaliser.setBassCutOffFreq (static_cast<float> (value));
}

void DJMixerAudioProcessor::setMidCenterFreq (double value, int channel)
{
    if (auto* c = channelFor (channel))
        c->equaliser.setMidCenterFreq (static_cast<float> (value));
}

void DJMixerAudioProcessor::setTrebleCutOffFreq (double value, int channel)
{
    if (auto* c = channelFor (channel))
        c->equaliser.setTrebleCutOffFreq (static_cast<float> (value));
}

void DJMixerAudioProcessor::setVuMeterDisplay (int meter, VuMeterDisplayBase* display)
{
    if (meter == 1)
        channelFader1.getVuMeterAudioProcessor().setDisplay (display);
    else if (meter == 2)
        channelFader2.getVuMeterAudioProcessor().setDisplay (display);
    else if (meter == -1)
        masterVuMeter.setDisplay (display);
}

void DJMixerAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    crossFader.prepareToPlay (sampleRate, blockSize);
    channelFader1.prepareToPlay (sampleRate, blockSize);
    channelFader2.prepareToPlay (sampleRate, blockSize);
    channel1.equaliser.prepareToPlay (sampleRate, blockSize);
    channel2.equaliser.prepareToPlay (sampleRate, blockSize);
    cueSend1.prepareToPlay (sampleRate, blockSize);
    cueSend2.prepareToPlay (sampleRate, blockSize);
    cueVolume.prepareToPlay (sampleRate, blockSize);
    masterVuMeter.prepareToPlay (sampleRate, blockSize);
    masterVolume.prepareToPlay (sampleRate, blockSize);
    channelSelector1.prepareToPlay (sampleRate, blockSize);
    channelSelector2.prepareToPlay (sampleRate, blockSize);

    // Twice the block size, so a prepared size of 512 gives 1024 samples. A size of 0 or less
    // gives 0, which processBlock refuses. All buffers must hold this many samples, because
    // mixPiece makes its views without checking.
    capacity = 2 * juce::jmax (0, blockSize);
    crossFaderBuffer.setSize (4, capacity);
    crossFaderBuffer.clear();
    for (auto* b : { &channel1.work, &channel2.work, &cueBus })
    {
        b->setSize (2, capacity);
        b->clear();
    }
}

void DJMixerAudioProcessor::releaseResources()
{
    // The list type is spelled out because the addresses have different types and would not deduce
    // to a common one. The work buffers and capacity are kept.
    for (auto* stage : std::initializer_list<OrvaAudioProcessor*> {
             &channelSelector1, &channelSelector2, &cueSend1, &cueSend2, &masterVolume, &cueVolume, &channel1.trim,
             &channel1.equaliser, &channel1.mute, &channel2.trim, &channel2.equaliser, &channel2.mute, &channelFader1,
             &channelFader2, &crossFader, &masterVuMeter })
        stage->releaseResources();
}

void DJMixerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The session never passes more than twice the prepared block size; a longer block
    // is mixed piece by piece rather than growing buffers on the audio thread.
    if (capacity == 0 || buffer.getNumChannels() < numBufferChannels)
    {
        jassertfalse;
        return;
    }

    const int n = buffer.getNumSamples();
    if (n <= capacity)
    {
        mixPiece (buffer, midi);
        return;
    }

    // With a capacity of 1024, a block of 2500 samples is mixed as 1024, 1024 and 452. Each piece
    // is a full block to the stages, so a cue volume ramp ends within the first piece. A capacity
    // of 0 would never advance here; the check above rules it out.
    for (int offset = 0; offset < n; offset += capacity)
    {
        // The piece points into the caller's memory at this offset, so its results land in place
        // and later pieces still find their input unmixed.
        auto piece = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), numBufferChannels, offset,
                                               juce::jmin (capacity, n - offset));
        mixPiece (piece, midi);
    }
}

void DJMixerAudioProcessor::mixPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();

    // 1. The previewer starts the cue bus.
    auto cue = viewOf ({ cueBus.getWritePointer (0), cueBus.getWritePointer (1) }, 0, n);
    // Copied rather than used in place, because the sends add to the cue bus while channels 0-1
    // stay untouched until the last step.
    cue.copyFrom (0, 0, buffer, 0, 0, n);
    cue.copyFrom (1, 0, buffer, 1, 0, n);

    // 2. Each channel's chosen pair onto 4-5 and 6-7.
    channelSelector1.processBlock (buffer, midi);
    channelSelector2.processBlock (buffer, midi);

    // 3.-5. Trim in the work buffers; the trimmed pairs go back to 4-7.
    auto work1 = viewOf ({ channel1.work.getWritePointer (0), channel1.work.getWritePointer (1) }, 0, n);
    auto work2 = viewOf ({ channel2.work.getWritePointer (0), channel2.work.getWritePointer (1) }, 0, n);
    for (int c = 0; c < 2; ++c)
    {
        work1.copyFrom (c, 0, buffer, channel1Pair[c], 0, n);
        work2.copyFrom (c, 0, buffer, channel2Pair[c], 0, n);
    }

    // Trim runs on its own before the equaliser because its output is also a result: it is copied
    // back to 4-7, which must not carry EQ, mute or fader.
    channel1.trim.processBlock (work1, midi);
    channel2.trim.processBlock (work2, midi);

    for (int c = 0; c < 2; ++c)
    {
        buffer.copyFrom (channel1Pair[c], 0, work1, c, 0, n);
        buffer.copyFrom (channel2Pair[c], 0, work2, c, 0, n);
    }

    // 6. EQ.
    channel1.equaliser.processBlock (work1, midi);
    channel2.equaliser.processBlock (work2, midi);

    // 7. Cue sends after the EQ, before mute and fader.
    auto cueWithChannel1 = viewOf ({ cue.getWritePointer (0), cue.getWritePointer (1), work1.getWritePointer (0),
                                     work1.getWritePointer (1) }, 0, n);
    // The view joins the cue bus as channels 0-1 and the work buffer as 2-3, the layout the send
    // expects. It adds straight into the cue bus memory, so the second send and the cue volume see
    // the sum.
    cueSend1.processBlock (cueWithChannel1, midi);
    auto cueWithChannel2 = viewOf ({ cue.getWritePointer (0), cue.getWritePointer (1), work2.getWritePointer (0),
                                     work2.getWritePointer (1) }, 0, n);
    cueSend2.processBlock (cueWithChannel2, midi);

    // 8. Cue volume.
    cueVolume.processBlock (cue, midi);

    // 9.-10. Mute, then the faders with their meters before the fader.
    channel1.mute.processBlock (work1, midi);
    channel2.mute.processBlock (work2, midi);
    channelFader1.processBlock (work1, midi);
    channelFader2.processBlock (work2, midi);

    // 11.-12. Crossfader: A on 0-1, B on 2-3, the mix ends on 0-1.
    auto cross = viewOf ({ crossFaderBuffer.getWritePointer (0), crossFaderBuffer.getWritePointer (1),
                           crossFaderBuffer.getWritePointer (2), crossFaderBuffer.getWritePointer (3) }, 0, n);
    for (int c = 0; c < 2; ++c)
    {
        cross.copyFrom (c, 0, work1, c, 0, n);
        cross.copyFrom (c + 2, 0, work2, c, 0, n);
    }
    crossFader.processBlock (cross, midi);

    // 13.-14. Master volume and master meter on the mix.
    auto master = viewOf ({ cross.getWritePointer (0), cross.getWritePointer (1) }, 0, n);
    // The view covers only the two channels that hold the mix. The meter runs after the volume, so
    // it shows the level that leaves the mixer.
    masterVolume.processBlock (master, midi);
    masterVuMeter.processBlock (master, midi);

    // 15. Cue bus to 0-1, master to 2-3.
    for (int c = 0; c < 2; ++c)
    {
        // Channels 0-3 may be overwritten only now: 2-3 still held an input when the selectors
        // ran, and 0-1 held the previewer.
        buffer.copyFrom (c, 0, cue, c, 0, n);
        buffer.copyFrom (c + 2, 0, master, c, 0, n);
    }
}
} // namespace orva
