#include "orva/ui/components/orva_ColouredTooltipWindow.h"

#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
juce::Colour ColouredTooltipWindow::getTextColourFor (const juce::Component* component) const
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (c->isColourSpecified (textColourId))
            return c->findColour (textColourId);
    return findColour (textColourId, true);
}

juce::String ColouredTooltipWindow::getTipFor (juce::Component& component)
{
    // The framework shows what this returns for the component under the mouse.
    describe (&component, juce::TooltipWindow::getTipFor (component));
    return lastTip;
}

void ColouredTooltipWindow::describe (juce::Component* component, const juce::String& tip)
{
    described = component;
    lastTip = tip;
}

void ColouredTooltipWindow::paint (juce::Graphics& g)
{
    // The parent's colours, not the look and feel's: the main component sets its own.
    OrvaLookAndFeel::drawTooltipBox (g, lastTip, getWidth(), getHeight(), findColour (backgroundColourId, true),
                                     findColour (outlineColourId, true), getTextColourFor (described.getComponent()));
}
} // namespace orva
