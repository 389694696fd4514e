#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "orva/ui/components/orva_ImageHyperlinkComponent.h"
#include "support/ProgressWindowTestSupport.h"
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

// Without it JUCE ends the process at the first X error of a window put on the desktop.
const orvatest::StandaloneForDisplay standalone;

// Runs xdotool on the display and waits for it; false when it is missing or fails.
bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command ("xdotool");
    command.addArray (arguments);
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (5000) && process.getExitCode() == 0;
}

bool movePointer (juce::Point<int> onScreen)
{
    return xdotool ({ "mousemove", juce::String (onScreen.x), juce::String (onScreen.y) });
}

// The X events reach the window only through the message loop.
bool pumpUntil (const std::function<bool()>& done, int milliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

// What JUCE delivered to the button, so each step waits until its event has arrived.
struct PointerLog : juce::MouseListener
{
    void mouseEnter (const juce::MouseEvent&) override { entered = true; }
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseDrag (const juce::MouseEvent& e) override { lastDrag = e.getPosition(); }
    void mouseUp (const juce::MouseEvent& e) override
    {
        ++ups;
        upAt = e.getPosition();
    }

    bool entered = false;
    int downs = 0, ups = 0;
    juce::Point<int> lastDrag { -1, -1 }, upAt { -1, -1 };
};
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

TEST_F (FakeOpener, APressOpensOnlyWhenReleasedOverTheLink)
{
    // A button asks the live pointer whether it is still over it, so only a real pointer on
    // a real window tells a release outside from one inside.
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display: a release outside needs a real pointer over a window";
    if (! xdotool ({ "version" }))
    {
        if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
            FAIL() << "xdotool is missing (package xdotool)";
        GTEST_SKIP() << "no xdotool to move and press the pointer";
    }

    struct Case
    {
        const char* release;
        juce::Point<int> releaseAt;
        bool opens;
    };
    const juce::Point<int> pressAt (75, 40);
    const Case cases[] = {
        { "where it was pressed", pressAt, true },
        { "elsewhere on the link", { 140, 95 }, true },
        { "just past its edge", { linkWidth + 5, 40 }, false },
        { "far outside", { 300, 40 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.release);
        PointerLog log;
        ImageHyperlinkComponent link ("https://example.org/", picture(), "FORUM");
        link.setBounds (200, 200, linkWidth, linkHeight);
        link.getButton().addMouseListener (&log, false);
        link.addToDesktop (0);
        link.setVisible (true);
        const auto onScreen = [&link] (juce::Point<int> p) { return link.localPointToGlobal (p); };

        // The window reaches the screen only once the loop runs, and a pointer already there
        // when it appears goes unheard: so the pointer comes in from outside until the button
        // hears it enter.
        for (int attempt = 0; attempt < 50 && ! log.entered; ++attempt)
        {
            ASSERT_TRUE (movePointer ({ 0, 0 }));
            ASSERT_TRUE (movePointer (onScreen (pressAt)));
            pumpUntil ([&] { return log.entered; }, 100);
        }
        ASSERT_TRUE (log.entered) << "the pointer never came over the window";

        // A failed step must not leave the button held for the tests after it.
        bool released = false;
        const juce::ScopeGuard letGo { [&] {
            if (! released)
                xdotool ({ "mouseup", "1" });
        } };
        ASSERT_TRUE (xdotool ({ "mousedown", "1" }));
        ASSERT_TRUE (pumpUntil ([&] { return log.downs == 1; })) << "the press never came";
        if (c.releaseAt != pressAt)
        {
            ASSERT_TRUE (movePointer (onScreen (c.releaseAt)));
            ASSERT_TRUE (pumpUntil ([&] { return log.lastDrag == c.releaseAt; })) << "the drag never came";
        }
        released = xdotool ({ "mouseup", "1" });
        ASSERT_TRUE (released);
        ASSERT_TRUE (pumpUntil ([&] { return log.ups == 1; })) << "the release never came";
        EXPECT_EQ (log.upAt, c.releaseAt);

        if (c.opens)
            EXPECT_EQ (waitForArguments(), juce::StringArray ("https://example.org/"));
        EXPECT_TRUE (waitForArguments (500).isEmpty()) << (c.opens ? "once" : "nothing opens");
    }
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
