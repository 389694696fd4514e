/*
 * Draws a single character in a given font and colour. The setters return early on an equal value;
 * otherwise they store it and call refresh, and refreshNow does the repaint.
 */
#include "orva/ui/components/orva_DigitComponent.h"

namespace orva
{
DigitComponent::DigitComponent()
{
    setBufferedToImage (true);
    // Clicks go through to whatever lies behind the cell.
    setInterceptsMouseClicks (false, false);
}

bool DigitComponent::isHalfWidthDigit (wchar_t c)
{
    static const juce::String halfWidthDigits (":.,;");
    return halfWidthDigits.containsChar (static_cast<juce::juce_wchar> (c));
}

void DigitComponent::setDigit (juce::juce_wchar newCharacter)
{
    if (newCharacter == character)
        return;

    character = newCharacter;
    text = juce::String::charToString (newCharacter);
    refresh();
}

void DigitComponent::setDigitColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;

    colour = newColour;
    refresh();
}

void DigitComponent::setDigitFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    refresh();
}

void DigitComponent::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (colour);
    // One line only; a character too wide for the cell may be squeezed to 70 % of its width.
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1, 0.7f);
}

void DigitComponent::refreshNow (double)
{
    repaint();
}
} // namespace orva
