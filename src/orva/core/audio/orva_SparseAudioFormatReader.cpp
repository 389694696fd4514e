/*
 * Serves float reads of a track from whole decoded chunks. Both read entry points reduce their
 * destinations to a list of float channels and meet in readFloats, which zeroes what lies before
 * the track, copies chunk by chunk and zeroes what is left at the end. A chunk that is not held is
 * decoded by fillChunk on the calling thread, in the middle of the read.
 */
#include "orva/core/audio/orva_SparseAudioFormatReader.h"

namespace orva
{
SparseAudioFormatReader::SparseAudioFormatReader (juce::AudioFormatReader* sourceReader, bool shouldOwnSource)
    : AudioFormatReaderDecorator<juce::AudioFormatReader> (sourceReader, shouldOwnSource),
      sparseBuffer ((int) sourceReader->numChannels, sourceReader->lengthInSamples, chunkSize, maxChunks)
{
    // Tells callers that the int destinations of readSamples receive float bit patterns, not
    // integers.
    usesFloatingPointData = true;
}

SparseAudioFormatReader::~SparseAudioFormatReader() = default;

bool SparseAudioFormatReader::read (float* const* destinationList, juce::int64 start, int count)
{
    int numDest = 0;
    while (numDest < FloatReadDestinations::maxChannels && destinationList[numDest] != nullptr)
        ++numDest;

    return readFloats (destinationList, numDest, start, count);
}

bool SparseAudioFormatReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                           juce::int64 startSampleInFile, int numSamples)
{
    const FloatReadDestinations dest (destChannels, numDestChannels, startOffsetInDestBuffer);
    return readFloats (dest.channels, dest.numChannels, startSampleInFile, numSamples);
}

bool SparseAudioFormatReader::readFloats (float* const* dest, int numDest, juce::int64 start, int count)
{
    int offset = 0;

    if (start < 0 && count > 0)
    {
        // With start -100 and count 300, the first 100 samples are zeroed and 200 are read from
        // position 0 to offset 100.
        const int pad = (int) juce::jmin ((juce::int64) count, -start);
        clearFloatChannels (dest, numDest, 0, pad);
        start = 0;
        count -= pad;
        offset = pad;
    }

    const int channelsBoth = juce::jmin (numDest, sparseBuffer.getNumChannels());

    while (start < lengthInSamples && count > 0)
    {
        const auto index = start / chunkSize;
        const auto chunkStart = start - start % chunkSize;

        auto& chunk = sparseBuffer.use (index, [this] (juce::AudioSampleBuffer& b, juce::int64 s) { fillChunk (b, s); });

        // Stops at the chunk's end: 200 samples from 32700 are copied as 68 from the first chunk
        // and 132 from the second.
        const int n = (int) juce::jmin ((juce::int64) count, chunkStart + chunkSize - start);
        const int from = (int) (start - chunkStart);

        for (int c = 0; c < channelsBoth; ++c)
            if (dest[c] != nullptr)
                juce::FloatVectorOperations::copy (dest[c] + offset, chunk.getReadPointer (c, from), n);

        start += n;
        offset += n;
        count -= n;
    }

    // Reached with count 0 unless the request runs beyond the track's last chunk.
    clearFloatChannels (dest, numDest, offset, count);
    return true;
}

void SparseAudioFormatReader::fillChunk (juce::AudioSampleBuffer& buffer, juce::int64 chunkStart)
{
    // The buffer still holds the chunk it served before. Cleared first, so whatever a
    // failing decoder leaves unwritten is silence, not that chunk's samples at full
    // level in the wrong place; what it did deliver is kept.
    buffer.clear();
    source->read (&buffer, 0, buffer.getNumSamples(), chunkStart, true, true);
}
} // namespace orva
