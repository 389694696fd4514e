#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace orva
{
/** A reader that stands for another one: it takes over the source's sample rate, bit
    depth, length, channel count and floating-point flag, and may own the source.

    The stages of a reader chain are decorators, each owning the stage below, so that
    deleting the top reader deletes the chain. Reading is left to the derived stage.
*/
template <typename SourceReader>
class AudioFormatReaderDecorator : public juce::AudioFormatReader
{
public:
    AudioFormatReaderDecorator (SourceReader* sourceReader, bool shouldOwnSource)
        : juce::AudioFormatReader (nullptr, juce::String()),
          ownsSource (shouldOwnSource),
          source (sourceReader)
    {
        jassert (source != nullptr);
        sampleRate = source->sampleRate;
        bitsPerSample = source->bitsPerSample;
        lengthInSamples = source->lengthInSamples;
        numChannels = source->numChannels;
        usesFloatingPointData = source->usesFloatingPointData;
    }

    ~AudioFormatReaderDecorator() override
    {
        if (ownsSource)
            delete source;
    }

    SourceReader* getSource() const noexcept { return source; }
    bool isOwningSource() const noexcept { return ownsSource; }

protected:
    bool ownsSource;
    SourceReader* source;

private:
    JUCE_DECLARE_NON_COPYABLE (AudioFormatReaderDecorator)
};
} // namespace orva
