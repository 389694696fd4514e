#include <gtest/gtest.h>

#include "orva/ui/components/orva_ImageHyperlinkComponent.h"
#include "support/ui_FakeOpener.h"
#include "support/ui_MouseEvents.h"

using namespace orva;
using uitest::FakeOpener;

namespace
{
// 80 x 80: a transparent ring of 10 pixels round an opaque square, as the link pictures
// have a transparent ground.
juce::Image picture()
{
    juce::Image image (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xffc06040));
    g.fillRect (10, 10, 60, 60);
    return image;
}

// The size a link has on the preferences' about page; the picture's 80 x 80 is what the
// picture-above-caption style leaves (3-pixel edges, a 16-pixel caption line), so it is
// drawn unscaled, centred at x 35.
constexpr int linkWidth = 150, linkHeight = 102;
const juce::Point<int> pictureCentre { 35 + 40, 3 + 40 };
const juce::Point<int> pictureGround { 35 + 5, 3 + 5 };

// Mid grey: neither the look and feel's light nor its dark captions vanish on it.
const juce::Colour ground (0xff808080);

juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (ground);
    c.paintEntireComponent (g, false);
    return image;
}

// Through Component, where the mouse callbacks are public.
void press (juce::Component& button, juce::Point<float> at)
{
    button.mouseDown (uitest::mouseEvent (button, at, at, 1, false));
}

void release (juce::Component& button, juce::Point<float> at, juce::Point<float> downAt)
{
    const bool dragged = at != downAt;
    if (dragged)
        button.mouseDrag (uitest::mouseEvent (button, at, downAt, 1, true));
    button.mouseUp (uitest::mouseEvent (button, at, downAt, 1, dragged));
}

void click (juce::Component& button)
{
    const juce::Point<float> middle (linkWidth / 2.0f, linkHeight / 2.0f);
    press (button, middle);
    release (button, middle, middle);
}
} // namespace

TEST (ImageHyperlinkComponent, IsAPictureButtonWithItsCaptionUnderIt)
{
    ImageHyperlinkComponent link ("https://example.org/", picture(), "WEBSITE");
    link.setSize (linkWidth, linkHeight);
    auto& button = link.getButton();

    EXPECT_EQ (button.getName(), "imageHyperlinkComponentButton");
    EXPECT_EQ (button.getStyle(), juce::DrawableButton::ImageAboveTextLabel);
    EXPECT_EQ (button.getButtonText(), "WEBSITE");
    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_EQ (button.getParentComponent(), &link);
    EXPECT_TRUE (button.isVisible());
    EXPECT_EQ (button.getBounds(), link.getLocalBounds());
    EXPECT_EQ (button.getImageBounds(), juce::Rectangle<float> (3.0f, 3.0f, 144.0f, 80.0f));
    ASSERT_NE (button.getNormalImage(), nullptr);
    ASSERT_NE (button.getOverImage(), nullptr);
    ASSERT_NE (button.getDownImage(), nullptr);
    EXPECT_FALSE (link.openOnSingleClick) << "the about panel switches it on";
    EXPECT_EQ (link.getTooltip(), "");

    link.setSize (200, 120);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 200, 120));
}

TEST (ImageHyperlinkComponent, TheMouseDarkensThePictureAndLeavesItsGround)
{
    ImageHyperlinkComponent link ("https://example.org/", picture(), "WEBSITE");
    link.setSize (linkWidth, linkHeight);
    auto& button = link.getButton();
    const auto colour = juce::Colour (0xffc06040);

    struct Case
    {
        const char* state;
        float darkening;
    };
    const Case cases[] = { { "normal", 0.0f }, { "over", 0.12f }, { "down", 0.25f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        const juce::String state (c.state);
        if (state == "over")
            static_cast<juce::Component&> (button).mouseEnter (uitest::mouseEvent (button, { 75.0f, 40.0f }, { 75.0f, 40.0f }, 0, false));
        if (state == "down")
            press (button, { 75.0f, 40.0f });
        EXPECT_EQ (button.getState(), state == "normal" ? juce::Button::buttonNormal
                                      : state == "over" ? juce::Button::buttonOver
                                                        : juce::Button::buttonDown);

        const auto image = snapshot (link);
        const auto inside = image.getPixelAt (pictureCentre.x, pictureCentre.y);
        const auto expected = colour.interpolatedWith (juce::Colours::black, c.darkening);
        EXPECT_NEAR (inside.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (inside.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (inside.getBlue(), expected.getBlue(), 2);
        EXPECT_EQ (image.getPixelAt (pictureGround.x, pictureGround.y), ground)
            << "the transparent ground shows what lies behind in every state";

        // The caption: ink in the 16-pixel line under the picture, none beside the picture.
        int captionInk = 0, besideInk = 0;
        for (int y = 0; y < linkHeight; ++y)
            for (int x = 0; x < linkWidth; ++x)
            {
                const bool ink = image.getPixelAt (x, y) != ground;
                captionInk += ink && y >= 86;
                besideInk += ink && y < 83 && (x < 35 || x >= 115);
            }
        EXPECT_GT (captionInk, 20);
        EXPECT_EQ (besideInk, 0);
    }
    release (button, { 75.0f, 40.0f }, { 75.0f, 40.0f });
}

TEST_F (FakeOpener, AClickOpensTheAddressOnceAsWritten)
{
    const juce::String addresses[] = {
        "https://example.org/about",
        "https://example.org/downloads?product=tarsk&os=linux#latest%20build",
    };
    for (const auto& address : addresses)
    {
        ImageHyperlinkComponent link (address, picture(), "UPDATES");
        link.setSize (linkWidth, linkHeight);
        click (link.getButton());
        EXPECT_EQ (waitForArguments(), juce::StringArray (address));
        EXPECT_TRUE (waitForArguments (300).isEmpty()) << "once";
    }
}

TEST_F (FakeOpener, APressReleasedOutsideOpensNothing)
{
    ImageHyperlinkComponent link ("https://example.org/", picture(), "FORUM");
    link.setSize (linkWidth, linkHeight);
    const juce::Point<float> inside (75.0f, 40.0f), outside (300.0f, 40.0f);
    press (link.getButton(), inside);
    release (link.getButton(), outside, inside);
    EXPECT_TRUE (waitForArguments (500).isEmpty());
}

TEST_F (FakeOpener, OnlyAddressesPassingTheLinkCheckOpen)
{
    // JUCE's own check calls any non-empty text well formed.
    ASSERT_TRUE (juce::URL ("not a url").isWellFormed());
    for (const char* address : { "not a url", "file:///etc/passwd", "https://", "ftp://example.org/" })
    {
        ImageHyperlinkComponent link (address, picture(), "FORUM");
        link.setSize (linkWidth, linkHeight);
        click (link.getButton());
        EXPECT_TRUE (waitForArguments (300).isEmpty()) << address;
    }
}

TEST_F (FakeOpener, AQuoteAndACommandInTheAddressStayOneArgument)
{
    const juce::String address ("http://example.org/\"$(touch${IFS}x)\"");
    ImageHyperlinkComponent link (address, picture(), "WEBSITE");
    link.setSize (linkWidth, linkHeight);
    click (link.getButton());
    EXPECT_EQ (waitForArguments(), juce::StringArray (address));
    EXPECT_FALSE (folder.getChildFile ("x").exists()) << "no shell ran the address";
    EXPECT_FALSE (previousFolder.getChildFile ("x").exists());
}
