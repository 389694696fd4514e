#include <gtest/gtest.h>

#include "orva/engine/main/orva_MainComponent.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/ui/components/orva_ColouredTooltipWindow.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"

#include "support/analysis_SettingsEnvironment.h"

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

/** The tip painted offscreen as the window shows it for the component. (Offscreen no
    process is in the foreground, so the framework's lookup finds no tip: it is noted
    here as that lookup notes it.) */
juce::Image paintTip (orva::ColouredTooltipWindow& window, juce::Component& described)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (&described);
    EXPECT_NE (client, nullptr);
    window.describe (&described, client->getTooltip());
    window.setSize (160, 24);
    return window.createComponentSnapshot (window.getLocalBounds(), false);
}

/** Pixels of the text: those that are neither the background nor the outline. */
int pixelsNear (const juce::Image& image, juce::Colour colour)
{
    int n = 0;
    for (int y = 2; y < image.getHeight() - 2; ++y)
        for (int x = 2; x < image.getWidth() - 2; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            n += std::abs (p.getRed() - colour.getRed()) < 12 && std::abs (p.getGreen() - colour.getGreen()) < 12
                 && std::abs (p.getBlue() - colour.getBlue()) < 12;
        }
    return n;
}
} // namespace

TEST (ColouredTooltipWindow, AMixerKnobsTipIsYellowAndAPlainWidgetsTheMainComponentsGrey)
{
    orva::MainComponent main;
    main.setSize (1200, 700);
    auto& window = main.getTooltipWindow();
    EXPECT_EQ (window.getParentComponent(), &main);

    auto* mixer = orva::getMixerComponent();
    ASSERT_NE (mixer, nullptr);
    auto* knob = mixer->getStrip (0).getElement (orva::ChannelStrip::trimKnobId);
    ASSERT_NE (knob, nullptr);
    const auto yellowTip = paintTip (window, *knob);
    EXPECT_EQ (window.getShownTip(), "Gain A");
    EXPECT_GT (pixelsNear (yellowTip, orva::ksYellow()), 10) << "the tip is written in channel A's colour";
    EXPECT_EQ (pixelsNear (yellowTip, orva::ksLightGrey()), 0);
    EXPECT_EQ (yellowTip.getPixelAt (80, 2), orva::ksBlack()) << "the main component's background";
    EXPECT_EQ (yellowTip.getPixelAt (0, 10), orva::ksLightGrey()) << "and its outline";

    juce::TextButton plain ("plain");
    plain.setTooltip ("Plain widget");
    main.addChildComponent (plain);
    const auto greyTip = paintTip (window, plain);
    EXPECT_GT (pixelsNear (greyTip, orva::ksLightGrey()), 10);
    EXPECT_EQ (pixelsNear (greyTip, orva::ksYellow()), 0);
    main.removeChildComponent (&plain);

    // A parent's colour reaches a child that sets none.
    juce::Component parent;
    parent.setColour (juce::TooltipWindow::textColourId, orva::ksRed());
    juce::TextButton child ("child");
    parent.addChildComponent (child);
    EXPECT_EQ (window.getTextColourFor (&child), orva::ksRed());
    EXPECT_EQ (window.getTextColourFor (nullptr), orva::ksLightGrey());
}

TEST (ColouredTooltipWindow, WithoutAColourOfItsOwnItTakesTheMainComponentsNotTheLookAndFeels)
{
    // The look and feel's tooltip colours equal the main component's; other colours on
    // the main component tell which of the two the window reads.
    orva::MainComponent main;
    main.setSize (1200, 700);
    const juce::Colour background (0xff203040), text (0xff40c0c0), outline (0xffc04080);
    main.setColour (juce::TooltipWindow::backgroundColourId, background);
    main.setColour (juce::TooltipWindow::textColourId, text);
    main.setColour (juce::TooltipWindow::outlineColourId, outline);
    auto& window = main.getTooltipWindow();
    EXPECT_EQ (window.getTextColourFor (nullptr), text);

    juce::TextButton outside ("outside");
    outside.setTooltip ("Outside");
    const auto tip = paintTip (window, outside);
    EXPECT_EQ (tip.getPixelAt (80, 2), background);
    EXPECT_EQ (tip.getPixelAt (0, 10), outline);
    EXPECT_GT (pixelsNear (tip, text), 10);
    EXPECT_EQ (pixelsNear (tip, orva::ksLightGrey()), 0);
}
