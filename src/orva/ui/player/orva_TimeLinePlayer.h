#pragma once

#include "orva/ui/player/orva_TimeLineView.h"
#include "orva/ui/player/orva_ZoomingRange.h"

#include <memory>

namespace orva
{
/** The view of a playing deck: a window that follows the current time through its
    scroll function, a zoom and a play head. An inner TimeLineView paints the time
    line; the changes collected between two frames reach it and the play head once,
    in the frame, so a position report costs a flag and a refresh request.

    Neither the player nor its children take mouse clicks. Message thread only.
*/
class TimeLinePlayer : public juce::Component,
                       public TimeView,
                       public TimeLineListener,
                       public Refreshable,
                       private TimeViewDirtyFlags
{
public:
    static constexpr int playHeadWidth = 3;

    explicit TimeLinePlayer (ZoomingRange zoom = {});
    ~TimeLinePlayer() override;

    /** Not owned; the owner detaches it before deleting it. */
    void setTimeLine (TimeLine* line);
    TimeLine* getTimeLine() const noexcept { return timeLine; }

    /** Takes ownership of the new head and deletes the old one. */
    void setPlayHead (juce::Component* head);
    juce::Component* getPlayHead() const noexcept { return playHead.get(); }
    TimeLineView& getTimeLineView() noexcept { return *view; }

    void zoomIn (double power);
    void zoomOut (double power);
    void zoomReset();
    const ZoomingRange& getZoomingRange() const noexcept { return zoom; }

    MultiScrollFunction::ScrollMode getScrollMode() const noexcept { return scrollFunction.mode; }
    void setScrollMode (MultiScrollFunction::ScrollMode mode);
    /** In sliding mode both positions become playHeadPosition. */
    void setScrollMode (MultiScrollFunction::ScrollMode mode, double playHeadPosition);
    MultiScrollFunction& getMultiScrollFunction() noexcept { return scrollFunction; }

    void updatePlayHeadPosition();

    void resized() override;
    void timeLineChanged (int, int) override;
    void refreshNow (double frameTime) override;

protected:
    void startTimeChanged (double) override;
    void timeLengthChanged (double) override;
    void timeScaleChanged (double) override;
    void currentTimeChanged (double) override;
    void timeDirectionChanged (bool) override;

private:
    void changed (DirtyFlag flag);

    TimeLine* timeLine = nullptr;
    std::unique_ptr<TimeLineView> view;
    std::unique_ptr<juce::Component> playHead;
    ZoomingRange zoom;
    MultiScrollFunction scrollFunction;
};
} // namespace orva
