#pragma once

namespace orva
{
/** Where a time window starts for a current time, and where that time falls in it.
    The base follows the current time with the window starting on it. */
class ScrollFunction
{
public:
    virtual ~ScrollFunction() = default;

    virtual double getViewStartFor (double currentTime, double timeLength, double timeScale, bool reversed) const;
    /** The current time's place in the window, 0 at the left edge and 1 at the right. */
    virtual double getNormalizedCurrentPosition (double currentTime, double timeLength, double timeScale,
                                                 bool reversed) const;
};

/** Pages of page x length; the window shows the page holding the current time with a
    margin before it (margin x length forwards, (1 - margin - page) x length reversed). */
class PagedScrollFunction : public ScrollFunction
{
public:
    PagedScrollFunction() = default;
    PagedScrollFunction (double marginFraction, double pageFraction) : margin (marginFraction), page (pageFraction) {}

    double getViewStartFor (double currentTime, double timeLength, double timeScale, bool reversed) const override;
    double getNormalizedCurrentPosition (double currentTime, double timeLength, double timeScale,
                                         bool reversed) const override;

    static double viewStart (double currentTime, double timeLength, bool reversed, double margin, double page);

    double margin = 0.1;
    double page = 0.8;
};

/** The window moves with the current time, which stays at a fixed fraction of it. */
class SlidingScrollFunction : public ScrollFunction
{
public:
    SlidingScrollFunction() = default;
    SlidingScrollFunction (double forward, double reverse) : forwardPosition (forward), reversePosition (reverse) {}

    double getViewStartFor (double currentTime, double timeLength, double timeScale, bool reversed) const override;
    double getNormalizedCurrentPosition (double currentTime, double timeLength, double timeScale,
                                         bool reversed) const override;

    double positionFor (bool reversed) const noexcept { return reversed ? reversePosition : forwardPosition; }

    double forwardPosition = 0.3;
    double reversePosition = 0.7;
};

/** Fixed, paged or sliding by its mode alone; switching the mode keeps both members' values. */
class MultiScrollFunction : public ScrollFunction
{
public:
    enum ScrollMode
    {
        fixedScroll = 0,
        pagedScroll = 1,
        slidingScroll = 2
    };

    double getViewStartFor (double currentTime, double timeLength, double timeScale, bool reversed) const override;
    double getNormalizedCurrentPosition (double currentTime, double timeLength, double timeScale,
                                         bool reversed) const override;

    ScrollMode mode = slidingScroll;
    PagedScrollFunction paged;
    SlidingScrollFunction sliding;
};
} // namespace orva
