#pragma once
// Tracks for the waveform tests: generated music written as WAV and encoded by the
// standard tools, the samples their decks decode, and waxels made straight from those.
#include "orva/core/audio/orva_AsynchronousReadCallback.h"
#include "orva/core/audio/waxels/orva_WaxelBuffer.h"
#include "orva/engine/player/orva_MediaSource.h"

#include "support/EncodedAudioFixtures.h"

#include <functional>
#include <memory>

namespace waxeltest
{
/** Generated music of the given length as a 16-bit WAV, or through lame (".mp3") or
    flac (".flac") by the file's extension. */
bool writeMusic (const juce::File& file, double seconds, int seed = 3);

/** Every sample of a loaded track, read through its own asynchronous reader the way
    the waveform reads it (pieces on the message thread). */
juce::AudioSampleBuffer decodeAll (orva::MediaSource& source);

/** Waxels of spw samples over [start, start + numSamples) of the decoded samples,
    samples past the track's end left out; non-finite samples count as 0. */
orva::WaxelBuffer waxelsOf (const juce::AudioSampleBuffer& decoded, int spw, long long start, int numSamples);

/** Runs the message loop until the condition holds; false after the deadline. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 60000);

/** Codes and counts equal, sums within float rounding: gtest failures otherwise. */
void expectSameWaxels (const orva::WaxelBuffer& actual, const orva::WaxelBuffer& expected);
} // namespace waxeltest
