#pragma once

#include "orva/core/audio/orva_EnvFollowerRms.h"
#include "orva/core/audio/orva_PeakBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace orva
{
/** Turns band-filtered audio into a peak's two arrays: once per grain the envelope level
    (channel 0) and how much it rose since the previous grain (channel 1).

    Grain k is written at sample (k + 1) x samplesPerGrain - 1 of the stream, from the
    followers' state before that sample; the last grain is written right after the one
    before it, so the count always reaches the number of grains. Levels are scaled by 255
    and clamped to 0 .. 255: a filtered full-scale signal can exceed 1.
*/
class InterpolatePoint
{
public:
    InterpolatePoint() = default;

    /** false (keeping only the target pointer) when target is null. Otherwise zeroes the
        target, sets the followers to 1 ms attack and 250 ms release at sampleRate and
        starts counting grains from 0. */
    bool init (int numGrains, double sampleRate, PeakBuffer* target, int samplesPerGrain);

    /** The block entry: the very first block seeds the levels with its first samples;
        then the block's samples go through internalProcess. */
    int processBlock (const juce::AudioSourceChannelInfo& block);

    /** Processes the first numSamples samples of buffer; 0 when numSamples <= 0. */
    int internalProcess (const juce::AudioSampleBuffer& buffer, int numSamples);

    int getBuffSize() const noexcept { return target != nullptr ? target->getNumSamples() : 0; }

    /** Grains written so far; safe to read on another thread, whose reads of the arrays
        up to this count then see the written values. */
    int getCount() const noexcept { return count.load (std::memory_order_acquire); }

    /** Quantises a level scaled to 0 .. 255 into a byte: truncated, clamped, 0 for NaN. */
    static unsigned char toByte (double scaled) noexcept;

private:
    int process (const float* const* channels, int numChannels, int numSamples);
    void writeGrain (int numChannels);

    int sampleCounter = 1;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
    PeakBuffer* target = nullptr;
    std::atomic<int> count { 0 };
    int samplesPerGrain = 0;
    int numGrains = 0;
    float previousLevel = 0.0f;
    EnvFollowerRms<float> leftFollower;
    EnvFollowerRms<float> rightFollower;
    bool firstBlock = true;
};
} // namespace orva
