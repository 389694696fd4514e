/*
 * Produces audio at a gliding speed by pulling just enough input for each small chunk and
 * interpolating it. Every chunk advances the glide, works out how many new frames it needs,
 * appends them to the frames kept from before, resamples, and keeps the last ten for the next
 * chunk. The read position is relative to the start of that buffer, so it's rebased whenever the
 * frames move. Chunks must therefore run in order.
 */
#include "orva/core/audio/scratch/orva_ScratchMethod.h"

#include "signal/oip_VectorFunctions.h"

#include <cmath>
#include <cstring>

namespace orva
{
const unsigned ScratchMethod::inputBufferSize = (unsigned) (Scratch::blockSize * 20.0);
const unsigned ScratchMethod::outputBufferSize = (unsigned) (Scratch::blockSize * 20.0);

namespace
{
constexpr int nv = Interpolator::nv;
}

// In stereo the buffer holds 2 * 640 + 20 = 1300 floats, or 650 frames. A 16-frame chunk at speed
// 20 uses up 320 frames, which fits beside the ten of history.
ScratchMethod::ScratchMethod (int channels)
    : bufferSize ((int) (juce::jlimit (1, 2, channels) * inputBufferSize + 4 * nv)),
      numChannels (juce::jlimit (1, 2, channels)),
      sourceBuffer (numChannels, bufferSize)
{
    buffer.assign ((size_t) bufferSize, 0.0f);
    alignedBuffer.assign ((size_t) bufferSize, 0.0f);
    sourceBuffer.clear();
    setSampleRate (44100);
    startSpeed = targetSpeed = speed = 1.0f;
    interpolator.setNumChannels ((unsigned) numChannels);
    interpolator.setCurrentStep (1.0f);
}

ScratchMethod::~ScratchMethod() = default;

unsigned long ScratchMethod::read (float* destination, unsigned long frames)
{
    if (source == nullptr)
        return 0;

    const auto total = (long) frames * numChannels;
    long done = 0;
    while (done < total)
    {
        // 100 stereo frames are 200 floats: six chunks of 32 and a last one of 8, which is 4
        // frames.
        const auto floats = (int) juce::jmin ((long) blockSize, total - done);
        processChunk (destination + done, floats / numChannels);
        done += floats;
    }
    return (unsigned long) (done / numChannels);
}

void ScratchMethod::processChunk (float* output, int frames)
{
    const int c = numChannels;
    const int bufferFrames = bufferSize / c;

    // The glide moves first, because both the step and the amount of input below depend on the new
    // speed.
    tickSpeed (frames);
    interpolator.setCurrentStep (speed);

    // This is where the read position will stand after the chunk. The buffer is filled to five
    // frames past its ceiling, the furthest the kernel reaches. From 4.5 at speed 1.5, 16 frames
    // lead to 28.5, so 29 - 5 = 24 new frames are read. At speed 0 a later chunk reads none.
    const double need = readPosition + frames * (double) speed;
    const int history = firstBlock ? nv : 2 * nv;
    int toRead = (int) std::ceil (need) - (firstBlock ? 0 : nv);
    toRead = juce::jlimit (0, bufferFrames - history, toRead);

    float* newFrames = buffer.data() + history * c;
    if (firstBlock)
        std::fill (buffer.data(), newFrames, 0.0f);

    if (toRead > 0)
    {
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&sourceBuffer, 0, toRead));
        for (int channel = 0; channel < c; ++channel)
            channelPointers[channel] = sourceBuffer.getReadPointer (channel);
        oip::interleaveSamples (channelPointers, alignedBuffer.data(), toRead, c);
        if (firstBlock)
            oip::processDenormalNoiseAdd (alignedBuffer.data(), toRead * c, c);
        std::memcpy (newFrames, alignedBuffer.data(), sizeof (float) * (size_t) (toRead * c));
    }

    double position = readPosition;
    if (c == 2)
        interpolator.resampleStereo (output, 2 * frames, buffer.data(), bufferSize, position);
    else
        interpolator.resampleMono (output, frames, buffer.data(), bufferSize, position);

    // Keep the last 2 × nv frames as the history of the next chunk.
    const int filled = history + toRead;
    // The ranges overlap when fewer than ten new frames came in, hence memmove.
    std::memmove (buffer.data(), buffer.data() + (filled - 2 * nv) * c, sizeof (float) * (size_t) (2 * nv * c));

    // Rebases the position to the moved frames: 28.5 less the 24 dropped is 4.5, or 4 plus the
    // fraction. A whole number has no fraction to round up, so one frame fewer was dropped and the
    // position is 5 instead of 4.
    readPosition = (float) (nv - 1 + (need - std::floor (need)));
    if (readPosition == nv - 1)
        readPosition = nv;
    firstBlock = false;

    oip::processDenormalNoiseAdd (output, frames * c, c);
}
} // namespace orva
