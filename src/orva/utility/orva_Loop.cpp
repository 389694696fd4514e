/*
 * Keeps a loop's range consistent while its points and length are edited. setOut and setIn first
 * work out a candidate start and length, and write the range only after testing that length
 * against the minimum. The reversed flag decides which end of the range stays fixed.
 */
#include "orva/utility/orva_Loop.h"

namespace orva
{
Loop::Loop (double startMs, double lengthMs)
    : inSet (true), outSet (true), range (startMs, lengthMs < minimumLength ? minimumLength : lengthMs)
{
}

bool Loop::contains (double timeMs) const noexcept
{
    return inSet && outSet && range.start <= timeMs && timeMs <= range.start + range.length;
}

void Loop::setLength (double lengthMs) noexcept
{
    if (lengthMs < minimumLength)
        return;

    // The in point is the range's end here, so the start moves: 100 to 300 with a new length of 50
    // becomes 250 to 300.
    if (reversed)
        range.start = range.start + range.length - lengthMs;

    range.length = lengthMs;
}

void Loop::setOut (double timeMs) noexcept
{
    auto start = range.start;
    double length = 0.0;

    if (! reversed)
    {
        length = timeMs >= start ? timeMs - start : 0.0;
    }
    else
    {
        const auto end = range.start + range.length;

        if (timeMs <= end)
        {
            start = timeMs;
            length = end - timeMs;
        }
    }

    if (length < minimumLength)
        return;

    range = { start, length };
    outSet = true;
}

void Loop::setIn (double timeMs) noexcept
{
    const auto end = range.start + range.length;
    const bool inside = isValid() && range.start <= timeMs && timeMs <= end;

    auto start = range.start;
    double length = 0.0;

    if (! reversed)
    {
        if (timeMs <= end)
        {
            start = timeMs;
            length = end - timeMs;
        }
    }
    else if (timeMs >= range.start)
    {
        length = timeMs - range.start;
    }

    if (length >= minimumLength)
    {
        range = { start, length };
    }
    else if (inside)
    {
        // Forward, 100 to 200 with an in point at 195 becomes 190 to 200; reversed, one at 105
        // gives 100 to 110.
        if (! reversed)
            range.start = end - minimumLength;

        range.length = minimumLength;
    }
    else
    {
        range = { timeMs, 0.0 };
        outSet = false;
    }

    inSet = true;
}
} // namespace orva
