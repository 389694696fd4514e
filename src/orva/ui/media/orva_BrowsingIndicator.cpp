/*
 * Fills its bounds with a rounded mark while active, and lets mouse clicks through to what lies
 * behind.
 */
#include "orva/ui/media/orva_BrowsingIndicator.h"

namespace orva
{
BrowsingIndicator::BrowsingIndicator()
{
    setInterceptsMouseClicks (false, false);
}

void BrowsingIndicator::paint (juce::Graphics& g)
{
    if (! active)
        return;
    g.setColour (getKindColour (mainColourKind));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
}
} // namespace orva
