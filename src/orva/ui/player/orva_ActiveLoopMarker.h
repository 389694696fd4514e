#pragma once

#include "orva/ui/player/orva_LoopMarker.h"
#include "orva/ui/player/orva_QuietPlayerListener.h"

namespace orva
{
/** Keeps the deck's loop as last reported (decks have one loop) and hands a copy on
    each change. */
class ActiveLoopListener : public QuietPlayerListener
{
public:
    void directionChanged (const Player*, bool forward) override;
    void loopStarted (const Player*, int) override;
    void loopStopped (const Player*, int) override;
    void loopChanged (const Player*, int, Loop value) override;

    virtual void activeLoopChanged (Loop loop) = 0;

protected:
    Loop loop;
    bool reversed = false;
};

/** A loop marker that follows a deck's loop. */
class ActiveLoopMarker : public ActiveLoopListener, public TimeLine, public TimeLineListener
{
public:
    ActiveLoopMarker();
    ~ActiveLoopMarker() override;

    void activeLoopChanged (Loop loop) override;
    void timeLineChanged (int, int) override;

    LoopMarker& getMarker() noexcept { return marker; }

protected:
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;

private:
    LoopMarker marker;
};
} // namespace orva
