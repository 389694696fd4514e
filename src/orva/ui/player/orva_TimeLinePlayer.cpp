/*
 * Keeps a window on the time axis that follows the current time, and passes it on to an inner view
 * and a play head. Changes of start, length, scale or current time in the TimeView base reach
 * changed(), which flags them, lets the time line prepare and asks for a refresh. refreshNow later
 * applies what is flagged and clears the flags together. The zoom record and the base's scale are
 * kept equal, whichever of them moved first.
 */
#include "orva/ui/player/orva_TimeLinePlayer.h"

#include "orva/ui/components/orva_PlayHead.h"
#include "orva/utility/orva_MathTools.h"

#include <algorithm>
#include <cmath>

namespace orva
{
TimeLinePlayer::TimeLinePlayer (ZoomingRange zoomRange) : zoom (zoomRange)
{
    scrollFunction.mode = MultiScrollFunction::slidingScroll;
    scrollFunction.paged = PagedScrollFunction (0.1, 0.8);
    scrollFunction.sliding = SlidingScrollFunction (0.3, 0.7);
    setScrollFunction (&scrollFunction);

    setInterceptsMouseClicks (false, false);

    view = std::make_unique<TimeLineView>();
    addAndMakeVisible (*view);

    playHead = std::make_unique<PlayHead>();
    addAndMakeVisible (*playHead);

    setTimeScale (zoom.zoom);
}

TimeLinePlayer::~TimeLinePlayer()
{
    // The scroll function is a member and dies before the TimeView base that points to it. Without
    // it the start becomes the current time, so the hooks can still run here, and a time line that
    // is still set is prepared once more and must be alive.
    setScrollFunction (nullptr);
    view->setTimeLine (nullptr);
    removeAllChildren();
}

void TimeLinePlayer::setTimeLine (TimeLine* line)
{
    timeLine = line;
    view->setTimeLine (line);
}

void TimeLinePlayer::setPlayHead (juce::Component* head)
{
    // Resetting the unique_ptr to the head it already holds would delete that head and keep a
    // dangling pointer.
    if (head == playHead.get())
        return;

    if (playHead != nullptr)
        removeChildComponent (playHead.get());

    playHead.reset (head);

    if (head != nullptr)
    {
        addAndMakeVisible (*head);
        head->setSize (playHeadWidth, getHeight());
        updatePlayHeadPosition();
    }
}

void TimeLinePlayer::zoomIn (double power)
{
    // Fewer ms per pixel show less time: with a factor of 1.2 and a scale of 12, power 1 gives 10.
    // Only the lower limit is applied, so power must not be negative.
    zoom.zoom = std::max (zoom.minimum, zoom.zoom / std::pow (zoom.zoomingFactor, power));
    setTimeScale (zoom.zoom);
}

void TimeLinePlayer::zoomOut (double power)
{
    // The mirror of zoomIn, held only at the upper limit.
    zoom.zoom = std::min (zoom.getMaximum(), zoom.zoom * std::pow (zoom.zoomingFactor, power));
    setTimeScale (zoom.zoom);
}

void TimeLinePlayer::zoomReset()
{
    zoom.zoom = zoom.initialZoom;
    setTimeScale (zoom.zoom);
}

void TimeLinePlayer::setScrollMode (MultiScrollFunction::ScrollMode mode)
{
    if (mode == scrollFunction.mode)
        return;

    scrollFunction.mode = mode;
    // The play head's place depends on the mode, so it must be moved although the time has not
    // changed.
    setDirtyFlag (dirtyCurrentTime);
    reScroll();
}

void TimeLinePlayer::setScrollMode (MultiScrollFunction::ScrollMode mode, double playHeadPosition)
{
    bool changedSomething = mode != scrollFunction.mode;
    scrollFunction.mode = mode;

    if (mode == MultiScrollFunction::slidingScroll)
    {
        auto& sliding = scrollFunction.sliding;
        // Compared before the new positions are stored. In other modes playHeadPosition is
        // ignored.
        changedSomething = changedSomething || differs (sliding.forwardPosition, playHeadPosition)
                           || differs (sliding.reversePosition, playHeadPosition);
        sliding.forwardPosition = playHeadPosition;
        sliding.reversePosition = playHeadPosition;
    }

    if (changedSomething)
    {
        setDirtyFlag (dirtyCurrentTime);
        reScroll();
    }
}

void TimeLinePlayer::updatePlayHeadPosition()
{
    if (getWidth() == 0 || playHead == nullptr)
        return;

    // A fraction of the width: 0.3 of 800 pixels is 240, and a head 3 pixels wide then starts at
    // 239, centred on the time.
    const double p = scrollFunction.getNormalizedCurrentPosition (getCurrentTime(), getTimeLength(), getTimeScale(),
                                                                  isReversed());
    const double x = roundHalfToEven (p * getWidth());
    // Converting NaN or infinity to int is undefined, so the head stays where it was.
    if (! std::isfinite (x))
        return;

    playHead->setTopLeftPosition (static_cast<int> (x) - playHead->getWidth() / 2, 0);
}

void TimeLinePlayer::resized()
{
    view->setSize (getWidth(), getHeight());
    // At an unchanged scale the window grows with the width: 800 pixels at 10 ms each make 8000
    // ms.
    setTimeSize (getWidth());
    if (playHead != nullptr)
        playHead->setSize (playHeadWidth, getHeight());
    updatePlayHeadPosition();
}

void TimeLinePlayer::timeLineChanged (int, int) { refresh(); }

void TimeLinePlayer::changed (DirtyFlag flag)
{
    setDirtyFlag (flag);
    // One setter can come through here several times, since a new scale may also move length and
    // start; each pass prepares the line for the window as it then stands.
    if (timeLine != nullptr)
        timeLine->prepareToPaint (getTimeRange());
    refresh();
}

void TimeLinePlayer::startTimeChanged (double) { changed (dirtyStartTime); }
void TimeLinePlayer::timeLengthChanged (double) { changed (dirtyTimeLength); }
void TimeLinePlayer::timeScaleChanged (double) { changed (dirtyTimeScale); }
void TimeLinePlayer::currentTimeChanged (double) { changed (dirtyCurrentTime); }
void TimeLinePlayer::timeDirectionChanged (bool) { setDirtyFlag (dirtyTimeDirection); }

void TimeLinePlayer::refreshNow (double)
{
    if (isDirty (dirtyCurrentTime))
        updatePlayHeadPosition();

    if (isDirty (dirtyTimeDirection))
    {
        view->setReversed (isReversed());
        // The head may be any component; only one that is Reversible is told the direction.
        if (auto* reversible = dynamic_cast<Reversible*> (playHead.get()))
            reversible->setReversed (isReversed());
    }

    if (isDirty (dirtyTimeScale))
    {
        view->setTimeScale (getTimeScale());
        // The scale can also change through a new length, and the next zoom step must start from
        // the real one.
        zoom.zoom = getTimeScale();
    }

    if (isDirty (dirtyTimeLength))
        view->setTimeLength (getTimeLength());

    // The inner view has no scroll function: its start follows its current time.
    if (isDirty (dirtyStartTime))
        view->setCurrentTime (getStartTime());

    clearDirtyFlags();
}
} // namespace orva
