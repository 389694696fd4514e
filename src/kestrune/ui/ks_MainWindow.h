#pragma once

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
class MainComponent;
class RecentlyOpenedSessionsSettings;
class SessionManager;
}

namespace kestrune
{
class PreferencesWindow;

/** The program's window, "<maker> <product>": the main component as its content, the
    menu bar inside the window, the window commands (Fullscreen, Record) and its place
    and size kept in the settings "mainWindowPosition" and "mainWindowSize" once the
    display is initialised and while not in kiosk mode. The close button asks the
    application to quit, which runs its quit check.

    It also holds the current session file, the collection's home: whatever leaves a
    session saves it first, and no empty collection is ever written over a file that was
    not read (a refused name, an unreadable file or a failed conversion leaves no
    current file until the next successful open or new). */
class MainWindow : public juce::DocumentWindow,
                   public juce::MenuBarModel,
                   public juce::ApplicationCommandTarget,
                   public orva::SettingsListener,
                   private orva::LocalisationListener
{
public:
    static constexpr juce::CommandID newSessionCommand = 0x20001;
    static constexpr juce::CommandID openSessionCommand = 0x20002;
    static constexpr juce::CommandID importMediaCommand = 0x20010;
    static constexpr juce::CommandID importDirectoryCommand = 0x20011;
    static constexpr juce::CommandID importITunesLibraryCommand = 0x20012;
    static constexpr juce::CommandID importPlaylistCommand = 0x20013;
    static constexpr juce::CommandID saveCommand = 0x20021;
    static constexpr juce::CommandID saveAsCommand = 0x20022;
    static constexpr juce::CommandID preferences = 0x20066;
    static constexpr juce::CommandID fullscreen = 0x20024;
    static constexpr juce::CommandID launchMissingMediaManagerCommand = 0x20067;
    static constexpr juce::CommandID reloadTagsCommand = 0x20068;
    static constexpr juce::CommandID loadMidiMappingCommand = 0x20070;
    static constexpr juce::CommandID record = 0x30003;
    static constexpr int recentSessionBaseId = 100;
    static constexpr int recentSessionLastId = 199;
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
    /** Ids 100 to 199 open the recent session at position id - 100. */
    void menuItemSelected (int itemId, int topLevelMenuIndex) override;

    // Commands
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    void settingChanged (const orva::SettingsManager* manager, int settingId) override;

    // Sessions and imports. Dialogs are modal; every refusal or failure is told in an alert.

    /** Creates an empty session "<name>.tlx" in the session folder, asking for the name
        when it is empty. Refuses a name that is not a plain file name or whose file
        exists; saves the open session first and stops when that fails. */
    bool newSession (const juce::String& name);
    /** Opens a ".tlx" (or converts an ".orv"), asking for one when the file does not
        exist, unless `createIfMissing`: then "KSSession.tlx" of the session folder is
        opened, or created when it does not exist either. */
    bool openSession (const juce::File& file, bool createIfMissing);
    /** Saves to the current file, or runs Save as when there is none. */
    bool saveSession();
    /** False when cancelled or when the save failed (the current file then stays). */
    bool saveSessionAs();
    /** Saves to the current file when it exists, then empties the collection. False when
        that save failed (it is traced). */
    bool closeSession();
    /** Imports the folder or files chosen (or the existing file or folder given). */
    bool importFile (const juce::File& file, bool asDirectory);
    bool importPlaylist();
    bool loadMidiMapping();
    /** Imports the iTunes library behind its progress window; nothing while one runs. */
    void loadITunesLibrary();
    /** Runs the missing-media manager's window modally until it closes. */
    void launchMissingMediaManager();
    void reloadAllTags();

    /** The current session file; none after an unreadable file or a failed conversion. */
    const juce::File& getSessionFile() const noexcept { return sessionFile; }
    /** The settings' recent sessions; null when the settings keep none. */
    orva::RecentlyOpenedSessionsSettings* getRecentSessions() const;

    void closeButtonPressed() override;
    void resized() override;
    void moved() override;

private:
    void localisationChanged() override;
    bool keepsBounds() const;

    bool saveTo (const juce::File& file);
    void addToRecentSessions (juce::File file);
    juce::File getMostRecentSession() const;
    void showProblem (const juce::String& message, const juce::String& subject) const;

    bool displayInitialised = false;
    juce::File sessionFile;
    std::unique_ptr<orva::SessionManager> sessionManager;
    juce::Rectangle<int> boundsBeforeKiosk;
    std::unique_ptr<PreferencesWindow> preferencesWindow;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};
} // namespace kestrune
