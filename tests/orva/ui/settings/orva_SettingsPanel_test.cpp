// The settings panel over the program's settings, offscreen at the window's 450 x 500:
// the page buttons, the line, the page shown and when it is built, the category pages
// and the titles in another language.

#include "orva/ui/settings/orva_SettingsPanel.h"

#include "orva/ui/settings/orva_MediaSettingsComponent.h"
#include "orva/ui/settings/orva_MidiSettingsEditor.h"
#include "orva/ui/settings/orva_PropertyComponent.h"
#include "orva/ui/settings/orva_BpmRangePropertyEditorComponent.h"
#include "orva/ui/settings/orva_PropertyPage.h"
#include "orva/ui/settings/orva_RecSettingsComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Registered during static initialisation, so the settings these tests share are set up once
// before the first of them. GoogleTest deletes the environment.
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

// These names are the keys for finding a page's button and, in English, its title as well. Their
// order is the order of the buttons from left to right.
const juce::StringArray pageNames { "General", "Audio", "Keyboard", "MIDI", "Recording", "About" };

void runMessageLoop (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Stands in for the program's about page. The name identifies it, and the panel that asks for the
// page deletes it when another is shown.
juce::Component* aboutPage()
{
    auto* page = new juce::Component();
    page->setName ("about page");
    return page;
}

// A panel at the window's size for one test. It is built over the shared settings manager, so what
// a test changes there has to be undone.
struct Panel
{
    Panel() { panel.setSize (450, 500); }
    // Takes back a factory that a test has set. Otherwise later tests would get that about page
    // instead of the empty one.
    ~Panel() { orva::getSettingsManager()->aboutPageFactory = nullptr; }

    // Clicks a button as a user would and waits for the page to change, because the click is only
    // posted. The page must have a button, since the lookup returns null for an unknown name.
    void click (const juce::String& page)
    {
        panel.getPageButton (page)->triggerClick();
        runMessageLoop();
    }

    // Built before the constructor's body runs, so the body can already set its size.
    orva::SettingsPanel panel { orva::getSettingsManager() };
};

TEST (SettingsPanel, SixPageButtonsAlongTheTopAGreyLineAndTheGeneralPageBelow)
{
    Panel p;
    auto& panel = p.panel;
    ASSERT_EQ (panel.getNumPages(), 6);

    for (int i = 0; i < pageNames.size(); ++i)
    {
        auto* button = panel.getPageButton (pageNames[i]);
        ASSERT_NE (button, nullptr) << pageNames[i];
        // Buttons are 70 wide and start one pixel in: the sixth begins at 1 + 70 * 5 = 351 and
        // ends at 421, within the 450 of the panel.
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (1 + 70 * i, 1, 70, 70)) << pageNames[i];
        EXPECT_EQ (button->getButtonText(), pageNames[i]);
        // Sharing one radio group makes JUCE switch off the other buttons when one is switched on.
        EXPECT_EQ (button->getRadioGroupId(), 1);
        EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageAboveTextLabel);
        // A margin of 3 on each side leaves 70 - 6 = 64 for the width. The picture ends at 51,
        // which keeps it clear of the title.
        EXPECT_EQ (button->getImageBounds(), juce::Rectangle<float> (3.0f, 3.0f, 64.0f, 48.0f)) << "the picture above the text";
        EXPECT_EQ (button->getToggleState(), i == 0) << pageNames[i];
        EXPECT_FALSE (button->getWantsKeyboardFocus());
    }

    EXPECT_EQ (panel.getCurrentPageName(), "General");
    auto* general = dynamic_cast<orva::MediaSettingsComponent*> (panel.getCurrentPage());
    ASSERT_NE (general, nullptr);
    // The page takes the rest of the panel: 75 + 425 = 500.
    EXPECT_EQ (general->getBounds(), juce::Rectangle<int> (0, 75, 450, 425));

    // Painted: the on button in light grey, the off ones clear, the grey line at y 71.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    // The point lies near the corner of the first button, away from picture and title, so it shows
    // the background alone. Adding 70 to x gives the same spot on the second button.
    EXPECT_EQ (image.getPixelAt (3, 2), orva::ksLightGrey()) << "General is on";
    EXPECT_EQ (image.getPixelAt (73, 2).getAlpha(), 0) << "Audio is off";
    // Both ends and a point between them show that the line crosses the full width.
    for (int x : { 0, 200, 449 })
        EXPECT_EQ (image.getPixelAt (x, 71), juce::Colours::grey) << x;
    EXPECT_EQ (image.getPixelAt (200, 73).getAlpha(), 0) << "nothing between the line and the page";

    // The title is written in black in the bottom 16 pixels, the picture above it.
    int darkInTitle = 0;
    // Counts dark pixels, since the exact shapes depend on the font. This works on the button that
    // is on because its background is light grey. A clear pixel has brightness 0 and would be
    // counted as dark on the others.
    for (int y = 54; y < 70; ++y)
        for (int x = 2; x < 69; ++x)
            darkInTitle += image.getPixelAt (x, y).getBrightness() < 0.3f;
    EXPECT_GT (darkInTitle, 10);
}

TEST (SettingsPanel, APageIsBuiltOnEachChangeOfPageOnly)
{
    Panel p;
    auto& panel = p.panel;
    // A SafePointer becomes null when its component is deleted. The comparison below therefore
    // also fails if the page was rebuilt at the same address.
    juce::Component::SafePointer<juce::Component> general (panel.getCurrentPage());

    panel.setCurrentPage ("General");
    EXPECT_EQ (panel.getCurrentPage(), general.getComponent()) << "the shown page is not built again";

    struct Case
    {
        const char* page;
        // Receives null when no page is shown. A dynamic_cast of null gives null, so the check
        // then fails without a crash.
        std::function<bool (juce::Component*)> isExpected;
    };
    // General is shown at first and comes last here, so each click is a real change of page. About
    // is empty at this point because no factory has been set.
    const Case cases[] = {
        { "Recording", [] (juce::Component* c) { return dynamic_cast<orva::RecSettingsComponent*> (c) != nullptr; } },
        { "MIDI", [] (juce::Component* c) { return dynamic_cast<orva::MidiSettingsEditor*> (c) != nullptr; } },
        { "Keyboard", [] (juce::Component* c) { return dynamic_cast<juce::KeyMappingEditorComponent*> (c) != nullptr; } },
        { "Audio", [] (juce::Component* c) { return c != nullptr; } },
        { "About", [] (juce::Component* c) { return c != nullptr && c->getNumChildComponents() == 0; } },
        { "General", [] (juce::Component* c) { return dynamic_cast<orva::MediaSettingsComponent*> (c) != nullptr; } },
    };
    for (const auto& c : cases)
    {
        // Taken anew before each click, to find out whether that click deleted the page shown
        // until then.
        juce::Component::SafePointer<juce::Component> before (panel.getCurrentPage());
        p.click (c.page);
        EXPECT_EQ (before.getComponent(), nullptr) << c.page << ": the previous page is deleted";
        EXPECT_EQ (panel.getCurrentPageName(), c.page);
        EXPECT_TRUE (c.isExpected (panel.getCurrentPage())) << c.page;
        EXPECT_TRUE (panel.getPageButton (c.page)->getToggleState());
        ASSERT_NE (panel.getCurrentPage(), nullptr);
        EXPECT_EQ (panel.getCurrentPage()->getBounds(), juce::Rectangle<int> (0, 75, 450, 425)) << c.page;
    }

    // Once set, the about page comes from the factory.
    orva::getSettingsManager()->aboutPageFactory = aboutPage;
    p.click ("About");
    EXPECT_EQ (panel.getCurrentPage()->getName(), "about page");
}

TEST (SettingsPanel, AnotherLanguageRetitlesTheButtonsAndKeepsThePageNames)
{
    Panel p;
    auto& panel = p.panel;
    // The panel already exists, so this tests that its buttons are retitled in place. The titles
    // are read below without running the message loop.
    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::french);

    // The accented letters are given as UTF-8 bytes, which makes them independent of the source
    // file's encoding. A hex escape goes on for as long as hex digits follow, so the letters n and
    // r and the space end it here. A letter from a to f would be swallowed.
    const juce::StringArray french { juce::String::fromUTF8 ("G\xc3\xa9n\xc3\xa9ral"), "Audio", "Clavier", "MIDI",
                                     "Enregistrement", juce::String::fromUTF8 ("\xc3\x80 propos") };
    for (int i = 0; i < pageNames.size(); ++i)
    {
        auto* button = panel.getPageButton (pageNames[i]);
        ASSERT_NE (button, nullptr) << "still named " << pageNames[i];
        EXPECT_EQ (button->getButtonText(), french[i]);
    }

    // Pages are still found by their English names while the buttons show French.
    p.click ("Recording");
    EXPECT_NE (dynamic_cast<orva::RecSettingsComponent*> (panel.getCurrentPage()), nullptr);
    p.click ("General");
    EXPECT_NE (dynamic_cast<orva::MediaSettingsComponent*> (panel.getCurrentPage()), nullptr);

    // The language is shared by the tests, and later ones compare English texts, so it has to be
    // set back.
    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::english);
    EXPECT_EQ (panel.getPageButton ("About")->getButtonText(), "About");

    // A panel over a manager without audio or keys offers neither.
    orva::SettingsManager bare;
    orva::SettingsPanel plain (&bare);
    EXPECT_EQ (plain.getPageButton ("Audio"), nullptr);
    EXPECT_EQ (plain.getPageButton ("Keyboard"), nullptr);
    EXPECT_EQ (plain.getPageButton ("MIDI"), nullptr);
    EXPECT_NE (plain.getPageButton ("Recording"), nullptr);
    EXPECT_EQ (plain.getCurrentPageName(), "Recording") << "the first page added is shown";
}

TEST (SettingsPanel, ACategoryPageHasARowPerVisibleSettingOfTheCategory)
{
    auto* settings = orva::getSettingsManager();
    // The page comes straight from the manager without a panel, so the test owns it and deletes
    // it.
    std::unique_ptr<juce::Component> general (settings->createSettingsPage ("General"));
    auto& page = dynamic_cast<orva::PropertyPage&> (*general);

    // The order here is the order of the rows. In English the key of a setting is both the text
    // and the name of its label.
    const juce::StringArray keys { "Peak Files Directory", "BPM detection range", "Security Mode", "Save in Tags",
                                   "End Of Track Alarm", "Auto Cue", "Language", "Time-Stretch Engine" };
    // Stops the test on a mismatch, because the loop and the checks after it reach rows by index.
    ASSERT_EQ (page.getNumRows(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ (page.getLabel (i)->getText(), keys[i]);
        EXPECT_EQ (page.getLabel (i)->getName(), keys[i]);
        EXPECT_EQ (page.getLabel (i)->getJustificationType(), juce::Justification::centredRight);
        // The control belongs to the page as its child and must not be deleted separately.
        EXPECT_EQ (page.getEditor (i)->getParentComponent(), &page);
    }
    EXPECT_NE (dynamic_cast<orva::FilePropertyEditorComponent*> (page.getEditor (0)), nullptr);
    EXPECT_NE (dynamic_cast<orva::BpmRangePropertyEditorComponent*> (page.getEditor (1)), nullptr);
    EXPECT_NE (dynamic_cast<orva::BoolPropertyEditorComponent*> (page.getEditor (3)), nullptr);
    EXPECT_NE (dynamic_cast<orva::IntPropertyEditorComponent*> (page.getEditor (4)), nullptr);
    EXPECT_NE (dynamic_cast<orva::ListPropertyEditorComponent*> (page.getEditor (6)), nullptr);
    EXPECT_NE (dynamic_cast<orva::ListPropertyEditorComponent*> (page.getEditor (7)), nullptr);

    // The hidden settings of "Display" are on no page.
    std::unique_ptr<juce::Component> display (settings->createSettingsPage ("Display"));
    // The page can still be created for a category without visible settings, but it has no rows.
    EXPECT_EQ (dynamic_cast<orva::PropertyPage&> (*display).getNumRows(), 0);
    juce::StringArray pages;
    settings->getPages (pages);
    // Only categories with something to show are listed, so "Display" is left out although its
    // page can be made.
    EXPECT_EQ (pages, juce::StringArray ({ "General" }));
}
} // namespace
