/*
 * Follows the envelope of one or two channels sample by sample and, once per grain, stores the
 * level and its rise as bytes. init must have accepted a target first; processBlock and
 * internalProcess then both feed process, which carries the followers, the grain counter and the
 * previous level from block to block, so blocks may be cut anywhere. count is published after the
 * bytes it covers, which lets another thread read the finished grains while later ones are
 * written.
 */
#include "orva/core/audio/orva_InterpolatePoint.h"

#include <cmath>

namespace orva
{
bool InterpolatePoint::init (int grains, double sampleRate, PeakBuffer* newTarget, int grainSamples)
{
    target = newTarget;
    if (target == nullptr)
        return false;

    numGrains = grains;
    samplesPerGrain = grainSamples > 0 ? grainSamples : 1;
    target->clear();
    count.store (0, std::memory_order_release);

    for (auto* follower : { &leftFollower, &rightFollower })
    {
        follower->sampleFrequency = sampleRate;
        follower->do_set_sample_freq();
        follower->attackTime = 0.001;
        follower->do_set_attack_time();
        follower->releaseTime = 0.25;
        follower->do_set_release_time();
    }

    leftLevel = 0.0f;
    rightLevel = 0.0f;
    // Starting at 1 puts a grain on its last sample: with 4 samples per grain the counter reads 1,
    // 2, 3, 0 over samples 0 to 3, and grain 0 is written at sample 3. For 1 sample per grain the
    // start must be 0, as a counter of 1 would step past the wrap test and never return to 0.
    sampleCounter = 1 % samplesPerGrain;
    leftFollower.value = 0.0f;
    rightFollower.value = 0.0f;
    previousLevel = 0.0f;
    return true;
}

int InterpolatePoint::processBlock (const juce::AudioSourceChannelInfo& block)
{
    if (block.buffer == nullptr)
        return 0;

    const auto& buffer = *block.buffer;
    const int numChannels = buffer.getNumChannels();

    if (firstBlock && numChannels > 0 && block.numSamples > 0)
    {
        // Both are seeded: the follower continues from its value, while writeGrain reads the
        // level, which a grain due on the very first sample needs before any follower has run.
        leftLevel = leftFollower.value = buffer.getSample (0, block.startSample);
        rightLevel = rightFollower.value = numChannels == 2 ? buffer.getSample (1, block.startSample) : 0.0f;
        sampleCounter = 1 % (samplesPerGrain > 0 ? samplesPerGrain : 1);
        firstBlock = false;
    }

    const float* channels[2] = { numChannels > 0 ? buffer.getReadPointer (0, block.startSample) : nullptr,
                                 numChannels > 1 ? buffer.getReadPointer (1, block.startSample) : nullptr };
    return process (channels, numChannels, block.numSamples);
}

// Reads from the buffer's first sample and does not seed the levels as processBlock does.
int InterpolatePoint::internalProcess (const juce::AudioSampleBuffer& buffer, int numSamples)
{
    const int numChannels = buffer.getNumChannels();
    const float* channels[2] = { numChannels > 0 ? buffer.getReadPointer (0) : nullptr,
                                 numChannels > 1 ? buffer.getReadPointer (1) : nullptr };
    return process (channels, numChannels, numSamples);
}

unsigned char InterpolatePoint::toByte (double scaled) noexcept
{
    if (! (scaled > 0.0)) // NaN too
        return 0;
    // Clamped before the cast, because converting a value that does not fit into the byte is
    // undefined. Fractions are dropped: 254.9 becomes 254.
    if (scaled >= 255.0)
        return 255;
    return static_cast<unsigned char> (scaled);
}

void InterpolatePoint::writeGrain (int numChannels)
{
    const float level = numChannels > 1 ? (leftLevel + rightLevel) * 0.5f : leftLevel;
    // From a level of 0.2 to 0.5 the rise is 0.3 * 255, stored as 76. A fall is stored as 0 but
    // still becomes the previous level, so the next rise is measured from the lower point.
    float rise = level - previousLevel;
    rise = rise >= 0.0f ? rise * 255.0f : 0.0f;
    previousLevel = level;

    const int index = count.load (std::memory_order_relaxed);
    target->getWritePointer (0)[index] = toByte (level * 255.0f);
    target->getWritePointer (1)[index] = toByte (rise);
    // Must come after both bytes: the release store makes them visible to a thread that reads the
    // new count through getCount.
    count.store (index + 1, std::memory_order_release);
}

int InterpolatePoint::process (const float* const* channels, int numChannels, int numSamples)
{
    if (numSamples <= 0 || target == nullptr || numChannels < 1)
        return 0;

    // The arrays may be shorter than the grain count says; never write past them.
    const int grains = numGrains < target->getNumSamples() ? numGrains : target->getNumSamples();
    const float* left = channels[0];
    const float* right = channels[1];
    int written = count.load (std::memory_order_relaxed);

    // sampleCounter holds the count of samples seen modulo the grain, which is all the
    // grain test needs and never overflows on long tracks.
    for (int i = 0; i < numSamples; ++i)
    {
        // With 3 grains of 4 samples, grains 0 and 1 are written at samples 3 and 7 and the last
        // one at sample 8. Once written equals grains, neither test holds and only the followers
        // go on.
        if ((written < grains && sampleCounter == 0) || written == grains - 1)
        {
            writeGrain (numChannels);
            ++written;
        }

        leftLevel = leftFollower.process (left[i]);
        if (numChannels >= 2)
            rightLevel = rightFollower.process (right[i]);

        if (++sampleCounter == samplesPerGrain)
            sampleCounter = 0;
    }

    // The samples consumed, not the grains written.
    return numSamples;
}
} // namespace orva
