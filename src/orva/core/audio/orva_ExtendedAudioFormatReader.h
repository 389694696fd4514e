#pragma once

#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"
#include "orva/core/audio/orva_AudioFormatReaderDecorator.h"

namespace orva
{
/** The top of every track's reader chain: what a loaded track plays from. Reads go to
    the asynchronous reader below, which also takes the track's background requests.
    Deleting it deletes the whole chain. */
class ExtendedAudioFormatReader : public AudioFormatReaderDecorator<AsynchronousAudioFormatReader>
{
public:
    explicit ExtendedAudioFormatReader (AsynchronousAudioFormatReader* source);
    ~ExtendedAudioFormatReader() override;

    /** The asynchronous reader's synchronous read, with its result. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    AsynchronousAudioFormatReader* getAsynchronousReader() const noexcept { return source; }

private:
    JUCE_DECLARE_NON_COPYABLE (ExtendedAudioFormatReader)
};

/** A chain over a sparse reader, for formats that seek cheaply. */
class ExtendedStreamedAudioFormatReader : public ExtendedAudioFormatReader
{
public:
    using ExtendedAudioFormatReader::ExtendedAudioFormatReader;
};

/** A chain over the in-memory copy of a whole track. */
class ExtendedCachedAudioFormatReader : public ExtendedAudioFormatReader
{
public:
    using ExtendedAudioFormatReader::ExtendedAudioFormatReader;
};
} // namespace orva
