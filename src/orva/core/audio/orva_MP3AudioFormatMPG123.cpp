/*
 * Plugs MP3 decoding into JUCE's format interface: it builds a reader, judges by its sample rate
 * whether the stream opened, and settles who owns the stream when it did not.
 */
#include "orva/core/audio/orva_MP3AudioFormatMPG123.h"

#include <memory>

#include "orva/core/audio/orva_Mpg123MP3Reader.h"

namespace orva
{
MP3AudioFormatMPG123::MP3AudioFormatMPG123()
    : juce::AudioFormat (Mpg123MP3Reader::formatName, juce::StringArray (".mp3"))
{
}

MP3AudioFormatMPG123::~MP3AudioFormatMPG123() = default;

juce::Array<int> MP3AudioFormatMPG123::getPossibleSampleRates() { return { 22050, 32000, 44100, 48000 }; }

juce::Array<int> MP3AudioFormatMPG123::getPossibleBitDepths() { return { 16 }; }

juce::AudioFormatReader* MP3AudioFormatMPG123::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return nullptr;

    auto reader = std::make_unique<Mpg123MP3Reader> (stream);

    if (reader->sampleRate != 0)
        return reader.release();

    // The reader took the stream over when constructed and would delete it on the way out of this
    // function, so it is detached first.
    if (! deleteStreamIfOpeningFails)
        reader->releaseStream();

    return nullptr;
}

juce::AudioFormatWriter* MP3AudioFormatMPG123::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                                const juce::StringPairArray&, int)
{
    return nullptr;
}
} // namespace orva
