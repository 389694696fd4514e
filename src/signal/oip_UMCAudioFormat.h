#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace oip
{
/** The decks' AAC/M4A format ("UMC file"): forward-only readers, never writes. */
class UMCAudioFormat : public juce::AudioFormat
{
public:
    UMCAudioFormat();
    ~UMCAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    /** A UMCReader, or an InterleavedUMCReader when interleaved; null when the stream
        cannot be opened (the stream is then deleted only if deleteStreamIfOpeningFails). */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails, bool interleaved);

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    using juce::AudioFormat::createWriterFor;
};

/** The previewer's AAC/M4A format ("Seekable UMC file"): readers that reposition. */
class SeekableUMCAudioFormat : public juce::AudioFormat
{
public:
    SeekableUMCAudioFormat();
    ~SeekableUMCAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    using juce::AudioFormat::createWriterFor;
};

/** New formats, owned by the caller (the format manager). */
juce::AudioFormat* createUMCAudioFormat();
juce::AudioFormat* createSeekableUMCAudioFormat();

/** True for a SeekableUMCAudioFormat only. */
bool isSeekableUMCAudioFormat (juce::AudioFormat* format);

/** The three-argument createReaderFor of a UMCAudioFormat; for any other format (or
    none) the stream is deleted when deleteStreamIfOpeningFails and null is returned. */
juce::AudioFormatReader* createReaderFor (juce::AudioFormat* format, juce::InputStream* stream,
                                          bool deleteStreamIfOpeningFails, bool interleaved);
} // namespace oip
