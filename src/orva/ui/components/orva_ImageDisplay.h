#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** Draws an image into its bounds less four margins, with a placement. It takes no
    mouse clicks. The image is shared (images come from the framework's cache). */
class ImageDisplay : public juce::Component
{
public:
    ImageDisplay (const juce::Image& image, int top, int right, int bottom, int left,
                  juce::RectanglePlacement placement);
    /** No margins. */
    ImageDisplay (const juce::Image& image, juce::RectanglePlacement placement);

    void setImage (const juce::Image& newImage);
    const juce::Image& getImage() const noexcept { return image; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    juce::BorderSize<int> margins;
    juce::RectanglePlacement placement;
};

/** An image display for a table cell: the image with its margins and placement, then
    the column separator, a vertical line at the right edge in the line colour (black at
    construction). */
class TabledImageDisplay : public ImageDisplay
{
public:
    TabledImageDisplay (const juce::Image& image, int top, int right, int bottom, int left,
                        juce::RectanglePlacement placement);

    void setLineColour (juce::Colour colour);
    juce::Colour getLineColour() const noexcept { return lineColour; }

    void paint (juce::Graphics& g) override;

private:
    juce::Colour lineColour { juce::Colours::black };
};
} // namespace orva
