#pragma once

#include "orva/ui/player/orva_TimeLine.h"
#include "orva/ui/player/orva_TimeView.h"
#include "orva/ui/utility/orva_Refreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** A component that paints one time line over its whole area for its window, redrawn
    by the frame scheduler. Takes no mouse clicks itself. */
class TimeLineView : public TimeView,
                     public juce::Component,
                     public TimeLineListener,
                     public Refreshable
{
public:
    TimeLineView();
    ~TimeLineView() override;

    /** Not owned; the view listens to it and gives it its scale. */
    void setTimeLine (TimeLine* line);
    TimeLine* getTimeLine() const noexcept { return timeLine; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    void timeLineChanged (int, int) override;

protected:
    void startTimeChanged (double) override;
    void timeLengthChanged (double) override;
    void timeScaleChanged (double scale) override;
    void currentTimeChanged (double) override {}
    void timeDirectionChanged (bool) override {}

private:
    TimeLine* timeLine = nullptr;
};
} // namespace orva
