/*
 * Paints a translucent band with a centre line, buffered as an image and transparent to the mouse,
 * so clicks reach what lies below.
 */
#include "orva/ui/components/orva_PlayHead.h"

namespace orva
{
PlayHead::PlayHead()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void PlayHead::paint (juce::Graphics& g)
{
    g.fillAll (colour.withMultipliedAlpha (0.33f));
    g.setColour (colour);
    g.drawVerticalLine (getWidth() / 2, 0.0f, static_cast<float> (getHeight()));
}

void PlayHead::directionChanged (bool)
{
    repaint();
}
} // namespace orva
