#pragma once

#include "orva/ui/player/orva_CueMarker.h"
#include "orva/ui/player/orva_QuietPlayerListener.h"

namespace orva
{
/** Turns a deck's cue and direction reports into cueChanged calls; index -1 reports a
    change of direction alone. */
class CueListener : public QuietPlayerListener
{
public:
    void directionChanged (const Player*, bool forward) override;
    void cuePositionChanged (const Player*, int cue, double positionMs, bool isSet) override;

    virtual void cueChanged (double position, int cueIndex, bool reversed, bool visible) = 0;

protected:
    bool reversed = false;
    double position = 0.0;
};

/** A cue marker that follows one cue or locator of a deck. */
class CueMarkerTimeLine : public CueListener, public TimeLine, public TimeLineListener
{
public:
    CueMarkerTimeLine (int cueIndex, CueMarker::FlagPosition flagPosition);
    ~CueMarkerTimeLine() override;

    void cueChanged (double position, int cueIndex, bool reversed, bool visible) override;
    void timeLineChanged (int, int) override;

    CueMarker& getMarker() noexcept { return marker; }

protected:
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;

private:
    CueMarker marker;
    int followedCue;
};
} // namespace orva
