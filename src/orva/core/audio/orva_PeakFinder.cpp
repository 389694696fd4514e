/*
 * Measures where a curve's hump lies, finer than one step, by cutting it partway down and
 * weighting the positions above the cut by their values. detectPeak stores the window's bounds,
 * which both walks rely on, then finds the maximum, the ground on either side, the cut level and
 * its two crossings. A rejected curve gives 0.
 */
#include "orva/core/audio/orva_PeakFinder.h"

namespace orva
{
double PeakFinder::detectPeak (const float* data, int first, int end)
{
    if (data == nullptr || first < 0 || end - first < 1)
        return 0.0;

    minPos = first;
    maxPos = end;

    int peakPos = first;
    float peakLevel = data[first];

    for (int i = first + 1; i < end; ++i)
    {
        if (data[i] > peakLevel)
        {
            peakLevel = data[i];
            peakPos = i;
        }
    }

    const int groundLeft = findGround (data, peakPos, -1);
    const int groundRight = findGround (data, peakPos, 1);
    // The higher ground counts, so the hump must stand clear on both sides. A maximum on the
    // window's edge allows no walk: its ground is the peak itself, and the ratio of 1 fails the
    // 1.3 test.
    const float groundLevel = data[groundLeft] > data[groundRight] ? data[groundLeft] : data[groundRight];

    if (groundLevel < 1e-6f)
        return 0.0;
    if (peakLevel / groundLevel < 1.3f)
        return 0.0;

    // Peak 1.0 over ground 0.5 cuts at 0.85.
    const float cutLevel = 0.7f * peakLevel + 0.3f * groundLevel;

    const int crossLeft = findCrossingLevel (data, cutLevel, peakPos, -1);
    const int crossRight = findCrossingLevel (data, cutLevel, peakPos, 1);

    if (crossLeft < 0 || crossRight < 0)
        return 0.0;

    return calcMassCenter (data, crossLeft, crossRight);
}

int PeakFinder::findGround (const float* data, int peakPos, int direction) const
{
    float reference = data[peakPos];
    int lowPos = peakPos;
    int climb = 0;
    int pos = peakPos;

    while (pos > minPos && pos < maxPos - 1)
    {
        const float previous = data[pos];
        pos += direction;
        const float value = data[pos];

        if (value - previous <= 0.0f)
        {
            if (climb > 0)
                --climb;

            if (value < reference)
            {
                reference = value;
                lowPos = pos;
            }
        }
        else
        {
            // Level or falling steps take back one climb each, so small ripples are crossed and a
            // sixth net rise ends the walk.
            if (++climb > 5)
                break;
        }
    }

    return lowPos;
}

int PeakFinder::findCrossingLevel (const float* data, float level, int peakPos, int direction) const
{
    int pos = peakPos;

    while (pos >= minPos && pos < maxPos)
    {
        const int neighbour = pos + direction;

        // The hump's ground lies inside the window and below the cut level, so the walk
        // meets a crossing before the window's edge; the bound only keeps every read
        // inside the window.
        if (neighbour < minPos || neighbour >= maxPos)
            break;

        if (data[neighbour] < level)
            return pos;

        pos = neighbour;
    }

    return -1;
}

// Both ends count. Values 0.9, 1.0 and 0.95 at 10, 11 and 12 give 31.4 / 2.85, about 11.02.
double PeakFinder::calcMassCenter (const float* data, int first, int last) const
{
    float sum = 0.0f;
    float weightedSum = 0.0f;

    for (int i = first; i <= last; ++i)
    {
        sum += data[i];
        weightedSum += static_cast<float> (i) * data[i];
    }

    if (sum < 1e-6f)
        return 0.0;

    return weightedSum / sum;
}
} // namespace orva
