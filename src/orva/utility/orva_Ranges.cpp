/*
 * Maps times to pixel or sample positions and back by linear interpolation. Forward conversions
 * take the time's fraction of the range from fractionOf and scale it to the target length;
 * fromPixelPosition runs the other way. Nothing is clamped, so a time outside the range lands
 * outside the target.
 */
#include "orva/utility/orva_Ranges.h"

#include <cmath>

namespace orva
{
double roundHalfToEven (double x) noexcept
{
    const auto below = std::floor (x);
    const auto fraction = x - below;

    if (fraction > 0.5)
        return below + 1.0;

    if (fraction < 0.5)
        return below;

    // Exactly halfway, the even neighbour wins: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is
    // -3, fmod yields -1, and the result is -2.
    return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
}

SampleRange::SampleRange (const juce::AudioFormatReader& reader)
    : start (0), length (reader.lengthInSamples)
{
}

SampleRange::SampleRange (const juce::AudioSourceChannelInfo& info)
    : start (info.startSample), length (info.numSamples)
{
}

SampleRange::SampleRange (const juce::AudioSampleBuffer& buffer)
    : start (0), length (buffer.getNumSamples())
{
}

PixelRange::PixelRange (const juce::Rectangle<int>& area, bool vertical)
    : start (vertical ? area.getY() : area.getX()),
      length (vertical ? area.getHeight() : area.getWidth())
{
}

SubPixelRange::SubPixelRange (const PixelRange& pixels)
    : start (static_cast<float> (pixels.start)), length (static_cast<float> (pixels.length))
{
}

SubPixelRange::SubPixelRange (const juce::Rectangle<int>& area, bool vertical)
    : SubPixelRange (PixelRange (area, vertical))
{
}

namespace
{
// The position of t in the range as a fraction, with the difference and the length
// each rounded to float before the division.
float fractionOf (const TimeRange& range, double timeMs) noexcept
{
    const auto difference = static_cast<float> (timeMs - range.start);
    // The span must not be zero, since it is the divisor; jassert checks this in debug builds
    // only.
    const auto span = static_cast<float> ((range.start + range.length) - range.start);
    jassert (span != 0.0f);
    return difference / span;
}
} // namespace

int TimeRange::toPixelPosition (const PixelRange& pixels, double timeMs) const
{
    // With a range of 1000 to 5000 ms and 200 pixels from 10, 2000 ms is fraction 0.25, offset 50,
    // position 60. Only the offset is rounded, so moving the pixel start shifts results evenly.
    const double product = static_cast<double> (fractionOf (*this, timeMs)) * pixels.length;
    return pixels.start + static_cast<int> (roundHalfToEven (product));
}

float TimeRange::toSubPixelPosition (const PixelRange& pixels, double timeMs) const
{
    return static_cast<float> (pixels.start) + fractionOf (*this, timeMs) * static_cast<float> (pixels.length);
}

double TimeRange::fromPixelPosition (const PixelRange& pixels, int x) const
{
    jassert (pixels.length != 0);
    const auto fraction = static_cast<float> (x - pixels.start) / static_cast<float> (pixels.length);
    return start + static_cast<double> (fraction) * length;
}

std::int64_t TimeRange::toSamplePosition (const SampleRange& samples, double timeMs) const
{
    const auto span = static_cast<double> ((samples.start + samples.length) - samples.start);
    // Here the start is added before rounding, so its parity decides ties: start 1 plus offset 2.5
    // is 3.5 and gives 4, where toPixelPosition would give 3.
    const double position = static_cast<double> (samples.start)
                          + static_cast<double> (fractionOf (*this, timeMs)) * span;
    return static_cast<std::int64_t> (roundHalfToEven (position));
}
} // namespace orva
