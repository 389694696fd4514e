/*
 * Hands each read to the asynchronous reader with its arguments unchanged and returns that
 * reader's result; the true given to the decorator base goes with the rule that deleting this
 * reader deletes the chain below it.
 */
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"

namespace orva
{
ExtendedAudioFormatReader::ExtendedAudioFormatReader (AsynchronousAudioFormatReader* sourceReader)
    : AudioFormatReaderDecorator<AsynchronousAudioFormatReader> (sourceReader, true)
{
}

ExtendedAudioFormatReader::~ExtendedAudioFormatReader() = default;

bool ExtendedAudioFormatReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                             juce::int64 startSampleInFile, int numSamples)
{
    return source->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
}
} // namespace orva
