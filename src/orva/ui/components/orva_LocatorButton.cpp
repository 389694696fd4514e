/*
 * Shows either a locator's name or its stored position on top of the ordinary button drawing.
 * setPosition repaints but setActive does not, so a change of the flag alone shows only at the
 * next repaint.
 */
#include "orva/ui/components/orva_LocatorButton.h"

#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
LocatorButton::LocatorButton (int locatorId)
    : OrvaButton ("Locator " + juce::String (locatorId), 2), id (locatorId)
{
}

void LocatorButton::setPosition (double milliseconds)
{
    position = (int) milliseconds;
    repaint();
}

juce::String LocatorButton::formatPosition (int ms)
{
    // Minutes are not wrapped into hours: 83456 gives "01:23:456" and 3600000 gives "60:00:000".
    const int minutes = ms / 60000;
    const int seconds = (ms / 1000) % 60;
    const int millis = ms % 1000;
    return juce::String (minutes).paddedLeft ('0', 2) + ":" + juce::String (seconds).paddedLeft ('0', 2)
         + ":" + juce::String (millis).paddedLeft ('0', 3);
}

juce::String LocatorButton::getLabel() const
{
    return active ? formatPosition (position) : "Locator " + juce::String (id);
}

void LocatorButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    OrvaButton::paintButton (g, isMouseOverButton, isButtonDown);

    const int w = getWidth(), h = getHeight();
    if (active)
    {
        auto wash = OrvaLookAndFeel::getCueColour (id);
        if (isButtonDown)
            wash = wash.darker (0.4f);
        g.setColour (wash.withAlpha (0.4f));
        // Leaves one pixel free at the left, top and bottom and two at the right; the text comes
        // later so that the wash does not tint it.
        g.fillRect (1, 1, w - 3, h - 2);
    }

    g.setColour (juce::Colours::lightgrey);
    g.drawText (getLabel(), 4, 2, w - 8, h - 4, juce::Justification::centred, true);
}
} // namespace orva
