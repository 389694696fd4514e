/*
 * Draws a centred text on a coloured box whose opacity follows the active flag. The setters store
 * a changed value and ask for a repaint, and paint works out the fill from the stored state.
 */
#include "orva/ui/audio/orva_SlotComponent.h"

#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
SlotComponent::SlotComponent (const juce::Colour& slotColour, const juce::String& slotText)
    : colour (slotColour), text (slotText)
{
}

void SlotComponent::setColour (const juce::Colour& newColour)
{
    if (newColour != colour)
    {
        colour = newColour;
        repaint();
    }
}

void SlotComponent::activate (bool shouldBeActive)
{
    if (shouldBeActive != active)
    {
        active = shouldBeActive;
        repaint();
    }
}

juce::Colour SlotComponent::getActivatedColour() const
{
    // The alpha is replaced, not multiplied, so any transparency in the given colour is lost.
    return colour.withAlpha (active ? activeAlpha : defaultAlpha);
}

void SlotComponent::paint (juce::Graphics& g)
{
    g.fillAll (getActivatedColour());
    g.setColour (ksGrey());
    g.setFont (juce::Font ((float) getHeight() * 0.9f, juce::Font::plain));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
    g.drawRect (getLocalBounds(), 1);
}
} // namespace orva
