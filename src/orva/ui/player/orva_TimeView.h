#pragma once

#include "orva/ui/player/orva_ScrollFunction.h"
#include "orva/utility/orva_Ranges.h"
#include "orva/utility/orva_Reversible.h"
#include "orva/utility/orva_VectorSet.h"

namespace orva
{
/** Observer of a time window's parameters. */
class TimeViewListener
{
public:
    enum TimeViewParameter
    {
        startTimeParameter = 0,
        timeLengthParameter,
        timeScaleParameter,
        currentTimeParameter,
        timeDirectionParameter,
        scaleOnResizeParameter
    };

    virtual ~TimeViewListener() = default;
    virtual void timeViewParameterChanged (TimeViewParameter parameter, double value) = 0;
};

/** The changes a view collects between two frames; its owner clears them all at once
    after applying them. */
class TimeViewDirtyFlags
{
public:
    enum DirtyFlag
    {
        dirtyStartTime = 0,
        dirtyTimeLength,
        dirtyTimeScale,
        dirtyCurrentTime,
        dirtyTimeDirection,
        numDirtyFlags
    };

    void setDirtyFlag (DirtyFlag flag) noexcept { dirtyFlags[flag] = true; }
    bool isDirty (DirtyFlag flag) const noexcept { return dirtyFlags[flag]; }
    void clearDirtyFlags() noexcept
    {
        for (auto& flag : dirtyFlags)
            flag = false;
    }

    static const char* toString (DirtyFlag flag);

protected:
    bool dirtyFlags[numDirtyFlags] = {};
};

/** A window onto a time axis drawn over a row of pixels: start, length, scale (ms per
    pixel), current time, width and direction. Its scroll function places the window
    relative to the current time. Times in ms.

    Every double setter ignores a change of at most 2^-52 (a NaN is always a change);
    an effective change calls the matching hook, then tells the listeners. Message
    thread only.
*/
class TimeView : public Reversible
{
public:
    TimeView() = default;
    ~TimeView() override = default;

    double getStartTime() const noexcept { return startTime; }
    double getTimeLength() const noexcept { return timeLength; }
    double getTimeScale() const noexcept { return timeScale; }
    double getCurrentTime() const noexcept { return currentTime; }
    int getTimeSize() const noexcept { return timeSize; }
    bool getScaleOnResize() const noexcept { return scaleOnResize; }
    TimeRange getTimeRange() const noexcept { return { startTime, timeLength }; }
    ScrollFunction* getScrollFunction() const noexcept { return scrollFunction; }

    /** t cut toward zero to a whole number of pixels. */
    double scaleQuantized (double t) const;

    void setTimeScale (double scale);
    void setTimeLength (double length);
    /** The width in pixels; keeps the scale (or, with scale on resize, the length). */
    void setTimeSize (int width);
    void setCurrentTime (double time);
    /** Placed on the pixel grid; the scroll function replaces it at the next update. */
    void setStartTime (double time);
    void setScaleOnResize (bool shouldScale);
    /** Not owned: the owner keeps it alive until it has set another or null. */
    void setScrollFunction (ScrollFunction* function);

    /** The start from the current time through the scroll function. */
    void updateStartTime();
    void reScroll() { updateStartTime(); }
    void updateTimeScale();
    void updateTimeLength();

    void addListener (TimeViewListener* listener) { listeners.insert (listener); }
    void removeListener (TimeViewListener* listener) { listeners.removeIfContained (listener); }
    void sendParameterChange (TimeViewListener::TimeViewParameter parameter, double value) const;

protected:
    void directionChanged (bool reversed) override;

    virtual void startTimeChanged (double) = 0;
    virtual void timeLengthChanged (double) = 0;
    virtual void timeScaleChanged (double) = 0;
    virtual void currentTimeChanged (double) = 0;
    virtual void timeDirectionChanged (bool) = 0;

private:
    void changeTimeLength (double length);
    void changeTimeScale (double scale);

    bool scaleOnResize = false;
    int timeSize = 0;
    double startTime = 0.0;
    double timeLength = 1.0;
    double timeScale = 1.0;
    double currentTime = 0.0;
    ScrollFunction* scrollFunction = nullptr;
    VectorSet<TimeViewListener*> listeners;
};
} // namespace orva
