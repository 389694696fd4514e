/*
 * Carries a deck's cue and direction reports to a CueMarker. CueListener remembers the last
 * position and direction and turns both kinds of report into cueChanged, where CueMarkerTimeLine
 * keeps what concers its own cue. Changes of the marker come back through timeLineChanged and are
 * passed on as changes of this line.
 */
#include "orva/ui/player/orva_CueMarkerTimeLine.h"

#include "orva/utility/orva_MathTools.h"

namespace orva
{
void CueListener::directionChanged (const Player*, bool forward)
{
    if (! forward == reversed)
        return;
    reversed = ! forward;
    cueChanged (position, -1, reversed, false);
}

void CueListener::cuePositionChanged (const Player*, int cue, double positionMs, bool isSet)
{
    if (differs (positionMs, position))
        position = positionMs;
    cueChanged (position, cue, reversed, isSet);
}

//==============================================================================
CueMarkerTimeLine::CueMarkerTimeLine (int cueIndex, CueMarker::FlagPosition flagPosition)
    : marker (cueIndex, flagPosition), followedCue (cueIndex)
{
    marker.addListener (this);
}

CueMarkerTimeLine::~CueMarkerTimeLine() { marker.removeListener (this); }

void CueMarkerTimeLine::cueChanged (double ms, int cueIndex, bool isReversed, bool visible)
{
    // The position is used only for the followed cue. With index -1 it is the last one reported
    // for whichever cue, so taking it there could move this marker to another cue's place.
    if (cueIndex == followedCue)
        marker.setPosition (ms, visible);
    else if (cueIndex == -1 && isReversed != marker.isReversed())
        marker.setReversed (isReversed);
}

void CueMarkerTimeLine::timeLineChanged (int, int) { sendChange(); }

void CueMarkerTimeLine::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    marker.paint (g, area, start, length);
}
} // namespace orva
