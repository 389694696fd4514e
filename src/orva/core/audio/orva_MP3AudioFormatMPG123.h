#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace orva
{
/** The read-only MP3 format of the registry, decoding with libmpg123. */
class MP3AudioFormatMPG123 : public juce::AudioFormat
{
public:
    MP3AudioFormatMPG123();
    ~MP3AudioFormatMPG123() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** A reader when libmpg123 makes sense of the stream, else null; with
        deleteStreamIfOpeningFails false the stream then survives for the caller. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    /** Always null: the format cannot write. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    using juce::AudioFormat::createWriterFor;

private:
    JUCE_DECLARE_NON_COPYABLE (MP3AudioFormatMPG123)
};
} // namespace orva
