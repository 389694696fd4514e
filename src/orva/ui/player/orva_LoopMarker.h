#pragma once

#include "orva/ui/player/orva_TimeLine.h"
#include "orva/utility/orva_Loop.h"

namespace orva
{
/** A loop zone: white lines at its ends and a triangle from the in point (full height)
    to the out point (its tip at mid-height), brighter while the loop plays; an
    incomplete loop shows its in point alone. */
class LoopMarker : public TimeLine
{
public:
    void setLoop (const Loop& loop);
    void clear() { setLoop (Loop::emptyLoop); }
    void setActive (bool shouldBeActive);
    void setReversed (bool shouldBeReversed);

    const Loop& getLoop() const noexcept { return loop; }

protected:
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;

private:
    bool reversed = false;
    Loop loop;
    bool active = false;
};
} // namespace orva
