#pragma once

#include "orva/ui/player/orva_TimeLine.h"

namespace orva
{
/** One cue flag (index 0, the cue point) or locator flag (1 to 3): a line at its
    position down to the bottom and a 12-pixel flag, to the left of the line when the
    deck plays backwards. */
class CueMarker : public TimeLine
{
public:
    enum FlagPosition
    {
        flagPosition0 = 0,
        flagPosition1,
        flagPosition2,
        flagPosition3
    };

    static constexpr int flagWidth = 12;

    CueMarker (int cueIndex, FlagPosition flagPosition);

    /** Stores the visibility (and a position that differs), then always asks for a repaint. */
    void setPosition (double ms, bool visible);
    void setReversed (bool shouldBeReversed);

    int getCueIndex() const noexcept { return cueIndex; }
    double getPosition() const noexcept { return position; }
    bool isVisible() const noexcept { return visible; }
    bool isReversed() const noexcept { return reversed; }
    juce::Colour getColour() const noexcept { return colour; }

    /** The flag's top y and height for its flag position. */
    IntRange getFlagY() const noexcept;

    /** Locators: the lower half in the current colour, the upper half darker, the number
        on it; the cue point: an outline and a triangle pointing the playing way. */
    void drawCueFlag (juce::Graphics& g, const juce::Rectangle<int>& flag, bool pointsLeft) const;

protected:
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;

private:
    int cueIndex;
    juce::Colour colour;
    bool visible;
    bool reversed = false;
    double position = 0.0;
    FlagPosition flagPosition;
};
} // namespace orva
