#pragma once

namespace orva
{
/** Locates the single hump of a correlation curve inside a window of lags, to a
    fraction of a lag. */
class PeakFinder
{
public:
    PeakFinder() = default;

    /** The centre of mass of the highest hump in [first, end), or 0 when there is no
        clear hump: its maximum sits on the window's edge, its ground is below 1e-6, it
        stands less than 1.3 times above its ground, or its sides never fall below the
        cut level. Reads only data[first] .. data[end - 1]. */
    double detectPeak (const float* data, int first, int end);

private:
    /** The lowest point reached walking from peakPos in direction (-1 or +1) before the
        curve climbs for more than five steps in a row. */
    int findGround (const float* data, int peakPos, int direction) const;
    /** The last position, walking from peakPos in direction, whose neighbour further on
        is below level; -1 when the window ends first. */
    int findCrossingLevel (const float* data, float level, int peakPos, int direction) const;
    double calcMassCenter (const float* data, int first, int last) const;

    int minPos = 0;
    int maxPos = 0;
};
} // namespace orva
