#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** An artwork shrunk to fit (never enlarged) and centred, or "No Artwork" in a square of
    at most 100 x 100; framed when asked. The image is not owned. */
class ArtworkDisplay : public juce::Component
{
public:
    explicit ArtworkDisplay (bool framed = true) : frame (framed) {}

    void setImage (juce::Image* newImage) noexcept { image = newImage; }
    juce::Image* getImage() const noexcept { return image; }

    /** Where the image (or the 100 x 100 stand-in) sits in the display. */
    juce::Rectangle<int> getImageArea() const;

    void paint (juce::Graphics& g) override;

private:
    juce::Image* image = nullptr;
    juce::RectanglePlacement placement { juce::RectanglePlacement::onlyReduceInSize };
    bool frame;
};
} // namespace orva
