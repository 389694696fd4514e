/*
 * Carries each device block through one root processor using a single reused work buffer. A new
 * root travels from the message thread to the audio thread through one atomic pointer and is
 * picked up when a block begins. The device start sizes the buffer and records the rate and block
 * size with which later roots are prepared.
 */
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"

#include <cstring>

namespace orva
{
VirtualAudioIO::VirtualAudioIO (int numInputs, int numOutputs)
    : workBuffer (juce::jmax (numInputs, numOutputs), 0),
      numInputChannels (numInputs),
      numOutputChannels (numOutputs)
{
}

VirtualAudioIO::~VirtualAudioIO() = default;

void VirtualAudioIO::setMainAudioProcessor (OrvaAudioProcessor* processor)
{
    // Preparation precedes the store, because once stored the root can be adopted and run by the
    // next block. Before the device starts the rate is still unknown, and audioDeviceAboutToStart
    // prepares the root instead.
    if (processor != nullptr && prepared.load())
        processor->prepareToPlay (sampleRate, blockSize);

    pendingProcessor.store (processor);
}

void VirtualAudioIO::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputs,
                                                       float* const* outputChannelData, int numOutputs,
                                                       int numSamples,
                                                       const juce::AudioIODeviceCallbackContext&)
{
    // The new root was prepared when it was handed in; the old one is left as it is.
    auto* pending = pendingProcessor.load();
    if (pending != currentProcessor)
        currentProcessor = pending;

    if (currentProcessor == nullptr)
    {
        for (int i = 0; i < numOutputs; ++i)
            if (outputChannelData[i] != nullptr)
                std::memset (outputChannelData[i], 0, sizeof (float) * static_cast<size_t> (numSamples));
        return;
    }

    // A block longer than the one prepared for runs in pieces: nothing is resized here.
    // Never started: nothing was sized, so the block runs whole.
    const int piece = maxBlockSize > 0 ? maxBlockSize : numSamples;

    // Prepared for 512, a block of 1200 runs as 512, 512 and 176 samples. An empty block runs no
    // piece at all.
    for (int done = 0; done < numSamples; done += piece)
        processPiece (inputChannelData, numInputs, outputChannelData, numOutputs, done,
                      juce::jmin (piece, numSamples - done));
}

void VirtualAudioIO::processPiece (const float* const* inputChannelData, int numInputs,
                                   float* const* outputChannelData, int numOutputs, int start, int numSamples)
{
    const int numWorkChannels = juce::jmax (numInputChannels, numOutputChannels);
    workBuffer.setSize (numWorkChannels, numSamples, false, false, true);

    int workChannel = 0;
    // Absent inputs take up no work channel: with inputs 0 and 2 present and 1 null, they land on
    // channels 0 and 1.
    for (int i = 0; i < numInputs && workChannel < numInputChannels; ++i)
        if (inputChannelData[i] != nullptr)
            workBuffer.copyFrom (workChannel++, 0, inputChannelData[i] + start, numSamples);

    // The buffer is reused, so channels without an input still hold the previous piece's output,
    // which the root would take as input.
    for (int channel = workChannel; channel < numWorkChannels; ++channel)
        juce::FloatVectorOperations::clear (workBuffer.getWritePointer (channel), numSamples);

    midiBuffer.clear();
    currentProcessor->processBlock (workBuffer, midiBuffer);

    workChannel = 0;
    for (int i = 0; i < numOutputs; ++i)
    {
        float* const output = outputChannelData[i];
        if (output == nullptr)
            continue;

        const size_t bytes = sizeof (float) * static_cast<size_t> (numSamples);
        if (workChannel < numOutputChannels)
            std::memmove (output + start, workBuffer.getReadPointer (workChannel++), bytes);
        else
            std::memset (output + start, 0, bytes);
    }
}

void VirtualAudioIO::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;

    blockSize = device->getCurrentBufferSizeSamples();
    sampleRate = device->getCurrentSampleRate();
    workBuffer.setSize (juce::jmax (numInputChannels, numOutputChannels), blockSize, false, true, false);
    maxBlockSize = blockSize;

    if (currentProcessor != nullptr)
        currentProcessor->prepareToPlay (sampleRate, blockSize);

    auto* pending = pendingProcessor.load();
    if (pending != nullptr && pending != currentProcessor)
        pending->prepareToPlay (sampleRate, blockSize);

    // Set last, so a thread that sees it true also sees the rate and block size written above.
    prepared.store (true);
}

void VirtualAudioIO::audioDeviceStopped()
{
    if (currentProcessor != nullptr)
        currentProcessor->releaseResources();

    // The current root stays in place, so the next start prepares it again; a root handed in until
    // then is only stored.
    prepared.store (false);
}
} // namespace orva
