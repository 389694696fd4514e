/*
 * Draws one borrowed time line over the component, for the window held in its TimeView base.
 * Changes to that window and notices from the line end in a refresh request, and a new scale is
 * handed to the line first. The line must stay alive until it is detached, because detaching, also
 * in the destructor, unregisters from it.
 */
#include "orva/ui/player/orva_TimeLineView.h"

namespace orva
{
TimeLineView::TimeLineView() { setInterceptsMouseClicks (false, true); }

TimeLineView::~TimeLineView() { setTimeLine (nullptr); }

void TimeLineView::setTimeLine (TimeLine* line)
{
    if (line == timeLine)
        return;

    auto* previous = timeLine;
    timeLine = line;

    if (line != nullptr)
    {
        line->addListener (this);
        // The line may still carry a scale from elsewhere.
        line->changeScale (getTimeScale());
    }

    repaint();

    if (previous != nullptr)
        previous->removeListener (this);
}

void TimeLineView::paint (juce::Graphics& g)
{
    // Written as a negation so that a NaN length is refused too.
    if (timeLine == nullptr || ! (getTimeLength() > 0.0))
        return;

    timeLine->paint (g, juce::Rectangle<int> (0, 0, getWidth(), getHeight()), getStartTime(), getTimeLength());
}

void TimeLineView::resized() { setTimeSize (getWidth()); }

void TimeLineView::timeLineChanged (int, int) { refresh(); }

void TimeLineView::startTimeChanged (double) { refresh(); }

void TimeLineView::timeLengthChanged (double)
{
    if (timeLine != nullptr)
        refresh();
}

void TimeLineView::timeScaleChanged (double scale)
{
    if (timeLine == nullptr)
        return;

    timeLine->changeScale (scale);
    refresh();
}
} // namespace orva
