#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace oip
{
class UMCDecodingState;

/** Reads AAC audio (raw ADTS or in MP4) from a stream, decoded to 16 bits and delivered
    as floats. Forward only: every read must start where the previous one ended; once
    the stream has ended, reads that need decoding give zeros and false.

    A reader whose sampleRate is 0 after construction could not open its stream. The
    stream belongs to the reader (the framework base deletes it). One thread at a time.
*/
class UMCReader : public juce::AudioFormatReader
{
public:
    explicit UMCReader (juce::InputStream* stream);
    ~UMCReader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

protected:
    UMCReader (juce::InputStream* stream, const juce::String& formatName);

    std::unique_ptr<UMCDecodingState> state;

private:
    JUCE_DECLARE_NON_COPYABLE (UMCReader)
};

/** A forward-only reader that can also deliver the decoded 16-bit frames interleaved,
    as they come from the decoder. */
class InterleavedUMCReader : public UMCReader
{
public:
    explicit InterleavedUMCReader (juce::InputStream* stream);

    /** Fills numFrames interleaved frames of numChannels values from sample start, with
        the forward-only rules of UMCReader. */
    bool readInterleaved (juce::int16* destFrames, juce::int64 startSampleInFile, int numFrames);
};

/** Reads AAC audio like UMCReader, but a read may start anywhere: the reader then
    repositions the splitter and goes on forward from there. Reaching the end of the
    stream gives zeros and still true; only a failed reposition answers false.
*/
class SeekableUMCReader : public juce::AudioFormatReader
{
public:
    explicit SeekableUMCReader (juce::InputStream* stream);
    ~SeekableUMCReader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    std::unique_ptr<UMCDecodingState> state;

    JUCE_DECLARE_NON_COPYABLE (SeekableUMCReader)
};
} // namespace oip
