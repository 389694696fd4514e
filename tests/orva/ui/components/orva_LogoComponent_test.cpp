/*
 * Compares a rendered LogoComponent with the embedded logo, pixel by pixel at its original size,
 * in components of three sizes. Outside the logo the picture must stay transparent.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_LogoComponent.h"

#include "OrvaImages.h"

using namespace orva;

TEST (LogoComponent, TheEmbeddedLogoCentredAndNeverScaled)
{
    const auto logo = juce::ImageCache::getFromMemory (OrvaResources::logo_png, OrvaResources::logo_pngSize);
    ASSERT_TRUE (logo.isValid());

    struct Case { int width, height; };
    for (const auto c : { Case { 200, 150 }, Case { 60, 50 }, Case { 90, 90 } })
    {
        LogoComponent component;
        component.setSize (c.width, c.height);
        EXPECT_EQ (component.getImageDisplay().getBounds(), component.getLocalBounds());
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

        // These are negative when the logo is larger than the component, which then shows the
        // logo's middle: a logo 100 wide in a width of 60 would give dx = -20, so x = 0 shows its
        // column 20.
        const int dx = (c.width - logo.getWidth()) / 2, dy = (c.height - logo.getHeight()) / 2;
        int compared = 0;
        for (int y = 0; y < c.height; y += 3)
            for (int x = 0; x < c.width; x += 3)
            {
                const int lx = x - dx, ly = y - dy;
                const bool onLogo = lx >= 0 && ly >= 0 && lx < logo.getWidth() && ly < logo.getHeight();
                const auto expected = onLogo ? logo.getPixelAt (lx, ly) : juce::Colours::transparentBlack;
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), expected.getARGB())
                    << c.width << " x " << c.height << " at " << x << ", " << y;
                compared += onLogo ? 1 : 0;
            }
        // Without this count, a case that met only transparent surroundings would pass.
        EXPECT_GT (compared, 100);
    }
}
