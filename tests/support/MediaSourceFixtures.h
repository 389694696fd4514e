#pragma once
// Loaded tracks for tests: a MediaSource over a reader chain of audio held in memory, or
// over a file through the registry, the way a deck loads it.
#include <juce_audio_formats/juce_audio_formats.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"

namespace decktest
{
/** A reader of float audio held in memory (a copy); reads outside the track are silent. */
class BufferReader : public juce::AudioFormatReader
{
public:
    BufferReader (const juce::AudioBuffer<float>& audio, double sampleRate);
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    juce::AudioBuffer<float> audio;
};

/** The chain a deck plays (extended over asynchronous reader) over any reader (owned). */
orva::ExtendedAudioFormatReader* makeChain (juce::AudioFormatReader* reader);

/** A loaded track of the audio, at the rate, for the medium given. */
orva::MediaSource* makeMediaSource (const juce::AudioBuffer<float>& audio, double sampleRate,
                                    const orva::MediaReference& media = orva::MediaReference());

/** A loaded track of a file the collection holds, through MediaFormatManager::createSourceFor;
    null (with a test failure) when the registry refuses it. */
orva::MediaSource* loadMedia (const orva::MediaReference& media);

/** A loaded track of a file outside the collection (no medium, so no peak file), through
    the registry's deck chain; null (with a test failure) when the registry refuses it. */
orva::MediaSource* loadFile (const juce::File& file);

/** A stereo 32-bit float WAV whose sample i encodes i (rampValue), for loads from disk. */
bool writeRampWav (const juce::File& file, int numSamples, double sampleRate);
} // namespace decktest
