/*
 * Paints an artwork, or a text in its place, with an optional frame. getImageArea() applies the
 * same placement as the drawing call, so the frame follows the picture's edge.
 */
#include "orva/ui/media/orva_ArtworkDisplay.h"

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
namespace
{
bool hasImage (const juce::Image* image) { return image != nullptr && image->isValid(); }
} // namespace

juce::Rectangle<int> ArtworkDisplay::getImageArea() const
{
    // A 400 x 200 image in a 200 x 200 display gives 200 x 100 at (0, 50).
    const auto size = hasImage (image) ? image->getBounds().toDouble() : juce::Rectangle<double> (0.0, 0.0, 100.0, 100.0);
    return placement.appliedTo (size, getLocalBounds().toDouble()).toNearestInt();
}

void ArtworkDisplay::paint (juce::Graphics& g)
{
    const auto area = getImageArea();

    if (hasImage (image))
    {
        g.drawImageWithin (*image, 0, 0, getWidth(), getHeight(), placement);
    }
    else
    {
        g.drawFittedText (juce::LocalisedStrings::translateWithCurrentMappings (NoImage), area.getX() + 5, area.getY(),
                          area.getWidth() - 10, area.getHeight(), juce::Justification::centred, 3, 0.7f);
    }

    if (frame)
        g.drawRect (area, 1);
}
} // namespace orva
