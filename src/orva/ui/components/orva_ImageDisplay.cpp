/*
 * Paints a shared image inside fixed margins, and in the derived class adds a separator line over
 * the result. Changing the image or the line colour only stores the value and asks for a repaint.
 */
#include "orva/ui/components/orva_ImageDisplay.h"

namespace orva
{
// The margins arrive as top, right, bottom, left, but BorderSize takes top, left, bottom, right,
// hence the swapped order.
ImageDisplay::ImageDisplay (const juce::Image& img, int top, int right, int bottom, int left,
                            juce::RectanglePlacement imagePlacement)
    : image (img), margins (top, left, bottom, right), placement (imagePlacement)
{
    setInterceptsMouseClicks (false, false);
}

ImageDisplay::ImageDisplay (const juce::Image& img, juce::RectanglePlacement imagePlacement)
    : ImageDisplay (img, 0, 0, 0, 0, imagePlacement)
{
}

void ImageDisplay::setImage (const juce::Image& newImage)
{
    image = newImage;
    repaint();
}

void ImageDisplay::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage (image, margins.subtractedFrom (getLocalBounds()).toFloat(), placement);
}

TabledImageDisplay::TabledImageDisplay (const juce::Image& img, int top, int right, int bottom, int left,
                                        juce::RectanglePlacement imagePlacement)
    : ImageDisplay (img, top, right, bottom, left, imagePlacement)
{
}

void TabledImageDisplay::setLineColour (juce::Colour colour)
{
    lineColour = colour;
    repaint();
}

void TabledImageDisplay::paint (juce::Graphics& g)
{
    ImageDisplay::paint (g);
    // Drawn after the image so that the line stays on top, in the last pixel column.
    g.setColour (lineColour);
    g.drawVerticalLine (getWidth() - 1, 0.0f, (float) getHeight());
}
} // namespace orva
