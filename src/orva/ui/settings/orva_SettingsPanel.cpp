/*
 * Shows a strip of radio buttons with one page below it, where the page is built when chosen and
 * deleted when another replaces it. ExtendedPreferencesPanel runs the strip and the swap, and asks
 * createComponentForPage for the content; SettingsPanel decides which pages exist and has the
 * settings manager build them. A page is known by its untranslated name, kept as the button's
 * component name, while the translated title is for display only. The first page added opens at
 * once, so the order of adding matters.
 */
#include "orva/ui/settings/orva_SettingsPanel.h"

#include "orva/ui/utility/orva_ColourPalette.h"

#include <OrvaImages.h>

namespace orva
{
namespace
{
juce::String tr (const juce::String& text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

std::unique_ptr<juce::DrawableImage> makeImage (const juce::Image& image, float overlayAlpha)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    drawable->setOverlayColour (juce::Colours::black.withAlpha (overlayAlpha));
    return drawable;
}
} // namespace

ExtendedPreferencesPanel::ExtendedPreferencesPanel() = default;

ExtendedPreferencesPanel::~ExtendedPreferencesPanel()
{
    // The page goes first, while the panel is still whole. The buttons are then detached from the
    // panel before their list is cleared.
    currentPage.reset();
    for (auto* button : buttons)
        button->removeListener (this);
    removeAllChildren();
    buttons.clear();
}

void ExtendedPreferencesPanel::addSettingsPage (const juce::String& pageName, const juce::String& title, const void* imageData,
                                                int imageDataSize, juce::Colour toggledOnColour, juce::Colour toggledOffColour)
{
    const auto image = juce::ImageCache::getFromMemory (imageData, imageDataSize);
    const auto normal = makeImage (image, 0.0f);
    const auto over = makeImage (image, 0.12f);
    const auto down = makeImage (image, 0.25f);

    // The framework's button shows its text, which is the title; the name stays the page's.
    auto* button = buttons.add (new juce::DrawableButton (pageName, juce::DrawableButton::ImageAboveTextLabel));
    button->setButtonText (title.isNotEmpty() ? title : pageName);
    // The button makes its own copies of the drawables, so the three local ones may go at the end
    // of this method.
    button->setImages (normal.get(), over.get(), down.get());
    button->setColour (juce::DrawableButton::backgroundColourId, toggledOffColour);
    button->setColour (juce::DrawableButton::backgroundOnColourId, toggledOnColour);
    button->setColour (juce::DrawableButton::textColourId, juce::Colours::black);
    button->setColour (juce::DrawableButton::textColourOnId, juce::Colours::black);
    // A shared group makes the buttons exclusive: switching one on switches the others off.
    button->setRadioGroupId (1);
    button->setClickingTogglesState (true);
    button->setWantsKeyboardFocus (false);
    addAndMakeVisible (button);
    button->addListener (this);
    resized();

    // This calls createComponentForPage, possibly while a derived constructor is still running.
    // SettingsPanel can allow that because its settingsManager is set before its first page is
    // added.
    if (currentPageName.isEmpty())
        setCurrentPage (pageName);
}

void ExtendedPreferencesPanel::setCurrentPage (const juce::String& pageName)
{
    if (pageName == currentPageName)
        return;

    // The name is stored before the page is built, so it stays current even if the page comes back
    // null. The area is then empty, and asking for the same name again does nothing.
    currentPageName = pageName;
    // Deleting the old page first means that two pages never exist together; a single reset would
    // build the new one while the old one still lived.
    currentPage.reset();
    currentPage.reset (createComponentForPage (pageName));
    if (currentPage != nullptr)
    {
        addAndMakeVisible (*currentPage);
        // Keeps the page behind the buttons in the child order.
        currentPage->toBack();
        resized();
    }

    // Matters when the page was chosen by code, not by a click. No notification is sent, so
    // buttonClicked is not entered again.
    if (auto* button = getPageButton (pageName))
        button->setToggleState (true, juce::dontSendNotification);
}

void ExtendedPreferencesPanel::changeSettingsPageTitle (const juce::String& pageName, const juce::String& title)
{
    // The lookup goes by name, so it still works after earlier title changes. An unknown page is
    // ignored.
    if (auto* button = getPageButton (pageName))
        if (button->getButtonText() != title)
        {
            button->setButtonText (title);
            button->repaint();
        }
}

juce::DrawableButton* ExtendedPreferencesPanel::getPageButton (const juce::String& pageName) const
{
    // If two buttons share a name, the first one added is found.
    for (auto* button : buttons)
        if (button->getName() == pageName)
            return button;
    return nullptr;
}

int ExtendedPreferencesPanel::getNumPages() const
{
    return buttons.size();
}

void ExtendedPreferencesPanel::resized()
{
    int x = 1;
    for (auto* child : getChildren())
    {
        // Only members of the buttons list count as the strip, so a page that happened to be a
        // DrawableButton would still get the page area. In an 800 x 600 panel that area is 800 x
        // 525 at y 75.
        if (auto* button = dynamic_cast<juce::DrawableButton*> (child); button != nullptr && buttons.contains (button))
        {
            child->setBounds (x, 1, buttonSize, buttonSize);
            x += buttonSize;
        }
        else
        {
            child->setBounds (0, 75, getWidth(), getHeight() - 75);
        }
    }
}

void ExtendedPreferencesPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::grey);
    g.fillRect (0, 71, getWidth(), 1);
}

void ExtendedPreferencesPanel::buttonClicked (juce::Button*)
{
    // The argument is ignored and the button now switched on decides, so a call from one just
    // switched off leads to the same page. A click on the open page's button ends in the early
    // return of setCurrentPage.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::DrawableButton*> (child); button != nullptr && buttons.contains (button)
                                                                         && button->getToggleState())
        {
            setCurrentPage (button->getName());
            // Leaving at once is necessary, as setCurrentPage has changed the child list this loop
            // walks.
            return;
        }
}

//==============================================================================
SettingsPanel::SettingsPanel (SettingsManager* manager) : settingsManager (manager)
{
    const auto on = ksLightGrey();
    const auto off = juce::Colours::transparentBlack;

    // Without the settings services (a window made before them, a tool) only "About" is left.
    if (settingsManager == nullptr)
    {
        addSettingsPage ("About", tr ("About"), OrvaResources::prefs_about_png, OrvaResources::prefs_about_pngSize, on, off);
        return;
    }

    // Categories come first, so the first of them is the page that opens; with none, it is the
    // next page added below. They all share one icon.
    juce::StringArray categories;
    settingsManager->getPages (categories);
    for (const auto& category : categories)
        addSettingsPage (category, tr (category), OrvaResources::prefs_general_png, OrvaResources::prefs_general_pngSize, on, off);

    if (settingsManager->hasAudioSettings())
        addSettingsPage ("Audio", tr ("Audio"), OrvaResources::prefs_misc_png, OrvaResources::prefs_misc_pngSize, on, off);
    if (settingsManager->hasKeyboardSettings())
        addSettingsPage ("Keyboard", tr ("Keyboard"), OrvaResources::prefs_keys_png, OrvaResources::prefs_keys_pngSize, on, off);
    if (settingsManager->hasMidiSettings())
        addSettingsPage ("MIDI", tr ("MIDI"), OrvaResources::prefs_midi_png, OrvaResources::prefs_midi_pngSize, on, off);
    if (settingsManager->hasRecSettings())
        addSettingsPage ("Recording", tr ("Recording"), OrvaResources::prefs_record_png, OrvaResources::prefs_record_pngSize, on, off);
    addSettingsPage ("About", tr ("About"), OrvaResources::prefs_about_png, OrvaResources::prefs_about_pngSize, on, off);
}

SettingsPanel::~SettingsPanel() = default;

juce::Component* SettingsPanel::createComponentForPage (const juce::String& pageName)
{
    // The caller takes ownership of the result. The names tested here must match those the
    // constructor passes to addSettingsPage.
    if (settingsManager == nullptr)
        return new juce::Component();
    if (pageName == "Audio")
        return settingsManager->createAudioSettingsPage();
    if (pageName == "Keyboard")
        return settingsManager->createKeyboardSettingsPage();
    if (pageName == "MIDI")
        return settingsManager->createMidiSettingsPage();
    // "General" has its own builder and does not reach the generic category page at the end.
    if (pageName == "General")
        return settingsManager->createMediaSettingsPage();
    if (pageName == "About")
        return settingsManager->aboutPageFactory != nullptr ? settingsManager->aboutPageFactory() : new juce::Component();
    if (pageName == "Recording")
        return settingsManager->createRecSettingsPage();
    return settingsManager->createSettingsPage (pageName);
}

void SettingsPanel::localisationChanged()
{
    // The page name, not the present title, is translated each time, so a second language change
    // does not start from translated text. The open page itself is not rebuilt here.
    changeSettingsPageTitle ("About", tr ("About"));
    if (settingsManager == nullptr)
        return;

    if (settingsManager->hasAudioSettings())
        changeSettingsPageTitle ("Audio", tr ("Audio"));
    if (settingsManager->hasKeyboardSettings())
        changeSettingsPageTitle ("Keyboard", tr ("Keyboard"));
    if (settingsManager->hasMidiSettings())
        changeSettingsPageTitle ("MIDI", tr ("MIDI"));
    if (settingsManager->hasRecSettings())
        changeSettingsPageTitle ("Recording", tr ("Recording"));

    // The categories are read afresh; one without a button is passed over by the lookup.
    juce::StringArray categories;
    settingsManager->getPages (categories);
    for (const auto& category : categories)
        changeSettingsPageTitle (category, tr (category));
}
} // namespace orva
