#pragma once

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class MainComponent;
}

namespace kestrune
{
class PreferencesWindow;

/** The program's window, "<maker> <product>": the main component as its content, the
    menu bar inside the window, the window commands (Fullscreen, Record) and its place
    and size kept in the settings "mainWindowPosition" and "mainWindowSize" once the
    display is initialised and while not in kiosk mode. The close button asks the
    application to quit, which runs its quit check. */
class MainWindow : public juce::DocumentWindow,
                   public juce::MenuBarModel,
                   public juce::ApplicationCommandTarget,
                   public orva::SettingsListener,
                   private orva::LocalisationListener
{
public:
    static constexpr juce::CommandID preferences = 0x20066;
    static constexpr juce::CommandID fullscreen = 0x20024;
    static constexpr juce::CommandID record = 0x30003;
    static constexpr int minimumWidth = 320;
    static constexpr int minimumHeight = 240;

    MainWindow();
    ~MainWindow() override;

    /** Once, after the settings are loaded: from now on moves and resizes are kept, and
        kiosk mode is restored from "mainWindowKioskMode". */
    void initialiseDisplay();
    bool isDisplayInitialised() const noexcept { return displayInitialised; }

    orva::MainComponent& getMainComponent() const;
    /** Made hidden with the window, shown by the Preferences command. */
    PreferencesWindow& getPreferencesWindow() const noexcept { return *preferencesWindow; }

    /** Toggles kiosk mode (the window over the whole monitor, no title bar) and keeps
        the new state in "mainWindowKioskMode". */
    void setKioskMode (bool shouldBeKiosk);
    bool isInKioskMode() const;

    // Menu bar
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    // Commands
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    void settingChanged (const orva::SettingsManager* manager, int settingId) override;

    void closeButtonPressed() override;
    void resized() override;
    void moved() override;

private:
    void localisationChanged() override;
    bool keepsBounds() const;

    bool displayInitialised = false;
    juce::Rectangle<int> boundsBeforeKiosk;
    std::unique_ptr<PreferencesWindow> preferencesWindow;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};
} // namespace kestrune
