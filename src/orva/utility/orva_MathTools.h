#pragma once

#include <cmath>
#include <iterator>

namespace orva
{
/** The natural logarithm of Base, computed once, so that logarithms to that base
    cost one division. */
template <int Base>
struct BaseLog
{
    static inline const double value = std::log (static_cast<double> (Base));
};

/** True when every element is strictly greater than the one before it. */
template <typename Iterator>
bool isSortedUnique (Iterator first, Iterator last)
{
    if (first == last)
        return true;

    for (auto next = std::next (first); next != last; ++first, ++next)
        if (! (*first < *next))
            return false;

    return true;
}

template <typename Container>
bool isSortedUnique (const Container& c)
{
    return isSortedUnique (std::begin (c), std::end (c));
}

/** The change test of the time views and waveform classes: values closer than 2^-52
    are the same; a NaN on either side is always a change. */
constexpr double sameValueTolerance = 2.220446049250313e-16;

inline bool differs (double a, double b) noexcept { return ! (std::abs (a - b) <= sameValueTolerance); }
} // namespace orva
