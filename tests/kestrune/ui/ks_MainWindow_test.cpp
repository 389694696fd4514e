// The main window on a desktop: run under the Xvfb (1280 x 1024) of
// tests/kestrune/ks_TarskOnScreen_test.sh; skipped without a display.

#include "kestrune/ui/ks_MainWindow.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/shell_ShellEnvironment.h"

#include <gtest/gtest.h>

static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

const auto* const environment = testing::AddGlobalTestEnvironment (new shelltest::ShellEnvironment);

juce::Point<int> pairOf (int id)
{
    const auto* pair = dynamic_cast<const orva::IntPairPropertyValue*> (orva::getSettingsManager()->getValueOf (id).asCustomValue());
    return pair != nullptr ? juce::Point<int> (pair->getFirst(), pair->getSecond()) : juce::Point<int> (-1, -1);
}

TEST (MainWindow, TakesAndKeepsItsPlaceAndSizeAndTogglesFullscreen)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "the main window needs a display (run under Xvfb)";

    auto* settings = orva::getSettingsManager();
    const auto largest = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);

    kestrune::MainWindow window;
    EXPECT_EQ (window.getName(), "Kestrune Tarsk");
    EXPECT_EQ (window.getWidth(), 640);
    EXPECT_EQ (window.getHeight(), 480);
    EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), 320);
    EXPECT_EQ (window.getConstrainer()->getMinimumHeight(), 240);
    EXPECT_EQ (window.getConstrainer()->getMaximumWidth(), largest.getWidth());

    // Listening reports the defaults: (0, 44), 1440 x 856 brought within the monitor.
    settings->addListener (&window);
    EXPECT_EQ (window.getPosition(), juce::Point<int> (0, 44));
    EXPECT_EQ (window.getWidth(), juce::jmin (1440, largest.getWidth()));
    EXPECT_EQ (window.getHeight(), juce::jmin (856, largest.getHeight()));
    window.setVisible (true);

    // Before the display is initialised, moves are not kept.
    window.setBounds (20, 60, 700, 500);
    EXPECT_EQ (pairOf (Id::mainWindowPosition), juce::Point<int> (0, 44));
    EXPECT_EQ (pairOf (Id::mainWindowSize), juce::Point<int> (1440, 856));

    window.initialiseDisplay();
    window.setBounds (30, 70, 800, 600);
    EXPECT_EQ (pairOf (Id::mainWindowPosition), juce::Point<int> (30, 70));
    EXPECT_EQ (pairOf (Id::mainWindowSize), juce::Point<int> (800, 600));

    // And the other way: the settings move and size the window; no pair, no change.
    settings->setValueOf (Id::mainWindowSize, orva::IntPairPropertyValue (900, 650), true);
    settings->setValueOf (Id::mainWindowPosition, orva::IntPairPropertyValue (5, 50), true);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (5, 50, 900, 650));
    settings->setValueOf (Id::mainWindowSize, orva::IntPairPropertyValue (100, 100), true);
    EXPECT_EQ (window.getWidth(), 320) << "a size is brought within the limits";
    EXPECT_EQ (window.getHeight(), 240);
    settings->setValueOf (Id::mainWindowSize, orva::IntPairPropertyValue (900, 650), true);

    // Fullscreen twice: back where it was, and setting 1 off again.
    const auto before = window.getBounds();
    juce::ApplicationCommandTarget::InvocationInfo fullscreen (kestrune::MainWindow::fullscreen);
    ASSERT_TRUE (window.perform (fullscreen));
    EXPECT_TRUE (window.isInKioskMode());
    EXPECT_TRUE (settings->getValueOf (Id::mainWindowKioskMode).asBool());
    EXPECT_EQ (pairOf (Id::mainWindowSize), juce::Point<int> (900, 650)) << "kiosk bounds are not kept";
    ASSERT_TRUE (window.perform (fullscreen));
    EXPECT_FALSE (window.isInKioskMode());
    EXPECT_FALSE (settings->getValueOf (Id::mainWindowKioskMode).asBool());
    EXPECT_EQ (window.getBounds(), before);

    // Menus: File the imports, the missing-media manager, Reload Tags and the session submenu; View the display
    // modes, the media rack's five panes, split and Fullscreen.
    EXPECT_EQ (window.getMenuBarNames(), juce::StringArray ({ "File", "View" }));
    const auto idsOf = [&window] (int index)
    {
        juce::Array<int> ids;
        auto menu = window.getMenuForIndex (index, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ids.add (it.getItem().isSeparator ? -1 : it.getItem().itemID);
        return ids;
    };
    // Without an application object the framework's Quit is not registered.
    EXPECT_EQ (idsOf (0), juce::Array<int> ({ 0, -1, kestrune::MainWindow::launchMissingMediaManagerCommand,
                                              kestrune::MainWindow::reloadTagsCommand, -1, 0, kestrune::MainWindow::preferences, -1 }));
    EXPECT_EQ (idsOf (1), juce::Array<int> ({ 0x20040, 0x20041, -1, 0x20050, 0x20051, 0x20052, 0x20053, 0x20054, -1, 0x20046, -1,
                                              kestrune::MainWindow::fullscreen }));

    juce::Array<juce::CommandID> commands;
    window.getAllCommands (commands);
    for (auto c : commands)
    {
        juce::ApplicationCommandInfo info (c);
        window.getCommandInfo (c, info);
        EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor) == 0, c == kestrune::MainWindow::record)
            << "only Record is listed in the key editor";
    }

    settings->removeListener (&window);
}
} // namespace
