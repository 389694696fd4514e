#pragma once

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_RoutingMatrix.h"

#include <array>

namespace orva
{
/** Routes the channels of a buffer through a connection matrix: each output carries the
    sum of its sources at unity gain, outputs without a source and every channel above
    the matrix's outputs are silent.

    Declared with 16 inputs and 16 outputs whatever matrix it is given; matrices and
    buffers of at most 16 channels fit. The matrix is changed only on the audio thread
    (between two blocks), so a block never meets a half-changed one.
*/
class RoutingAudioProcessor : public OrvaAudioProcessor
{
public:
    static constexpr int maxChannels = static_cast<int> (RoutingMatrix::maxChannels);

    /** Starts with the identity matrix of that size. */
    RoutingAudioProcessor (unsigned numInputs, unsigned numOutputs);
    ~RoutingAudioProcessor() override;

    /** Audio thread (or while no block runs): replaces the matrix by a copy. Allocates
        nothing. */
    void setRoutingMatrix (const RoutingMatrix& newMatrix) noexcept;
    /** Audio thread (or while no block runs): one connection on or off. */
    void changeRouting (unsigned input, unsigned output, bool connected) noexcept;
    /** Audio thread (or while no block runs): input r to output r, nothing else. */
    void resetRouting() noexcept;
    /** Audio thread (or while no block runs): every output silent. */
    void unrouteAll() noexcept;

    const RoutingMatrix& getRoutingMatrix() const noexcept { return matrix; }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread: routes in place. Allocates only for a block longer than twice the
        prepared size. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void updateRoutedChannels() noexcept;

    RoutingMatrix matrix;
    // The list the block walks: a copy of the matrix's, refreshed after every change.
    RoutingMatrix activeConnections;
    juce::AudioSampleBuffer workBuffer;
    std::array<bool, maxChannels> inputUsed {};
    std::array<bool, maxChannels> outputSummed {};

    JUCE_DECLARE_NON_COPYABLE (RoutingAudioProcessor)
};
} // namespace orva
