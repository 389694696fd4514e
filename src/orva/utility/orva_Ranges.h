#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace orva
{
/** A window in samples. */
struct SampleRange
{
    SampleRange() = default;
    SampleRange (std::int64_t startSample, std::int64_t numSamples) : start (startSample), length (numSamples) {}

    /** The whole of a reader: (0, its length). */
    explicit SampleRange (const juce::AudioFormatReader& reader);
    /** The part of a buffer a source is asked to fill. */
    explicit SampleRange (const juce::AudioSourceChannelInfo& info);
    /** The whole of a buffer: (0, its sample count). */
    explicit SampleRange (const juce::AudioSampleBuffer& buffer);

    bool operator== (const SampleRange&) const = default;

    std::int64_t start = 0;
    std::int64_t length = 0;
};

/** A window of whole numbers: a start and a length. */
struct IntRange
{
    constexpr IntRange() = default;
    constexpr IntRange (int startValue, int numValues) : start (startValue), length (numValues) {}

    bool operator== (const IntRange&) const = default;

    int start = 0;
    int length = 0;
};

/** A window in whole pixels. */
struct PixelRange
{
    PixelRange() = default;
    PixelRange (int startPixel, int numPixels) : start (startPixel), length (numPixels) {}

    /** The rectangle's y and height when vertical, else its x and width. */
    PixelRange (const juce::Rectangle<int>& area, bool vertical);

    bool operator== (const PixelRange&) const = default;

    int start = 0;
    int length = 0;
};

/** A window in fractional pixels. */
struct SubPixelRange
{
    SubPixelRange() = default;
    SubPixelRange (float startPixel, float numPixels) : start (startPixel), length (numPixels) {}
    explicit SubPixelRange (const PixelRange& pixels);

    /** The rectangle's y and height when vertical, else its x and width. */
    SubPixelRange (const juce::Rectangle<int>& area, bool vertical);

    bool operator== (const SubPixelRange&) const = default;

    float start = 0.0f;
    float length = 0.0f;
};

/** A window in milliseconds, and the conversions of times inside it to pixels and
    samples of another window covering the same span.

    Every conversion takes the fraction r = (t - start) / length in single precision
    (the difference and the length each rounded to float), so all views place a time
    on the same pixel; pixel and sample positions round halves to even. Both ranges
    of a conversion must be non-empty.
*/
struct TimeRange
{
    constexpr TimeRange() = default;
    constexpr TimeRange (double startMs, double lengthMs) : start (startMs), length (lengthMs) {}

    bool operator== (const TimeRange&) const = default;

    int toPixelPosition (const PixelRange& pixels, double timeMs) const;
    float toSubPixelPosition (const PixelRange& pixels, double timeMs) const;
    double fromPixelPosition (const PixelRange& pixels, int x) const;

    /** The sample position of a time, as a full 64-bit value. */
    std::int64_t toSamplePosition (const SampleRange& samples, double timeMs) const;

    double start = 0.0;
    double length = 0.0;
};

/** Rounds to the nearest integer, halves to the even neighbour, whatever the
    floating-point rounding mode. */
double roundHalfToEven (double x) noexcept;
} // namespace orva
