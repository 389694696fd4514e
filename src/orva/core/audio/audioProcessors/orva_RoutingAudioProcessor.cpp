/*
 * Rearranges the channels of a block in place by walking a list of connections. The inputs in use
 * are first copied to a work buffer, the block is cleared, and each connection then copies or adds
 * its source into its output. Every routing change alters the matrix, copies it to
 * activeConnections and has updateRoutedChannels recompute the per-channel flags. These steps
 * belong together with no block running between them, or the flags would no longer match the list
 * being walked.
 */
#include "orva/core/audio/audioProcessors/orva_RoutingAudioProcessor.h"

namespace orva
{
RoutingAudioProcessor::RoutingAudioProcessor (unsigned numInputs, unsigned numOutputs)
    : OrvaAudioProcessor ("Routing", maxChannels, maxChannels),
      matrix (numInputs, numOutputs, true),
      activeConnections (matrix),
      workBuffer (maxChannels, 0)
{
    updateRoutedChannels();
}

RoutingAudioProcessor::~RoutingAudioProcessor() = default;

void RoutingAudioProcessor::setRoutingMatrix (const RoutingMatrix& newMatrix) noexcept
{
    matrix = newMatrix;
    activeConnections = matrix;
    updateRoutedChannels();
}

void RoutingAudioProcessor::changeRouting (unsigned input, unsigned output, bool connected) noexcept
{
    matrix.changeConnection (input, output, connected);
    activeConnections = matrix;
    updateRoutedChannels();
}

void RoutingAudioProcessor::resetRouting() noexcept
{
    matrix = RoutingMatrix (matrix.getNumInputs(), matrix.getNumOutputs(), true);
    activeConnections = matrix;
    updateRoutedChannels();
}

void RoutingAudioProcessor::unrouteAll() noexcept
{
    matrix = RoutingMatrix (matrix.getNumInputs(), matrix.getNumOutputs(), false);
    activeConnections = matrix;
    updateRoutedChannels();
}

void RoutingAudioProcessor::updateRoutedChannels() noexcept
{
    inputUsed.fill (false);
    outputSummed.fill (false);

    // Counts the connections ending at each output. With 0 to 2, 1 to 2 and 3 to 3, output 2
    // counts two and is summed, while output 3 counts one and is plainly copied.
    std::array<int, maxChannels> sourcesPerOutput {};

    for (const auto& connection : activeConnections)
    {
        inputUsed[connection.input] = true;
        ++sourcesPerOutput[connection.output];
    }

    for (int output = 0; output < maxChannels; ++output)
        outputSummed[static_cast<size_t> (output)] = sourcesPerOutput[static_cast<size_t> (output)] > 1;
}

void RoutingAudioProcessor::prepareToPlay (double, int estimatedSamplesPerBlock)
{
    workBuffer.setSize (maxChannels, 2 * estimatedSamplesPerBlock, false, true, false);
}

void RoutingAudioProcessor::releaseResources() {}

void RoutingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    const int numSamples = buffer.getNumSamples();

    workBuffer.setSize (maxChannels, numSamples, false, false, true);

    // Sources are saved before the clear because an output can also be an input: swapping channels
    // 0 and 1 directly in the buffer would read one that was already overwritten.
    for (int channel = 0; channel < numChannels; ++channel)
        if (inputUsed[static_cast<size_t> (channel)])
            workBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);

    buffer.clear();

    for (const auto& connection : activeConnections)
    {
        const auto input = static_cast<int> (connection.input);
        const auto output = static_cast<int> (connection.output);

        // A connection outside this buffer has no fresh source or no destination.
        if (input >= numChannels || output >= numChannels)
            continue;

        if (outputSummed[connection.output])
            buffer.addFrom (output, 0, workBuffer, input, 0, numSamples);
        else
            buffer.copyFrom (output, 0, workBuffer, input, 0, numSamples);
    }
}
} // namespace orva
