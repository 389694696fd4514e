#pragma once

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
/** A row of square page buttons along the top and the selected page below them, the
    page built anew on each change of page. A page has a name, which never changes and
    selects what is built, and a shown title, which can change (the language). */
class ExtendedPreferencesPanel : public juce::Component, public juce::Button::Listener
{
public:
    ExtendedPreferencesPanel();
    ~ExtendedPreferencesPanel() override;

    /** A page button showing the PNG; the first page added becomes the current page. */
    void addSettingsPage (const juce::String& pageName, const juce::String& title, const void* imageData,
                          int imageDataSize, juce::Colour toggledOnColour, juce::Colour toggledOffColour);

    /** Builds the named page unless it is the one shown. */
    void setCurrentPage (const juce::String& pageName);
    const juce::String& getCurrentPageName() const noexcept { return currentPageName; }
    juce::Component* getCurrentPage() const noexcept { return currentPage.get(); }

    /** Retitles the page's button; no button of that name: nothing happens. */
    void changeSettingsPageTitle (const juce::String& pageName, const juce::String& title);

    /** The button of the page; null when there is none. */
    juce::DrawableButton* getPageButton (const juce::String& pageName) const;
    int getNumPages() const;

    /** Returns a new page, owned by the panel; null shows none. */
    virtual juce::Component* createComponentForPage (const juce::String& pageName) = 0;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    static constexpr int buttonSize = 70;

private:
    juce::String currentPageName;
    std::unique_ptr<juce::Component> currentPage;
    juce::OwnedArray<juce::DrawableButton> buttons;

    JUCE_DECLARE_NON_COPYABLE (ExtendedPreferencesPanel)
};

/** The preferences' panel: one page per visible settings category ("General"), then
    Audio, Keyboard, MIDI, Recording and About, as the settings manager provides them. */
class SettingsPanel : public ExtendedPreferencesPanel, public Localised
{
public:
    explicit SettingsPanel (SettingsManager* manager);
    ~SettingsPanel() override;

    juce::Component* createComponentForPage (const juce::String& pageName) override;
    void localisationChanged() override;

private:
    SettingsManager* settingsManager;

    JUCE_DECLARE_NON_COPYABLE (SettingsPanel)
};
} // namespace orva
