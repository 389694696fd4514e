#pragma once

#include "orva/utility/orva_MathTools.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <deque>

namespace orva
{
/** Half-open fragments [b0, b1), [b2, b3), ... inside [minimum, maximum): the parts of
    a range still to be done. Bounds are strictly increasing; an empty range holds no
    fragment, so it counts as done. */
template <typename T>
class FragmentedRange
{
public:
    using Bounds = std::deque<T>;

    /** One fragment covering everything (none when min >= max). */
    void reset (T min, T max)
    {
        minimum = min;
        maximum = max;
        bounds.clear();
        if (min < max)
        {
            bounds.push_back (min);
            bounds.push_back (max);
        }
    }

    bool isEmpty() const noexcept { return bounds.empty(); }
    T getMinimum() const noexcept { return minimum; }
    T getMaximum() const noexcept { return maximum; }
    const Bounds& getBounds() const noexcept { return bounds; }

    /** Moves the whole range: what stays inside keeps its state, what enters is to do,
        what leaves is forgotten. */
    void setBounds (T newMin, T newMax)
    {
        if (newMin == minimum && newMax == maximum)
            return;

        if (newMax <= minimum || newMin >= maximum || ! (newMin < newMax))
        {
            reset (newMin, newMax);
            return;
        }

        if (newMin < minimum)
        {
            if (! bounds.empty() && bounds.front() == minimum)
                bounds.front() = newMin;
            else
            {
                bounds.push_front (minimum);
                bounds.push_front (newMin);
            }
        }
        else if (newMin > minimum)
        {
            const auto p = firstNotBelow (newMin);
            if (p % 2 == 1)
            {
                if (bounds[p] != newMin)
                {
                    bounds.erase (bounds.begin(), bounds.begin() + static_cast<long> (p - 1));
                    bounds.front() = newMin;
                }
                else
                {
                    bounds.erase (bounds.begin(), bounds.begin() + static_cast<long> (p + 1));
                }
            }
            else
            {
                bounds.erase (bounds.begin(), bounds.begin() + static_cast<long> (p));
            }
        }

        if (newMax > maximum)
        {
            if (! bounds.empty() && bounds.back() == maximum)
                bounds.back() = newMax;
            else
            {
                bounds.push_back (maximum);
                bounds.push_back (newMax);
            }
        }
        else if (newMax < maximum)
        {
            const auto p = firstNotBelow (newMax);
            if (p % 2 == 1)
            {
                bounds.erase (bounds.begin() + static_cast<long> (p + 1), bounds.end());
                if (bounds[p] != newMax)
                    bounds[p] = newMax;
            }
            else
            {
                bounds.erase (bounds.begin() + static_cast<long> (p), bounds.end());
            }
        }

        minimum = newMin;
        maximum = newMax;
    }

    /** Whether [start, end) lies inside a single fragment. */
    bool isInsideOneFragment (T start, T end) const
    {
        if (bounds.empty() || start < bounds.front() || start > bounds.back())
            return false;

        auto p = firstNotBelow (start);
        if (p == bounds.size())
            return false;
        if (bounds[p] != start && p != 0)
            --p;

        const auto q = static_cast<size_t> (std::lower_bound (bounds.begin() + static_cast<long> (p), bounds.end(), end)
                                            - bounds.begin());
        if (q == bounds.size() || p % 2 == 1)
            return false;

        return q == p + 1;
    }

    /** Takes [start, end), which lies inside one fragment, out of the fragments. */
    void remove (T start, T end)
    {
        jassert (isInsideOneFragment (start, end));
        auto w = firstNotBelow (start);
        if (w == bounds.size() || bounds[w] != start)
            --w;
        const auto z = firstNotBelow (end);

        const bool startsFragment = bounds[w] == start;
        const bool endsFragment = z < bounds.size() && bounds[z] == end;

        if (startsFragment && endsFragment)
        {
            bounds.erase (bounds.begin() + static_cast<long> (z));
            bounds.erase (bounds.begin() + static_cast<long> (w));
        }
        else if (startsFragment)
            bounds[w] = end;
        else if (endsFragment)
            bounds[z] = start;
        else
        {
            const auto at = bounds.begin() + static_cast<long> (z);
            bounds.insert (bounds.insert (at, end), start);
        }
    }

    /** Index of the first bound not below x (the bound count when none). */
    size_t firstNotBelow (T x) const
    {
        return static_cast<size_t> (std::lower_bound (bounds.begin(), bounds.end(), x) - bounds.begin());
    }

    /** Index of the first bound above x (the bound count when none). */
    size_t firstAbove (T x) const
    {
        return static_cast<size_t> (std::upper_bound (bounds.begin(), bounds.end(), x) - bounds.begin());
    }

    static bool sanityCheck (const FragmentedRange& range)
    {
        const auto& b = range.bounds;
        if (b.size() % 2 != 0 || ! isSortedUnique (b) || range.maximum < range.minimum)
            return false;
        return b.empty() || (b.front() >= range.minimum && b.back() <= range.maximum);
    }

private:
    Bounds bounds;
    T minimum {};
    T maximum {};
};

/** "( min [ [ s, e [[ s, e [ [ max (", for debug traces. */
template <typename T>
juce::String toString (const FragmentedRange<T>& range)
{
    juce::String text;
    text << "( " << static_cast<int> (range.getMinimum()) << " [ ";
    const auto& b = range.getBounds();
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        text << "[ " << juce::String (static_cast<juce::int64> (b[i])) << ", " << juce::String (static_cast<juce::int64> (b[i + 1])) << " [";
    text << " [" << " " << juce::String (static_cast<juce::int64> (range.getMaximum())) << " (";
    return text;
}
} // namespace orva
