// The preferences window on a desktop, alone and as the main window makes it: run under
// the Xvfb (1280 x 1024) of tests/kestrune/ks_TarskOnScreen_test.sh; skipped without a
// display.

#include "kestrune/ui/ks_PreferencesWindow.h"

#include "kestrune/ui/ks_MainWindow.h"
#include "kestrune/ui/ks_AboutComponent.h"
#include "orva/ui/components/orva_AboutComponent.h"
#include "orva/ui/settings/orva_SettingsPanel.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

// A namespace-scope static is constructed before main runs, so this is in place before the first
// test asks for a display.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
// googletest owns the environment and deletes it. Its SetUp runs once before the first test and
// its TearDown after the last, so the tests here share one set of settings and one language.
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

TEST (PreferencesWindow, ATitledFixedDialogOfThePanelCentredOnTopThatEscapeHides)
{
    // GTEST_SKIP returns from the test body, so the check has to come before the window is
    // constructed.
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "the preferences window needs a display (run under Xvfb)";

    kestrune::PreferencesWindow window;
    EXPECT_EQ (window.getName(), "Tarsk Preferences");
    EXPECT_FALSE (window.isOnDesktop()) << "not mapped, even as an empty box, before it is shown";
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_FALSE (window.isResizable());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getBackgroundColour(),
               juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId));

    auto& panel = window.getSettingsPanel();
    EXPECT_EQ (panel.getWidth(), 450);
    EXPECT_EQ (panel.getHeight(), 500);
    EXPECT_EQ (panel.getNumPages(), 6);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // One pixel of tolerance, because halving an odd width or height rounds down.
    EXPECT_NEAR (window.getBounds().getCentreX(), screen.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), screen.getCentreY(), 1);

    auto& tooltips = window.getTooltipWindow();
    EXPECT_EQ (tooltips.getParentComponent(), &window);
    // As the tip is drawn: black text on light grey, a black outline.
    EXPECT_EQ (window.findColour (juce::TooltipWindow::textColourId), orva::ksBlack());
    // The image starts out fully transparent, so a colour read back from it can only come from
    // drawTooltip.
    auto tip = juce::Image (juce::Image::ARGB, 120, 30, true);
    {
        // The inner scope destroys the Graphics before the pixels are read, so the drawing is
        // finished by then.
        juce::Graphics g (tip);
        tooltips.getLookAndFeel().drawTooltip (g, "tip", 120, 30);
    }
    // Two probes: (60, 2) is centred just below the top edge, above the text, and gives the
    // background; (0, 15) lies on the left edge and gives the outline.
    EXPECT_EQ (tip.getPixelAt (60, 2), orva::ksLightGrey());
    EXPECT_EQ (tip.getPixelAt (0, 15), orva::ksBlack());
    int dark = 0;
    // The loops leave out the one-pixel border. Otherwise the black outline alone would pass the
    // check even if no text were drawn.
    for (int x = 1; x < 119; ++x)
        for (int y = 1; y < 29; ++y)
            dark += tip.getPixelAt (x, y).getBrightness() < 0.3f;
    EXPECT_GT (dark, 5) << "the text in black";

    window.setVisible (true);
    EXPECT_TRUE (window.isOnDesktop());
    // keyPressed is virtual, so the call through the base class still reaches the window's own
    // handling. The true result says that the key was consumed.
    EXPECT_TRUE (static_cast<juce::Component&> (window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window.isVisible()) << "Escape hides the window";
    window.setVisible (true);
    // The window lives on the stack here, so closing may only hide it; deleting itself would
    // destroy it twice.
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());

    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::french);
    // The title follows the language while the window exists. The literal is split before the "f"
    // because a hex escape takes in every hex digit that follows, and "f" would be read as part of
    // \xa9.
    EXPECT_EQ (window.getName(), juce::String::fromUTF8 ("Pr\xc3\xa9""f\xc3\xa9rences de Tarsk"));
    // English is restored because the language is shared with the tests that run later.
    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::english);
    EXPECT_EQ (window.getName(), "Tarsk Preferences");
}

TEST (PreferencesWindow, TheAboutPageIsTheAboutBoxMadeAnewEachTimeItIsChosen)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "the preferences window needs a display (run under Xvfb)";

    kestrune::PreferencesWindow window;
    auto& panel = window.getSettingsPanel();
    panel.setCurrentPage ("About");
    auto* page = dynamic_cast<kestrune::AboutComponent*> (panel.getCurrentPage());
    ASSERT_NE (page, nullptr) << "the page is the about box";
    // The page fills the panel below its top 75 pixels: 75 + 425 = 500, the panel's height.
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 75, 450, 425));
    auto* about = &page->getPanel();
    EXPECT_EQ (about->getCredits().getBounds(), juce::Rectangle<int> (0, 0, 450, 303));
    // ASSERT rather than EXPECT, as the next line indexes the third link. The links share the
    // width equally, 450 / 3 = 150, so the third starts at 300, directly under the credits, which
    // end at 303.
    ASSERT_EQ (about->getNumLinks(), 3);
    EXPECT_EQ (about->getLink (2)->getBounds(), juce::Rectangle<int> (300, 303, 150, 102));

    // A SafePointer turns null when its component is deleted. The plain pointers page and about
    // dangle after the next page change and must not be used below it.
    juce::Component::SafePointer<juce::Component> first (page);
    panel.setCurrentPage ("General");
    EXPECT_EQ (first.getComponent(), nullptr) << "gone with the next page change";
    panel.setCurrentPage ("About");
    // Only the type is checked, not that the address differs, since a new page may be allocated
    // where the old one was.
    EXPECT_NE (dynamic_cast<kestrune::AboutComponent*> (panel.getCurrentPage()), nullptr);
}

TEST (PreferencesWindow, TheMainWindowMakesItHiddenWithItsColoursAndShowsItWithCtrlComma)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "the main window needs a display (run under Xvfb)";

    kestrune::MainWindow main;
    auto& preferences = main.getPreferencesWindow();
    EXPECT_FALSE (preferences.isVisible());

    auto& look = preferences.getLookAndFeel();
    EXPECT_NE (&look, &juce::LookAndFeel::getDefaultLookAndFeel()) << "a look and feel of its own";
    struct Colour
    {
        int id;
        juce::Colour colour;
    };
    // The ids are raw numbers, so a failure prints the id in hex to point to its row in the table.
    for (const auto& c : { Colour { 0x1000700, orva::ksLightGrey() }, Colour { 0x1000600, orva::ksBlack() },
                           Colour { 0x1000800, orva::ksOrange() }, Colour { 0x1000900, orva::ksGrey() },
                           Colour { 0x1000601, orva::ksBlack() }, Colour { 0x1000d00, orva::ksOrange() },
                           Colour { 0x1000c00, orva::ksBlack() }, Colour { 0x1000b00, orva::ksLightGrey() },
                           Colour { 0x1000a00, orva::ksBlack() } })
        EXPECT_EQ (look.findColour (c.id), c.colour) << juce::String::toHexString (c.id);

    juce::ApplicationCommandInfo info (kestrune::MainWindow::preferences);
    main.getCommandInfo (kestrune::MainWindow::preferences, info);
    EXPECT_EQ (info.shortName, "Preferences...");
    EXPECT_EQ (info.description, "Show Preferences Window");
    EXPECT_EQ (info.categoryName, "General");
    EXPECT_NE (info.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor, 0);
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ (info.defaultKeypresses.size(), 1);
    // commandModifier is Ctrl on Linux and Windows and Cmd on macOS.
    EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0));

    // The command is performed directly, so no key mapping takes part; the shortcut is covered
    // only by the default keypress checked above.
    ASSERT_TRUE (main.perform (juce::ApplicationCommandTarget::InvocationInfo (kestrune::MainWindow::preferences)));
    EXPECT_TRUE (preferences.isVisible());
    EXPECT_TRUE (static_cast<juce::Component&> (preferences).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (preferences.isVisible());
    // The reference taken at the start is used again after hiding, so the command has to show that
    // same object and not a replacement.
    ASSERT_TRUE (main.perform (juce::ApplicationCommandTarget::InvocationInfo (kestrune::MainWindow::preferences)));
    EXPECT_TRUE (preferences.isVisible()) << "the same window comes back";
}
} // namespace
