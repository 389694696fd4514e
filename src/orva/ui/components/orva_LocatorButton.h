#pragma once

#include "orva/ui/components/orva_OrvaButton.h"

namespace orva
{
/** The two-state button of a deck locator (hot cue): "Locator n", or, while the locator
    holds a position, that position as minutes:seconds:milliseconds over a wash of the
    locator's cue colour. */
class LocatorButton : public OrvaButton
{
public:
    explicit LocatorButton (int id);

    int getId() const noexcept { return id; }
    /** Truncated to whole milliseconds; repaints. */
    void setPosition (double milliseconds);
    int getPosition() const noexcept { return position; }
    /** Stores the flag without repainting. */
    void setActive (bool holdsPosition) noexcept { active = holdsPosition; }
    bool isActive() const noexcept { return active; }

    /** The text the button shows now. */
    juce::String getLabel() const;
    /** Minutes (at least two digits), seconds and milliseconds joined by ":". */
    static juce::String formatPosition (int milliseconds);

protected:
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

private:
    bool active = false;
    int position = 0;
    const int id;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocatorButton)
};
} // namespace orva
