#pragma once

#include "orva/utility/orva_Ranges.h"

namespace orva
{
/** A deck's loop: an in point, an out point and the range between them, in ms.

    On a deck that plays backwards the loop is reversed: its in point is the end of
    the range and its out point the start. A loop with both points set is never
    shorter than minimumLength: operations that would make it shorter refuse or
    clamp, each as its comment says.
*/
class Loop
{
public:
    static constexpr double minimumLength = 10.0;

    /** Nothing set, inactive, not reversed, range (0, 0). */
    static const Loop emptyLoop;

    /** The empty loop. */
    constexpr Loop() = default;

    /** A complete, inactive, forward loop; a length below minimumLength is raised to it. */
    Loop (double startMs, double lengthMs);

    bool operator== (const Loop&) const = default;

    bool isValid() const noexcept { return inSet && outSet; }
    bool isInSet() const noexcept { return inSet; }
    bool isOutSet() const noexcept { return outSet; }
    bool isActive() const noexcept { return active; }
    bool isReversed() const noexcept { return reversed; }

    void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    void setReversed (bool shouldBeReversed) noexcept { reversed = shouldBeReversed; }

    TimeRange getRange() const noexcept { return range; }
    double getLength() const noexcept { return range.length; }

    double getIn() const noexcept { return reversed ? range.start + range.length : range.start; }
    double getOut() const noexcept { return reversed ? range.start : range.start + range.length; }

    /** True for a complete loop with start <= t <= end, both ends included. */
    bool contains (double timeMs) const noexcept;

    /** Sets the length, keeping the in point. Lengths below minimumLength are refused. */
    void setLength (double lengthMs) noexcept;

    /** Places the out point, keeping the in point. Refused when the loop would be
        shorter than minimumLength (an out point before the in point included). */
    void setOut (double timeMs) noexcept;

    /** Places the in point, keeping the out point. An in point inside a complete loop
        that would leave it too short shrinks it to minimumLength against its out
        point; any other in point that leaves no room restarts the loop from this in
        point alone (length 0, out point not set). */
    void setIn (double timeMs) noexcept;

private:
    bool inSet = false;
    bool outSet = false;
    bool active = false;
    bool reversed = false;
    TimeRange range;
};

inline constexpr Loop Loop::emptyLoop {};
} // namespace orva
