#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace orva
{
/** The drawing summary of a run of samples mixed to mono: lowest and highest sample as
    8-bit codes (128 silence, 1 is -1.0, 255 is +1.0), the sample count and the sums of
    the negative samples, the positive samples and the squares. Getters taking a scale
    (the drawing half-height) give 0 while the count is 0. */
class Waxel
{
public:
    /** round(clamp(128 + 127 v, 0, 255)), halves to even. */
    static std::uint8_t toCode (float v) noexcept;
    static float fromCode (std::uint8_t code, float scale) noexcept { return (code - 128) / 127.0f * scale; }

    /** Adds samples index .. index + count - 1. A buffer of several channels is first
        mixed down into its channel 0 over that range (the other channels are left as
        they were). Allocates nothing. */
    void addFrom (juce::AudioSampleBuffer* buffer, int index, int count, int = 0) noexcept;

    float getMinPeak (float scale) const noexcept;
    float getMaxPeak (float scale) const noexcept;
    void getPeaks (float& min, float& max, float scale) const noexcept;
    /** Divided by the whole sample count, not by the count of each sign. */
    void getAverages (float& positive, float& negative, float scale) const noexcept;
    float getNegativeAverage (float scale) const noexcept;
    float getPositiveAverage (float scale) const noexcept;
    float getRms (float scale) const noexcept;
    void getStatistics (float& min, float& max, float& negative, float& positive, float& rms,
                        float scale) const noexcept;

    /** Adds the two sums to the totals and returns the sample count. */
    int accumulateAverages (float& negativeTotal, float& positiveTotal) const noexcept;
    int accumulateRms (float& squareTotal) const noexcept;

    static float computeAverage (float sum, float count, float scale) noexcept;
    static float computeRms (float squareSum, float count, float scale) noexcept;

    void mergeWith (const Waxel& other, int = 0) noexcept;
    void reset() noexcept { *this = Waxel(); }
    void addSamples (int count, int = 0) noexcept { numSamples = static_cast<std::uint16_t> (numSamples + count); }
    int getNumSamples() const noexcept { return numSamples; }

    std::uint8_t getMinimumCode() const noexcept { return minCode; }
    std::uint8_t getMaximumCode() const noexcept { return maxCode; }
    float getNegativeSum() const noexcept { return negativeSum; }
    float getPositiveSum() const noexcept { return positiveSum; }
    float getSquareSum() const noexcept { return squareSum; }

    /** The chunk over which five or more samples are summed. */
    static constexpr int chunkSize = 512;

private:
    std::uint8_t minCode = 255;
    std::uint8_t maxCode = 0;
    std::uint16_t numSamples = 0;
    float negativeSum = 0.0f;
    float positiveSum = 0.0f;
    float squareSum = 0.0f;
};

static_assert (sizeof (Waxel) == 16, "a waxel is 16 bytes");
} // namespace orva
