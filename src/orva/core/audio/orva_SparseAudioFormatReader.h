#pragma once

#include "orva/core/audio/orva_AudioFormatReaderDecorator.h"
#include "orva/core/audio/orva_SparseAudioBuffer.h"

namespace orva
{
/** The bottom stage of a streamed reader chain: the decoder's reader seen through the
    most recently used chunks of the track, decoded whole on first use.

    The track is cut into chunks of chunkSize samples; a read decodes the chunks it
    touches that are not held, evicting the least recently used when maxChunks are
    held. Deck playback, scratching, analysis and waveform reads of one track thus ask
    the decoder for whole chunks, seldom twice. Delivers 32-bit floats. No lock of its
    own: the asynchronous reader above serialises every read.
*/
class SparseAudioFormatReader : public AudioFormatReaderDecorator<juce::AudioFormatReader>
{
public:
    static constexpr int chunkSize = 32768;
    static constexpr int maxChunks = 64;

    SparseAudioFormatReader (juce::AudioFormatReader* source, bool ownsSource);
    ~SparseAudioFormatReader() override;

    /** Reads count samples from start into a null-terminated list of float channels;
        samples before 0 or past the end are zeros. Always true: what the decoder fails
        to deliver for a chunk is held as silence. */
    bool read (float* const* destinationList, juce::int64 start, int count);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    using juce::AudioFormatReader::read;

    const SparseAudioBuffer<juce::AudioSampleBuffer>& getSparseBuffer() const noexcept { return sparseBuffer; }

private:
    bool readFloats (float* const* dest, int numDest, juce::int64 start, int count);
    void fillChunk (juce::AudioSampleBuffer& buffer, juce::int64 chunkStart);

    SparseAudioBuffer<juce::AudioSampleBuffer> sparseBuffer;

    JUCE_DECLARE_NON_COPYABLE (SparseAudioFormatReader)
};
} // namespace orva
