/*
 * Holds a time window in which, once a width is set, length equals width times scale, while the
 * start is derived from the current time. A setter drops a value that is no real change, stores
 * it, updates what depends on it, then calls its hook and tells the listeners. One call can
 * therefore send several notices, with those for dependent values first.
 */
#include "orva/ui/player/orva_TimeView.h"

#include "orva/utility/orva_MathTools.h"

#include <cmath>

namespace orva
{
const char* TimeViewDirtyFlags::toString (DirtyFlag flag)
{
    static const char* const names[numDirtyFlags] = { "dirtyStartTime", "dirtyTimeLength", "dirtyTimeScale",
                                                      "dirtyCurrentTime", "dirtyTimeDirection" };
    // A value outside the table gives an empty string.
    return flag >= 0 && flag < numDirtyFlags ? names[flag] : "";
}

//==============================================================================
double TimeView::scaleQuantized (double t) const
{
    // A zero or NaN scale has no grid to cut to.
    return timeScale > 0.0 ? t - std::fmod (t, timeScale) : t;
}

void TimeView::sendParameterChange (TimeViewListener::TimeViewParameter parameter, double value) const
{
    // The size is read at each step, so the index stays in range if a listener leaves during the
    // walk.
    for (int i = 0; i < listeners.size(); ++i)
        listeners[i]->timeViewParameterChanged (parameter, value);
}

void TimeView::updateStartTime()
{
    double v = scrollFunction != nullptr
                   ? scrollFunction->getViewStartFor (currentTime, timeLength, timeScale, isReversed())
                   : currentTime;
    // Cut to whole pixels: at 5 ms per pixel 1234 becomes 1230 and -1234 becomes -1230. Times
    // within the same pixel give the same start and so send no notice.
    v = scaleQuantized (v);

    if (! differs (v, startTime))
        return;

    startTime = v;
    startTimeChanged (v);
    sendParameterChange (TimeViewListener::startTimeParameter, v);
}

void TimeView::changeTimeLength (double length)
{
    // Unlike setTimeLength this leaves the scale alone, because the length was just computed from
    // it. The start follows since the scroll function uses the length.
    timeLength = length;
    updateStartTime();
    timeLengthChanged (length);
    sendParameterChange (TimeViewListener::timeLengthParameter, length);
}

void TimeView::changeTimeScale (double scale)
{
    // The counterpart for a scale computed from the length, which is therefore left alone.
    timeScale = scale;
    updateStartTime();
    timeScaleChanged (scale);
    sendParameterChange (TimeViewListener::timeScaleParameter, scale);
}

void TimeView::setTimeScale (double scale)
{
    if (! differs (scale, timeScale))
        return;

    // Stored first, because changeTimeLength places the start on the new pixel grid. With 800
    // pixels, going from 5 to 10 ms per pixel takes the length from 4000 to 8000.
    timeScale = scale;

    if (timeSize != 0 && differs (timeSize * scale, timeLength))
        changeTimeLength (timeSize * scale);

    // Needed when the length did not change, as with no width yet; otherwise the start is normally
    // settled already.
    updateStartTime();
    timeScaleChanged (scale);
    sendParameterChange (TimeViewListener::timeScaleParameter, scale);
}

void TimeView::setTimeLength (double length)
{
    if (! differs (length, timeLength))
        return;

    timeLength = length;
    updateTimeScale();
    timeLengthChanged (length);
    sendParameterChange (TimeViewListener::timeLengthParameter, length);
}

void TimeView::updateTimeScale()
{
    // Without a width there is nothing to divide by, and length and scale stay independent.
    if (timeSize == 0)
        return;

    const double scale = timeLength / timeSize;
    if (differs (scale, timeScale))
        changeTimeScale (scale);
}

void TimeView::updateTimeLength()
{
    if (timeSize == 0)
        return;

    const double length = timeSize * timeScale;
    if (differs (length, timeLength))
        changeTimeLength (length);
}

void TimeView::setTimeSize (int width)
{
    if (width == timeSize)
        return;

    timeSize = width;

    // Going from 800 to 1000 pixels at 5 ms each, the length grows from 4000 to 5000; with scale
    // on resize it stays 4000 and the scale becomes 4.
    if (scaleOnResize)
        updateTimeScale();
    else
        updateTimeLength();
}

void TimeView::setCurrentTime (double time)
{
    if (! differs (time, currentTime))
        return;

    currentTime = time;
    // The window moves first, so currentTimeChanged sees the start that belongs to the new time.
    updateStartTime();
    currentTimeChanged (time);
    sendParameterChange (TimeViewListener::currentTimeParameter, time);
}

void TimeView::setStartTime (double time)
{
    // Cut before comparing, so a move within one pixel is no change.
    time = scaleQuantized (time);
    if (! differs (time, startTime))
        return;

    startTime = time;
    startTimeChanged (time);
    sendParameterChange (TimeViewListener::startTimeParameter, time);
}

void TimeView::setScaleOnResize (bool shouldScale)
{
    scaleOnResize = shouldScale;
    sendParameterChange (TimeViewListener::scaleOnResizeParameter, shouldScale ? 1.0 : 0.0);
}

void TimeView::setScrollFunction (ScrollFunction* function)
{
    if (function == scrollFunction)
        return;

    // The function is used at once and must be ready. Changing the settings of one already set
    // needs reScroll(), as setting it again does nothing.
    scrollFunction = function;
    updateStartTime();
}

void TimeView::directionChanged (bool reversed)
{
    // This reads isReversed(), not the argument, so the base must hold the new direction before
    // calling here.
    updateStartTime();
    timeDirectionChanged (reversed);
    sendParameterChange (TimeViewListener::timeDirectionParameter, reversed ? 1.0 : 0.0);
}
} // namespace orva
