#pragma once

#include "orva/core/audio/scratch/orva_Interpolator.h"
#include "orva/core/audio/scratch/orva_Scratch.h"
#include "signal/orva_AlignedAllocator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace orva
{
/** The scratch resampler proper: plays its input at a gliding speed of 0 to 20 by
    band-limited interpolation, one chunk of `blockSize` floats at a time, so the speed
    can change every 16 stereo frames and each input read stays within a fixed buffer.

    The input is read nv frames ahead of the output position; at speed 1 the output
    follows the input frame for frame, without delay. All buffers are made at
    construction; reading allocates nothing.
*/
class ScratchMethod : public Scratch
{
public:
    static const unsigned inputBufferSize;
    static const unsigned outputBufferSize;

    /** One or two channels. */
    explicit ScratchMethod (int numChannels);
    ~ScratchMethod() override;

    void setSource (juce::AudioSource* newSource) { source = newSource; }
    bool hasSource() const { return source != nullptr; }
    int getNumChannels() const { return numChannels; }

    /** Writes frames × channels interleaved floats; returns the frames written, 0 without
        a source. Audio thread. */
    virtual unsigned long read (float* destination, unsigned long frames);

private:
    void processChunk (float* output, int frames);

    std::vector<float, AlignedAllocator<float>> alignedBuffer;
    std::vector<float, AlignedAllocator<float>> buffer;
    int bufferSize;
    Interpolator interpolator;
    bool firstBlock = true;
    double readPosition = Interpolator::nv;
    int numChannels;
    juce::AudioSource* source = nullptr;
    juce::AudioSampleBuffer sourceBuffer;
    const float* channelPointers[2] = {};

    JUCE_DECLARE_NON_COPYABLE (ScratchMethod)
};
} // namespace orva
