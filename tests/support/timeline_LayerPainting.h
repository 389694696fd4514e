#pragma once
// Time-line layers painted offscreen, and a listener that counts their repaint requests.
#include "orva/ui/player/orva_TimeLine.h"

namespace timelinetest
{
/** The layer painted over a width x height image for the window, on a transparent or
    filled background. */
inline juce::Image paintLayer (orva::TimeLine& layer, int width, int height, double start, double length,
                               juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    if (! background.isTransparent())
        g.fillAll (background);
    layer.paint (g, image.getBounds(), start, length);
    return image;
}

struct ChangeCounter : orva::TimeLineListener
{
    void timeLineChanged (int, int) override { ++calls; }
    int calls = 0;
};
} // namespace timelinetest
