#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_Reversible.h"

namespace orva
{
/** The position marker over waveform and overview views: its area in its colour at a
    third of the alpha, and a full-colour line down the middle. */
class PlayHead : public juce::Component, public Reversible
{
public:
    PlayHead();

    /** Stores the colour without repainting. */
    using juce::Component::setColour;
    void setColour (const juce::Colour& newColour) noexcept { colour = newColour; }
    const juce::Colour& getColour() const noexcept { return colour; }

    void paint (juce::Graphics& g) override;

protected:
    /** The drawing does not depend on the direction; it is only redrawn. */
    void directionChanged (bool backwards) override;

private:
    juce::Colour colour { juce::Colours::white };
};
} // namespace orva
