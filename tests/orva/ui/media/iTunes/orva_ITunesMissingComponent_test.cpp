/*
 * Tests the panel shown when no iTunes library is found, by painting it into an image and
 * inspecting pixels. The warning sign is compared with its source picture, and the message is
 * located by counting pure white pixels in chosen strips. Two panel sizes show that sign and text
 * move with the centre. A second test switches the language setting and reads the message again.
 */
#include <gtest/gtest.h>

#include "orva/engine/media/orva_MediaStateImages.h"
#include "orva/ui/media/iTunes/orva_ITunesMissingComponent.h"
#include "support/analysis_SettingsEnvironment.h"

static const auto* const settingsEnvironment = testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment);

using namespace orva;

namespace
{
/** The panel painted offscreen over a dark background. */
juce::Image paint (ITunesMissingComponent& panel, int w, int h)
{
    panel.setBounds (0, 0, w, h);
    // The image has no alpha channel and is filled black before painting, so what the panel leaves
    // untouched reads back as opaque black.
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    panel.paintEntireComponent (g, true);
    return image;
}

// Counts exact white only. Blended pixels at the edges of letters are left out, so the thresholds
// in the tests stay well below the inked area.
int countWhite (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == juce::Colours::white)
                ++n;
    return n;
}
} // namespace

TEST (ITunesMissingComponent, DrawsTheWarningSignInItsBoxAndTheMessageInWhiteBesideIt)
{
    ITunesMissingComponent panel;
    EXPECT_EQ (panel.getMessage(),
               "iTunes library not found. Please ensure you have correctly installed iTunes on your computer.");

    for (auto [w, h] : { std::pair { 600, 200 }, std::pair { 900, 300 } })
    {
        const auto image = paint (panel, w, h);

        // The 16-pixel sign at its size, centred in the 30 x 30 box at (w/2 - 190, h/2 - 12).
        const juce::Rectangle<int> box (w / 2 - 190, h / 2 - 12, 30, 30);
        const auto sign = MediaStateImages::getWarningImage();
        // For a width of 600 and a height of 200 the box starts at (110, 88), and the sign, 7
        // pixels in from each side, at (117, 95).
        const auto signArea = box.withSizeKeepingCentre (16, 16);
        // The expected colour is made opaque because the RGB image holds no alpha to compare with.
        EXPECT_EQ (image.getPixelAt (signArea.getX() + 8, signArea.getY() + 12),
                   sign.getPixelAt (8, 12).withAlpha (1.0f)) << w;
        // The 7-pixel margin around the sign must stay black, which would fail if the sign were
        // stretched to fill its box.
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (! signArea.contains (x, y))
                    ASSERT_EQ (image.getPixelAt (x, y), juce::Colours::black) << x << "," << y;

        // White text from (w/2 - 150, h/2) on, a base line at h/2, lines of at most 400.
        const juce::Rectangle<int> firstLine (w / 2 - 150, h / 2 - 12, 400, 14);
        EXPECT_GT (countWhite (image, firstLine), 40) << w;
        EXPECT_EQ (countWhite (image, { 0, 0, w / 2 - 150, h }), 0) << w;
        // The text may reach w/2 - 150 + 400 = w/2 + 250, so the strip that must hold no white
        // begins one pixel beyond that.
        EXPECT_EQ (countWhite (image, { w / 2 + 251, 0, w - (w / 2 + 251), h }), 0) << w;
        EXPECT_EQ (countWhite (image, { 0, 0, w, h / 2 - 14 }), 0) << w;
        // The message is longer than 400 pixels: it wraps onto a second line.
        EXPECT_GT (countWhite (image, firstLine.translated (0, 14)), 20) << w;
    }
}

TEST (ITunesMissingComponent, FollowsTheLanguage)
{
    ITunesMissingComponent panel;
    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::french, true);
    EXPECT_TRUE (panel.getMessage().startsWith ("Biblioth")) << panel.getMessage();
    // Also puts the shared setting back, so later tests start in English.
    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::english, true);
    EXPECT_TRUE (panel.getMessage().startsWith ("iTunes library not found")) << panel.getMessage();
}
