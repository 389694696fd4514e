/*
 * Draws two clip lamps from images rendered ahead of time. A resize or a new look and feel works
 * out the lamp size and renders both images; painting then only picks the lit or the unlit one for
 * each channel.
 */
#include "orva/ui/mixer/orva_StereoClippingIndicator.h"

#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
StereoClippingIndicator::StereoClippingIndicator() : VuMeterDisplayBase (2)
{
    setBufferedToImage (true);
}

StereoClippingIndicator::~StereoClippingIndicator() = default;

void StereoClippingIndicator::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // An odd width keeps at least one free column between the lamps.
    const int g = juce::jmax (gap, getWidth() % 2);
    // Width 21: g is 2, both is 19, each lamp is 9 wide and the right one starts at 12, ending
    // flush at 21.
    const int both = getWidth() - g;
    rightLampX = g + both / 2 + both % 2;
    if (auto* lookAndFeel = dynamic_cast<OrvaLookAndFeel*> (&getLookAndFeel()))
        lookAndFeel->createClippingIndicatorImages (this, litImage, unlitImage, both / 2, getHeight(), 1);
}

void StereoClippingIndicator::lookAndFeelChanged()
{
    // The images come from the look and feel, so they are rendered again even at an unchanged
    // size.
    resized();
}

void StereoClippingIndicator::paint (juce::Graphics& g)
{
    if (! litImage.isValid() || ! unlitImage.isValid())
    {
        // No images yet, or a look and feel of another type: plain black.
        g.fillAll (ksBlack());
        return;
    }
    g.drawImageAt (getValue (0).clipped ? litImage : unlitImage, 0, 0);
    g.drawImageAt (getValue (1).clipped ? litImage : unlitImage, rightLampX, 0);
}
} // namespace orva
