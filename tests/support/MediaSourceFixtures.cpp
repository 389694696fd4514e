/*
 * Builds playable tracks along two routes that both end in an orva::MediaSource. Audio in memory
 * is copied into a BufferReader and wrapped by makeChain; files go through the MediaFormatManager
 * singleton, which returns either a finished source or a chain that is wrapped here. Load errors
 * become test failures at the point of loading.
 */
#include "support/MediaSourceFixtures.h"

#include <gtest/gtest.h>

#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "support/DeckSourceFixtures.h"
#include "support/EncodedAudioFixtures.h"

namespace decktest
{
BufferReader::BufferReader (const juce::AudioBuffer<float>& source, double rate)
    : juce::AudioFormatReader (nullptr, "In-memory track"), audio (source)
{
    sampleRate = rate;
    bitsPerSample = 32;
    lengthInSamples = audio.getNumSamples();
    numChannels = (unsigned int) audio.getNumChannels();
    // With this flag set, JUCE treats the int channel pointers passed to readSamples as float
    // storage, so it must stay in step with the cast there.
    usesFloatingPointData = true;
}

bool BufferReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                juce::int64 startSampleInFile, int numSamples)
{
    for (int c = 0; c < numDestChannels; ++c)
    {
        if (destChannels[c] == nullptr)
            continue;

        auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto p = startSampleInFile + i;
            // The bounds are tested on the 64-bit position before it is narrowed to int. With 100
            // samples, a read of 4 from 98 gives samples 98 and 99, then two zeros.
            dest[i] = c < audio.getNumChannels() && p >= 0 && p < audio.getNumSamples() ? audio.getSample (c, (int) p) : 0.0f;
        }
    }
    return true;
}

orva::ExtendedAudioFormatReader* makeChain (juce::AudioFormatReader* reader)
{
    orva::SharedAsynchronousAudioFormatReaderThread::getInstance();
    return new orva::ExtendedAudioFormatReader (new orva::AsynchronousAudioFormatReader (reader, true));
}

orva::MediaSource* makeMediaSource (const juce::AudioBuffer<float>& audio, double sampleRate, const orva::MediaReference& media)
{
    return new orva::MediaSource (media, makeChain (new BufferReader (audio, sampleRate)));
}

orva::MediaSource* loadMedia (const orva::MediaReference& media)
{
    auto* registry = orva::MediaFormatManager::getInstance();
    // EXPECT and not ASSERT, which only works in functions returning void; the null test below
    // does the stopping.
    EXPECT_NE (registry, nullptr);
    if (registry == nullptr)
        return nullptr;

    auto error = orva::MediaFormatManager::noError;
    auto* source = registry->createSourceFor (media, error, false);
    EXPECT_EQ (error, orva::MediaFormatManager::noError) << media.getLocation();
    return source;
}

orva::MediaSource* loadFile (const juce::File& file)
{
    auto* registry = orva::MediaFormatManager::getInstance();
    EXPECT_NE (registry, nullptr);
    if (registry == nullptr)
        return nullptr;

    auto error = orva::MediaFormatManager::noError;
    auto* chain = registry->createChainFor (file, error, false);
    EXPECT_EQ (error, orva::MediaFormatManager::noError) << file.getFullPathName();
    return chain != nullptr ? new orva::MediaSource (orva::MediaReference(), chain) : nullptr;
}

bool writeRampWav (const juce::File& file, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
            audio.setSample (c, i, rampValue (i, c));
    // 16 bits could tell at most 65536 positions apart, so the ramp is stored with 32.
    return fixtures::writeWav (file, audio, sampleRate, 32);
}
} // namespace decktest
