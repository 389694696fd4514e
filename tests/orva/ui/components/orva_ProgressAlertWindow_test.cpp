/*
 * Checks a modal progress window with an optional Cancel button by building real windows and
 * comparing child bounds, painted pixels and modal results with worked-out values. Window holds
 * the progress value together with the window under test, findButton and findBar pick out its
 * children, and darkColumns measures the ink in a snapshot. The icon and key tests run once per
 * table row. The modal tests have to run the message loop, since the result reaches their callback
 * through a later message.
 */
#include <gtest/gtest.h>

#include <optional>

#include "orva/ui/components/orva_ProgressAlertWindow.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/orvatest_MessageWaits.h"

static const orvatest::StandaloneForDisplay standaloneForDisplay;

using orva::ProgressAlertWindow;

namespace
{
// Looks at direct children only and returns the first match, or nullptr when there is none, so a
// caller has to know that the window was built with a button. The window keeps ownership.
juce::TextButton* findButton (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            return button;
    return nullptr;
}

juce::ProgressBar* findBar (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
            return bar;
    return nullptr;
}

struct Window
{
    explicit Window (bool cancel, juce::AlertWindow::AlertIconType icon = juce::AlertWindow::NoIcon,
                     const juce::String& message = "One line")
        : window ("File Import", message, icon, progress, cancel)
    {
        // The pixel positions worked out in the tests follow from this size.
        window.setSize (400, 150);
    }

    // Declared before window, so it already holds 0.25 when the window is constructed with it, and
    // it is still alive while the window is destroyed.
    double progress = 0.25;
    ProgressAlertWindow window;
};

// Brightness is the largest of the three channels. The lower end of the background gradient is
// about 140 of 255, or 0.55, and dark red is about as bright, so neither counts as ink; black text
// does.
bool isDark (juce::Colour c) { return c.getBrightness() < 0.35f; }

// The first and last columns of an area holding a dark pixel ({-1, -1} when none).
std::pair<int, int> darkColumns (const juce::Image& image, juce::Rectangle<int> area)
{
    std::pair<int, int> span { -1, -1 };
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (isDark (image.getPixelAt (x, y)))
            {
                // Columns are visited from left to right, so the first hit fixes the start and
                // each later one moves the end. One dark pixel settles a column, hence the break.
                if (span.first < 0)
                    span.first = x;
                span.second = x;
                break;
            }
    return span;
}
} // namespace

TEST (ProgressAlertWindow, LayoutAt400x150WithCancelPlacesButtonBarTitleAndMessage)
{
    Window w (true);
    auto* button = findButton (w.window);
    auto* bar = findBar (w.window);
    ASSERT_NE (button, nullptr);
    ASSERT_NE (bar, nullptr);

    EXPECT_EQ (button->getButtonText(), "Cancel");
    EXPECT_EQ (button->getHeight(), 28);
    // 150 * 0.95 is 142.5, cut to 142, so the 28 pixel button starts at y = 114. The bar then
    // starts at 114 - 32 = 82 and ends at 104, which leaves 10 pixels above the button.
    EXPECT_EQ (button->getBottom(), (int) (150 * 0.95));
    EXPECT_EQ (button->getX(), (400 - button->getWidth()) / 2);
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (40, button->getY() - 32, 320, 22));
    EXPECT_EQ (w.window.getTitleArea(), juce::Rectangle<int> (10, 10, 380, 20));

    // One line, centred between y = 30 and 10 pixels above the bar.
    const auto message = w.window.getMessageArea();
    EXPECT_EQ (message.getX(), 10);
    EXPECT_EQ (message.getWidth(), 380);
    // The free band runs from 30 to 72. A height under 30 shows that the area is fitted to the
    // line of text and does not fill the band.
    EXPECT_GT (message.getHeight(), 10);
    EXPECT_LT (message.getHeight(), 30);
    EXPECT_NEAR (message.getCentreY(), (30 + bar->getY() - 10) / 2.0, 1.0);

    EXPECT_FLOAT_EQ (w.window.getMessageFont().getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (w.window.getTitleFont().getHeight(), 16.5f);
    EXPECT_TRUE (w.window.getTitleFont().isBold());
}

TEST (ProgressAlertWindow, MessageIsCutTo2048AndAnEqualMessageDoesNotRelayout)
{
    Window w (true);
    w.window.setMessage (juce::String::repeatedString ("m", 3000));
    EXPECT_EQ (w.window.getMessage().length(), 2048);

    // Move the bar away: an equal message leaves it there, a new one lays it out again.
    auto* bar = findBar (w.window);
    const auto laidOut = bar->getBounds();
    bar->setBounds (0, 0, 5, 5);

    // 2500 characters are cut to the same 2048 as the 3000 before, so this counts as equal only if
    // the comparison is made on the cut text.
    w.window.setMessage (juce::String::repeatedString ("m", 2500));
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 0, 5, 5));

    w.window.setMessage ("Another");
    // The bar's place does not depend on the message, so a new layout restores the earlier bounds.
    EXPECT_EQ (bar->getBounds(), laidOut);
}

TEST (ProgressAlertWindow, PaintsTheGreyGradientTitleAndOutline)
{
    Window w (true);
    const auto image = w.window.createComponentSnapshot (w.window.getLocalBounds(), false);

    const auto top = juce::Colours::lightgrey.brighter (0.2f);
    const auto bottom = juce::Colours::lightgrey.darker (0.5f);
    // Rows 1 and 148 lie just inside the gradient's ends, and the grey changes by about half a
    // level per row, so an exact match can't be expected.
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 4 && std::abs (a.getGreen() - b.getGreen()) <= 4
            && std::abs (a.getBlue() - b.getBlue()) <= 4;
    };

    // Column 5 holds nothing but the background (inside the 1-pixel outline).
    EXPECT_TRUE (near (image.getPixelAt (5, 1), top)) << image.getPixelAt (5, 1).toDisplayString (false);
    EXPECT_TRUE (near (image.getPixelAt (5, 148), bottom)) << image.getPixelAt (5, 148).toDisplayString (false);
    EXPECT_EQ (image.getPixelAt (0, 75), w.window.findColour (juce::AlertWindow::outlineColourId));

    // The title is drawn in black within its area.
    bool titleInk = false;
    for (int x = 10; x < 390 && ! titleInk; ++x)
        for (int y = 10; y < 30 && ! titleInk; ++y)
            titleInk = isDark (image.getPixelAt (x, y));
    EXPECT_TRUE (titleInk);
}

struct IconCase
{
    juce::AlertWindow::AlertIconType icon;
    bool leftAligned;
};

class ProgressAlertWindowIcons : public ::testing::TestWithParam<IconCase>
{
};

TEST_P (ProgressAlertWindowIcons, IconSquareAndMessageRoom)
{
    const auto param = GetParam();
    Window w (false, param.icon, "MMMM");
    const auto image = w.window.createComponentSnapshot (w.window.getLocalBounds(), false);

    const int s = ProgressAlertWindow::iconSideFor (150);
    EXPECT_EQ (s, 128);
    // -128 / 10 is cut towards zero to -12, and 2 less gives -14.
    const int corner = -s / 10 - 2; // the square is (-14, -14, 128, 128)
    EXPECT_EQ (corner, -14);

    // Right of the icon's glyph, the message's ink: 78 pixels kept free beside an icon.
    const auto area = w.window.getMessageArea();
    // Columns left of 80 are dropped, because the icon's own black glyph would otherwise be taken
    // for the start of the message.
    const auto [first, last] = darkColumns (image, area.withLeft (80));
    ASSERT_GE (first, 0);

    // With the area at x = 10 and 380 wide, left-aligned ink starts near 10 + 78 = 88, and the
    // warning's text centres on 88 + 302 / 2 = 239. Without an icon the centre is 10 + 190 = 200.
    const int space = param.icon == juce::AlertWindow::NoIcon ? 0 : ProgressAlertWindow::iconSpace;
    if (param.leftAligned)
        EXPECT_NEAR (first, area.getX() + space, 3);
    else
        EXPECT_NEAR ((first + last) / 2.0, area.getX() + space + (area.getWidth() - space) / 2.0, 3.0);

    // This is the point (50, 102), halfway across the square and 12 pixels above its lower edge at
    // 114.
    const auto inSquare = image.getPixelAt (corner + s / 2, corner + s - 12);
    if (param.icon == juce::AlertWindow::WarningIcon)
        EXPECT_EQ (inSquare, juce::Colours::darkred);
    else
        EXPECT_NE (inSquare, juce::Colours::darkred);

    if (param.leftAligned) // the black "?" or "i" sits in the square
        EXPECT_GE (darkColumns (image, { 0, 20, corner + s, 60 }).first, 0);
}

INSTANTIATE_TEST_SUITE_P (Icons, ProgressAlertWindowIcons,
                          ::testing::Values (IconCase { juce::AlertWindow::NoIcon, false },
                                             IconCase { juce::AlertWindow::InfoIcon, true },
                                             IconCase { juce::AlertWindow::QuestionIcon, true },
                                             IconCase { juce::AlertWindow::WarningIcon, false }));

//==============================================================================
struct KeyCase
{
    bool cancelButton;
    int keyCode;
    std::optional<int> result; // none: the window stays modal
};

class ProgressAlertWindowKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P (ProgressAlertWindowKeys, KeysEndTheModalStateAsTheButtonsSay)
{
    const auto param = GetParam();
    Window w (param.cancelButton);

    // The callback writes here by reference, so this variable has to outlive any callback still on
    // its way.
    std::optional<int> result;
    w.window.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { result = r; }));

    // Where no result is expected the loop still runs for 100 ms, so that a callback sent by
    // mistake would show up in result.
    const bool consumed = w.window.keyPressed (juce::KeyPress (param.keyCode));
    // The modal callback comes in a message of its own.
    if (param.result.has_value())
        EXPECT_TRUE (orvatest::pumpUntil ([&] { return result.has_value(); })) << "the modal callback never came";
    else
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_EQ (consumed, param.result.has_value());
    EXPECT_EQ (result, param.result);
    EXPECT_EQ (w.window.isCurrentlyModal(), ! param.result.has_value());
    // Ends the cases that are still modal. Their callback also writes into the local result, so
    // the loop gets another 20 ms while that variable exists.
    w.window.exitModalState (-1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// With a Cancel button, Escape and Return both end with 1, as a click does. Without one, Escape
// ends with 0 and Return is left unconsumed. Space is not handled by the window even when the
// button is there.
INSTANTIATE_TEST_SUITE_P (Keys, ProgressAlertWindowKeys,
                          ::testing::Values (KeyCase { true, juce::KeyPress::escapeKey, 1 },
                                             KeyCase { true, juce::KeyPress::returnKey, 1 },
                                             KeyCase { false, juce::KeyPress::escapeKey, 0 },
                                             KeyCase { false, juce::KeyPress::returnKey, std::nullopt },
                                             KeyCase { true, juce::KeyPress::spaceKey, std::nullopt }));

TEST (ProgressAlertWindow, AClickOnCancelEndsWithOne)
{
    Window w (true);
    std::optional<int> result;
    w.window.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { result = r; }));

    // triggerClick only posts a message, so nothing has ended until the loop below runs.
    findButton (w.window)->triggerClick();
    EXPECT_TRUE (orvatest::pumpUntil ([&] { return result.has_value(); })) << "the click never ended the modal state";
    EXPECT_EQ (result, 1);
}
