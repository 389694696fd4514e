/*
 * Renders an input at varying speed into the caller's buffer. Each block is read as interleaved
 * stereo from the scratch method, which pulls the input itself, then split into channels and
 * scaled by the gain. Preparation must come first: until then the interleaved buffer is empty and
 * blocks come out silent. The input may be owned, in which case it's deleted on replacement or
 * destruction.
 */
#include "orva/core/audio/scratch/orva_ScratchAudioSource.h"

#include "signal/oip_VectorFunctions.h"

namespace orva
{
ScratchAudioSource::ScratchAudioSource()
    : method (std::make_unique<ScratchMethod> (2))
{
}

ScratchAudioSource::ScratchAudioSource (juce::AudioSource* newInput, bool deleteWhenRemoved)
    : ScratchAudioSource()
{
    setSource (newInput, deleteWhenRemoved);
}

ScratchAudioSource::~ScratchAudioSource()
{
    // The method is detached and destroyed before the input, so it never holds a pointer to a
    // deleted source.
    method->setSource (nullptr);
    method.reset();
    if (deleteInput)
        delete input;
}

void ScratchAudioSource::setSource (juce::AudioSource* newInput, bool deleteWhenRemoved)
{
    // Setting the same input again must not delete it; only its ownership flag changes.
    if (deleteInput && newInput != input)
        delete input;
    input = newInput;
    deleteInput = deleteWhenRemoved;
    method->setSource (input);
}

void ScratchAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    method->setSampleRate ((unsigned long) juce::jlimit (0.0, 4294967295.0, sampleRate));

    // Two channels times twice the block: 512 expected samples give 2048 floats, enough for 1024
    // stereo frames.
    const int wanted = 4 * juce::jmax (0, samplesPerBlockExpected);
    if (interleavedBufferSize < wanted)
    {
        interleavedBuffer.assign ((size_t) wanted, 0.0f);
        interleavedBufferSize = wanted;
    }

    if (input != nullptr)
    {
        // The input is prepared for more than the block size because at speeds above 1 it's asked
        // for more frames than are output.
        input->prepareToPlay (interleavedBufferSize, sampleRate);
        method->setSource (input);
    }
}

void ScratchAudioSource::releaseResources()
{
    if (input != nullptr)
        input->releaseResources();
}

void ScratchAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int capacity = interleavedBufferSize / method->getNumChannels();
    const int frames = juce::jmin (info.numSamples, capacity);

    // Reading comes before the check for a missing buffer, so such a call still advances the
    // input.
    unsigned long produced = 0;
    if (method->hasSource() && frames > 0)
        produced = method->read (interleavedBuffer.data(), (unsigned long) frames);

    if (produced == 0 || info.buffer == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    auto& buffer = *info.buffer;
    const int outputChannels = juce::jmin (2, buffer.getNumChannels());
    if (outputChannels == 0)
        return;

    channelPointers[0] = buffer.getWritePointer (0, info.startSample);
    channelPointers[1] = outputChannels > 1 ? buffer.getWritePointer (1, info.startSample) : nullptr;

    if (outputChannels == 2)
    {
        oip::deinterleaveSamples (interleavedBuffer.data(), channelPointers, frames, 2);
    }
    else
    {
        // A mono output takes the left channel alone, the even floats of the interleaved data.
        const float* source = interleavedBuffer.data();
        for (int frame = 0; frame < frames; ++frame)
            channelPointers[0][frame] = source[2 * frame];
    }

    for (int channel = 0; channel < outputChannels; ++channel)
        if (frames < info.numSamples)
            buffer.clear (channel, info.startSample + frames, info.numSamples - frames);

    // The speed is taken after reading, so the gain ramps towards the speed of the block's last
    // chunk. Only rendered frames are covered; the cleared tail doesn't stretch the ramp.
    gain.process (buffer, info.startSample, frames, method->getSpeed());
}
} // namespace orva
