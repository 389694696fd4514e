#pragma once

#include "orva/ui/player/orva_NiceLinearScale.h"
#include "orva/ui/player/orva_TimeLine.h"

namespace orva
{
/** A time ruler: labelled ticks at nice times with minor ticks between them, in the
    bottom of its rectangle. Its labelling depends on the window and the width alone. */
class TimeScale : public TimeLine
{
public:
    static constexpr int tickMarkHeight = 3;
    static constexpr int tickLabelHeight = 9;
    static constexpr int tickWidth = 64;
    static constexpr int tickSpacing = 32;

    void updateScale() {}

    /** "m:ss", or "m:ss:mmm" when labels are less than a second apart; a leading minus
        before 0. */
    static juce::String formatLabel (double timeMs, double labelSpacingMs);

    const NiceLinearScale& getLabelling() const noexcept { return labelling; }

protected:
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;
    void scaleChanged (double) override {}

private:
    NiceLinearScale labelling;
};
} // namespace orva
