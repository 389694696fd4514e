/*
 * Registers .aac and .m4a as readable formats and creates the readers for them. Both format
 * classes wrap the stream in a reader and pass it to acceptOrDiscard(), which settles success and
 * stream ownership in one place. The difference lies in the reader: UMCAudioFormat offers a plain
 * or an interleaved one, SeekableUMCAudioFormat a seekable one. Writing is not supported, so
 * createWriterFor() returns null.
 */
#include "signal/oip_UMCAudioFormat.h"

#include "signal/oip_UMCReader.h"

namespace oip
{
namespace
{
const juce::StringArray umcExtensions { ".aac", ".m4a" };

juce::Array<int> umcSampleRates() { return { 22050, 32000, 44100, 48000 }; }

/** Hands back a reader that opened, or disposes of one that did not. */
juce::AudioFormatReader* acceptOrDiscard (std::unique_ptr<juce::AudioFormatReader> reader, bool deleteStreamIfOpeningFails)
{
    // The readers report failure through their sample rate, which must be above 0 once a file has
    // opened.
    if (reader->sampleRate > 0)
        return reader.release();

    // A juce::AudioFormatReader deletes its input when destroyed, which happens as this function
    // returns. Clearing the pointer first is what leaves the stream to the caller.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr; // the caller keeps its stream

    return nullptr;
}
} // namespace

UMCAudioFormat::UMCAudioFormat() : juce::AudioFormat ("UMC file", umcExtensions) {}
UMCAudioFormat::~UMCAudioFormat() = default;

juce::Array<int> UMCAudioFormat::getPossibleSampleRates() { return umcSampleRates(); }
juce::Array<int> UMCAudioFormat::getPossibleBitDepths() { return { 16 }; }

juce::AudioFormatReader* UMCAudioFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    // The standard JUCE entry point has no interleaving argument, so it yields the plain
    // UMCReader.
    return createReaderFor (stream, deleteStreamIfOpeningFails, false);
}

juce::AudioFormatReader* UMCAudioFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails,
                                                          bool interleaved)
{
    // Checked up front, so no reader is constructed around a null stream.
    if (stream == nullptr)
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader;

    if (interleaved)
        reader = std::make_unique<InterleavedUMCReader> (stream);
    else
        reader = std::make_unique<UMCReader> (stream);

    return acceptOrDiscard (std::move (reader), deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* UMCAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                          const juce::StringPairArray&, int)
{
    return nullptr;
}

//==============================================================================
SeekableUMCAudioFormat::SeekableUMCAudioFormat() : juce::AudioFormat ("Seekable UMC file", umcExtensions) {}
SeekableUMCAudioFormat::~SeekableUMCAudioFormat() = default;

juce::Array<int> SeekableUMCAudioFormat::getPossibleSampleRates() { return umcSampleRates(); }
juce::Array<int> SeekableUMCAudioFormat::getPossibleBitDepths() { return { 16 }; }

juce::AudioFormatReader* SeekableUMCAudioFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return nullptr;

    return acceptOrDiscard (std::make_unique<SeekableUMCReader> (stream), deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* SeekableUMCAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                                  const juce::StringPairArray&, int)
{
    return nullptr;
}

//==============================================================================
juce::AudioFormat* createUMCAudioFormat() { return new UMCAudioFormat(); }
// The caller owns the returned format, as it does the one from createUMCAudioFormat().
juce::AudioFormat* createSeekableUMCAudioFormat() { return new SeekableUMCAudioFormat(); }

bool isSeekableUMCAudioFormat (juce::AudioFormat* format)
{
    // A null format gives false.
    return dynamic_cast<SeekableUMCAudioFormat*> (format) != nullptr;
}

// Reaches the interleaved option through a base pointer. Any format that is not a UMCAudioFormat,
// the seekable one and null included, yields null.
juce::AudioFormatReader* createReaderFor (juce::AudioFormat* format, juce::InputStream* stream,
                                          bool deleteStreamIfOpeningFails, bool interleaved)
{
    if (auto* umc = dynamic_cast<UMCAudioFormat*> (format))
        return umc->createReaderFor (stream, deleteStreamIfOpeningFails, interleaved);

    // Keeps the ownership promise on this path too: with the flag set, the caller has given the
    // stream away even though no reader was tried.
    if (deleteStreamIfOpeningFails)
        delete stream;

    return nullptr;
}
} // namespace oip
