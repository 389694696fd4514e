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

/** The float channels that readSamples' destinations stand for in a stage delivering
    floats, each moved to the offset the read starts at; a null destination stays null,
    channels past maxChannels are left alone. Audio thread: nothing is allocated. */
struct FloatReadDestinations
{
    static constexpr int maxChannels = 32;

    FloatReadDestinations (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer) noexcept
        : numChannels (juce::jlimit (0, maxChannels, numDestChannels))
    {
        for (int c = 0; c < numChannels; ++c)
            if (destChannels[c] != nullptr)
                channels[c] = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;
    }

    float* channels[maxChannels] {};
    const int numChannels;
};

/** Zeros count samples from offset in every non-null channel; nothing for count <= 0.
    Audio thread. */
inline void clearFloatChannels (float* const* dest, int numDest, int offset, int count) noexcept
{
    if (count <= 0)
        return;

    for (int c = 0; c < numDest; ++c)
        if (dest[c] != nullptr)
            juce::FloatVectorOperations::clear (dest[c] + offset, count);
}
} // namespace orva
