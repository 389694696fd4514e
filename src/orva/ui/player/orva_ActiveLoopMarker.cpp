/*
 * Turns a deck's loop notifications into one stored loop and passes it on only when something
 * really changed. The marker class feeds that loop to an inner loop marker, which does the
 * drawing, and relays the marker's changes as its own.
 */
#include "orva/ui/player/orva_ActiveLoopMarker.h"

namespace orva
{
void ActiveLoopListener::directionChanged (const Player*, bool forward)
{
    // Reads as (! forward) == reversed: the direction is already the stored one.
    if (! forward == reversed)
        return;
    reversed = ! forward;
    loop.setReversed (reversed);
    activeLoopChanged (loop);
}

void ActiveLoopListener::loopStarted (const Player*, int)
{
    if (loop.isActive())
        return;
    // Only the active flag changes; the rest of the loop stays as last reported.
    loop.setActive (true);
    activeLoopChanged (loop);
}

void ActiveLoopListener::loopStopped (const Player*, int)
{
    if (! loop.isActive())
        return;
    loop.setActive (false);
    activeLoopChanged (loop);
}

void ActiveLoopListener::loopChanged (const Player*, int, Loop value)
{
    if (! (value != loop))
        return;
    loop = value;
    activeLoopChanged (loop);
}

//==============================================================================
ActiveLoopMarker::ActiveLoopMarker() { marker.addListener (this); }

ActiveLoopMarker::~ActiveLoopMarker() { marker.removeListener (this); }

void ActiveLoopMarker::activeLoopChanged (Loop newLoop) { marker.setLoop (newLoop); }

// Lets this line's own listeners hear of a change in the inner marker.
void ActiveLoopMarker::timeLineChanged (int, int) { sendChange(); }

void ActiveLoopMarker::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    marker.paint (g, area, start, length);
}
} // namespace orva
