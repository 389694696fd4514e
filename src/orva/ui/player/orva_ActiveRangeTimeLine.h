#pragma once

#include "orva/ui/player/orva_TimeLine.h"

namespace orva
{
/** Darkens everything outside an active time range (the part of the track playback can
    still reach). Asks for a repaint only when an edge moved more than half a pixel from
    what was painted. */
class ActiveRangeTimeLine : public TimeLine
{
public:
    void setActiveRange (const TimeRange& range);
    const TimeRange& getActiveRange() const noexcept { return activeRange; }
    const TimeRange& getPaintedRange() const noexcept { return paintedRange; }

protected:
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;

private:
    TimeRange activeRange { 10000.0, 90000.0 };
    TimeRange paintedRange;
};
} // namespace orva
