/*
 * Computes, from the current time and the window length, where a scrolling view starts and where
 * the current time falls in it. In the paged and sliding variants the two results agree: start +
 * position * length gives back the current time. MultiScrollFunction picks a formula by mode and
 * borrows the parameters of its two members.
 */
#include "orva/ui/player/orva_ScrollFunction.h"

#include <cmath>

namespace orva
{
double ScrollFunction::getViewStartFor (double currentTime, double, double, bool) const { return currentTime; }

double ScrollFunction::getNormalizedCurrentPosition (double, double, double, bool) const { return 0.0; }

//==============================================================================
double PagedScrollFunction::viewStart (double c, double length, bool reversed, double margin, double page)
{
    // With c = 25, length = 10, margin = 0.1 and page = 0.8, pages are 8 long and fmod gives 1, so
    // the page starts at 24 and the view at 23. The length must not be zero.
    const double offset = (reversed ? 1.0 - margin - page : margin) * length;
    return c - std::fmod (c, page * length) - offset;
}

double PagedScrollFunction::getViewStartFor (double c, double length, double, bool reversed) const
{
    return viewStart (c, length, reversed, margin, page);
}

double PagedScrollFunction::getNormalizedCurrentPosition (double c, double length, double scale, bool reversed) const
{
    return (c - getViewStartFor (c, length, scale, reversed)) / length;
}

//==============================================================================
double SlidingScrollFunction::getViewStartFor (double c, double length, double, bool reversed) const
{
    // Forwards at the default 0.3, c = 25 and length = 10 start the view at 22.
    return c - positionFor (reversed) * length;
}

double SlidingScrollFunction::getNormalizedCurrentPosition (double, double, double, bool reversed) const
{
    return positionFor (reversed);
}

//==============================================================================
double MultiScrollFunction::getViewStartFor (double c, double length, double, bool reversed) const
{
    switch (mode)
    {
        case pagedScroll:
            return PagedScrollFunction::viewStart (c, length, reversed, paged.margin, paged.page);
        case slidingScroll:
            return c - sliding.positionFor (reversed) * length;
        case fixedScroll:
        default:
            return 0.0;
    }
}

double MultiScrollFunction::getNormalizedCurrentPosition (double c, double length, double scale, bool reversed) const
{
    switch (mode)
    {
        case fixedScroll:
            // The fixed window starts at 0, so this passes 1 once c exceeds length.
            return c / length;
        case pagedScroll:
            return (c - paged.getViewStartFor (c, length, scale, reversed)) / length;
        case slidingScroll:
            return sliding.positionFor (reversed);
        default:
            return 0.0;
    }
}
} // namespace orva
