/*
 * Runs the main window: it keeps track of the current session, builds the menus, carries out the
 * commands and keeps its bounds and kiosk state in the settings. Menu items and key presses arrive
 * as command IDs in perform(), which passes them to the session, import and tool methods; recent
 * sessions come through menuItemSelected() instead. The session methods share sessionFile, where
 * an empty File means that there is no current session. Moves and resizes are stored only after
 * initialiseDisplay() has run, and settingChanged() brings changes of the settings back to the
 * window.
 */
#include "kestrune/ui/ks_MainWindow.h"

#include "kestrune/ui/ks_PreferencesWindow.h"
#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/orva_KSMigrationComponent.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_MainComponent.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/engine/settings/orva_SettingsFile.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "orva/utility/orva_SafeXmlDocument.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "trace/trace_Trace.h"

namespace kestrune
{
namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

// Looks the text up in the mappings in force at the call, so asking again after a language change
// gives the new language. A text without a translation comes back unchanged.
juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

// The maker's name, a space and the application's name; without an application object the name
// comes from getOrvaApplicationName().
juce::String getCaption()
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    return orva::getOrvaVendorName() + " " + (app != nullptr ? app->getApplicationName() : orva::getOrvaApplicationName());
}

// Gives null when the setting is unknown, is not a custom value or is a custom value of another
// type, so callers need just one test before using the pair.
const orva::IntPairPropertyValue* getPair (const orva::SettingsManager& settings, int id)
{
    if (! settings.hasSetting (id))
        return nullptr;
    const auto& value = settings.getValueOf (id);
    return value.isCustomValue() ? dynamic_cast<const orva::IntPairPropertyValue*> (value.asCustomValue()) : nullptr;
}

const char* const fallbackSessionName = "KSSession";

// The name becomes a file of the session folder itself: nothing that climbs out of it,
// makes folders, hides the file or cannot be typed back.
bool isUsableSessionName (const juce::String& name)
{
    // The trim is only for the test: a name of blanks alone is refused, while " a " passes with
    // its blanks kept. ".." fails the dot test and "a/b" the slash test.
    if (name.trim().isEmpty() || name.startsWithChar ('.') || name.containsAnyOf ("/\\"))
        return false;

    // Refuses the codes 0 to 0x1f and 0x7f, so a tab (9) fails. Codes above 0x7f pass, which keeps
    // accented letters usable.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    return true;
}

// Control characters shown as \xNN, so the alert says what was refused.
juce::String printable (const juce::String& name)
{
    juce::String shown;
    // A tab has the code 9: toHexString gives "9", the padding makes it "09", and "\x09" is shown.
    // Other characters are copied as they are.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        shown << (*p < 0x20 || *p == 0x7f ? "\\x" + juce::String::toHexString ((int) *p).paddedLeft ('0', 2)
                                           : juce::String::charToString (*p));
    return "\"" + shown + "\"";
}

// Picks the display with the greatest area in pixels; of two equal ones the first stays, as the
// comparison is strict. With no display reported the result is 1024 by 768 rather than an empty
// area.
juce::Rectangle<int> getLargestMonitorArea()
{
    juce::Rectangle<int> largest;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.getWidth() * display.totalArea.getHeight() > largest.getWidth() * largest.getHeight())
            largest = display.totalArea;
    return largest.isEmpty() ? juce::Rectangle<int> (0, 0, 1024, 768) : largest;
}
} // namespace

// Builds the frame first, then the content and the menu bar, the size and its limits, the
// commands, and last the preferences window and the session manager. The sizes set on the way call
// resized(), but keepsBounds() holds them back from the settings until initialiseDisplay() has
// run.
MainWindow::MainWindow()
    : juce::DocumentWindow (getCaption(), juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true)
{
    if (auto* localisation = orva::Localisation::getInstance())
        localisation->addListener (this);

    // Each of these two makes the window anew, and the framework shows each new one at
    // once (before setVisible): made before the content, they follow one another without
    // a pause, so no short-lived window is on screen while the panels are built and laid out.
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    // The window owns the component from here on and deletes it in clearContentComponent(). The
    // false keeps the window from following the content's size. getMainComponent() relies on the
    // content being of this type.
    setContentOwned (new orva::MainComponent(), false);
    // The menu bar sits inside the window on this platform.
    setMenuBar (this);
    setSize (640, 480);

    const auto largest = getLargestMonitorArea();
    // The jmax keeps each maximum from falling below its minimum on a small monitor.
    // settingChanged() reads these limits back to bring stored sizes inside them.
    setResizeLimits (minimumWidth, minimumHeight, juce::jmax (minimumWidth, largest.getWidth()),
                     juce::jmax (minimumHeight, largest.getHeight()));

    // Menu items and key presses find a command by its ID in the manager, so both targets must be
    // registered before a menu is opened.
    if (auto* commands = orva::getCommandManager())
    {
        if (auto* app = juce::JUCEApplication::getInstance())
            commands->registerAllCommandsForTarget (app);
        commands->registerAllCommandsForTarget (this);
    }

    // The preferences' own colours; the framework deletes this look and feel at its
    // shutdown, after the window.
    auto* preferencesLook = new orva::OrvaLookAndFeelDeletedAtShutdown();
    preferencesLook->setColour (juce::PopupMenu::backgroundColourId, orva::ksLightGrey());
    preferencesLook->setColour (juce::PopupMenu::textColourId, orva::ksBlack());
    preferencesLook->setColour (juce::PopupMenu::highlightedTextColourId, orva::ksOrange());
    preferencesLook->setColour (juce::PopupMenu::highlightedBackgroundColourId, orva::ksGrey());
    preferencesLook->setColour (juce::PopupMenu::headerTextColourId, orva::ksBlack());
    preferencesLook->setColour (juce::ComboBox::buttonColourId, orva::ksOrange());
    preferencesLook->setColour (juce::ComboBox::outlineColourId, orva::ksBlack());
    preferencesLook->setColour (juce::ComboBox::backgroundColourId, orva::ksLightGrey());
    preferencesLook->setColour (juce::ComboBox::textColourId, orva::ksBlack());
    preferencesWindow = std::make_unique<PreferencesWindow>();
    preferencesWindow->setLookAndFeel (preferencesLook);
    // Built once and kept hidden; the preferences command shows this same window each time.
    preferencesWindow->setVisible (false);

    sessionManager = std::make_unique<orva::SessionManager>();

    // The key mappings are a key listener: they turn a key pressed in this window into its
    // command, which then reaches perform().
    if (auto* commands = orva::getCommandManager())
        addKeyListener (commands->getKeyMappings());
}

MainWindow::~MainWindow()
{
    preferencesWindow.reset();

    // The desktop holds a pointer to the kiosk component, so it has to let go before the window is
    // gone. It is called directly, since setKioskMode (false) would also store false and the next
    // start would no longer come up in kiosk mode.
    if (isInKioskMode())
        juce::Desktop::getInstance().setKioskModeComponent (nullptr, false);

    // The menu bar uses this window as its model, so it is removed while the model is still whole.
    setMenuBar (nullptr);
    // Deletes the main component now, while the command manager's listener and the session manager
    // are still in place.
    clearContentComponent();
    displayInitialised = false;

    if (auto* commands = orva::getCommandManager())
        removeKeyListener (commands->getKeyMappings());

    sessionManager.reset();

    // The non-creating getter keeps the teardown from making a new Localisation only to leave it.
    if (auto* localisation = orva::Localisation::getInstanceWithoutCreating())
        localisation->removeListener (this);
}

// The cast holds because the constructor sets a MainComponent as the content. It must not be
// called once the destructor has cleared the content, as the pointer would then be null.
orva::MainComponent& MainWindow::getMainComponent() const
{
    return *static_cast<orva::MainComponent*> (getContentComponent());
}

// Call this after the stored position and size have been applied: from here on a move or resize
// writes the window's bounds over them. Kiosk mode is restored only if its setting is a bool and
// true.
void MainWindow::initialiseDisplay()
{
    displayInitialised = true;

    if (auto* settings = orva::getSettingsManager())
    {
        const auto& kiosk = settings->getValueOf (Id::mainWindowKioskMode);
        if (kiosk.isBool() && kiosk.asBool())
            setKioskMode (true);
    }
}

// Asks the desktop instead of keeping a flag, so the answer stays right even if kiosk mode is
// changed from elsewhere.
bool MainWindow::isInKioskMode() const
{
    return juce::Desktop::getInstance().getKioskModeComponent() == this;
}

// Switches kiosk mode and stores the new state. A call that would change nothing returns early;
// otherwise a second call with true would replace boundsBeforeKiosk with the bounds of the full
// screen, and the old ones would be lost.
void MainWindow::setKioskMode (bool shouldBeKiosk)
{
    if (shouldBeKiosk == isInKioskMode())
        return;

    if (shouldBeKiosk)
    {
        // Taken before the title bar and the desktop change the window's size.
        boundsBeforeKiosk = getBounds();
        // With the native title bar off the framework draws its own, and a height of 0 leaves none
        // to see.
        setUsingNativeTitleBar (false);
        setTitleBarHeight (0);
        juce::Desktop::getInstance().setKioskModeComponent (this, false);
    }
    else
    {
        // Kiosk mode ends first and the bounds come back last, because switching the title bar can
        // change the size again. By then isInKioskMode() is false, so keepsBounds() no longer
        // stops the restored bounds from being stored.
        juce::Desktop::getInstance().setKioskModeComponent (nullptr, false);
        setTitleBarHeight (26);
        setUsingNativeTitleBar (true);
        setBounds (boundsBeforeKiosk);
    }

    if (auto* settings = orva::getSettingsManager())
        settings->setValueOf (Id::mainWindowKioskMode, shouldBeKiosk, true);
}

// Says whether the window's bounds may be stored: not before initialiseDisplay(), not in kiosk
// mode, where they are the screen's and not the user's choice, and not without a settings manager.
// resized() and moved() rely on that last test when they use the manager without checking it.
bool MainWindow::keepsBounds() const
{
    return displayInitialised && ! isInKioskMode() && orva::getSettingsManager() != nullptr;
}

void MainWindow::resized()
{
    // The base class comes first, as it lays out the title bar, the menu bar and the content.
    juce::DocumentWindow::resized();
    if (keepsBounds())
        orva::getSettingsManager()->setValueOf (Id::mainWindowSize, orva::IntPairPropertyValue (getWidth(), getHeight()), true);
}

// Position and size are separate settings, so a plain move leaves the stored size alone.
void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    if (keepsBounds())
        orva::getSettingsManager()->setValueOf (Id::mainWindowPosition, orva::IntPairPropertyValue (getX(), getY()), true);
}

// Brings a position or size changed in the settings to the window. Bounds are set only when they
// differ: setting them calls moved() or resized(), which store the value again, and the comparison
// ends that circle if the change is reported back here.
void MainWindow::settingChanged (const orva::SettingsManager* manager, int settingId)
{
    if (manager == nullptr || (settingId != Id::mainWindowPosition && settingId != Id::mainWindowSize))
        return;

    // A value that is not a pair is ignored; a size outside the limits is brought inside them.
    if (settingId == Id::mainWindowPosition)
    {
        if (const auto* position = getPair (*manager, Id::mainWindowPosition))
            if (getPosition() != juce::Point<int> (position->getFirst(), position->getSecond()))
                setTopLeftPosition (position->getFirst(), position->getSecond());
    }
    else if (const auto* size = getPair (*manager, Id::mainWindowSize))
    {
        // With a largest monitor 2560 wide and a smaller minimumWidth, a stored width of 3000
        // becomes 2560. Without a constrainer the stored size is taken as it is.
        auto* limits = getConstrainer();
        const int w = limits != nullptr ? juce::jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), size->getFirst()) : size->getFirst();
        const int h = limits != nullptr ? juce::jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), size->getSecond()) : size->getSecond();
        if (getWidth() != w || getHeight() != h)
            setSize (w, h);
    }
}

// Leaves the decision to the application; the window neither hides nor deletes itself here.
void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

// Makes the menu bar ask for its names again, and getMenuBarNames() translates them at each call.
void MainWindow::localisationChanged()
{
    menuItemsChanged();
}

// The order fixes the index that getMenuForIndex() tests: 0 is File and 1 is View.
juce::StringArray MainWindow::getMenuBarNames()
{
    return { tr ("File"), tr ("View") };
}

// Builds the menu anew at each call, so the recent sessions are up to date. Command items take
// their text and shortcut from the command manager and end in perform(); the recent sessions carry
// IDs of their own for menuItemSelected(). Any other index, or a missing command manager, gives an
// empty menu.
juce::PopupMenu MainWindow::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    auto* commands = orva::getCommandManager();
    if (commands == nullptr)
        return menu;

    if (index == 0)
    {
        juce::PopupMenu imports;
        imports.addCommandItem (commands, importMediaCommand);
        imports.addCommandItem (commands, importDirectoryCommand);
        imports.addCommandItem (commands, importPlaylistCommand);
        // The iTunes import is reached from the iTunes pane's "Load iTunes" button only.
        menu.addSubMenu (tr ("Import") + "...", imports);
        menu.addSeparator();
        menu.addCommandItem (commands, launchMissingMediaManagerCommand);
        menu.addCommandItem (commands, reloadTagsCommand);
        menu.addSeparator();

        juce::PopupMenu recent;
        // Each item's ID is recentSessionBaseId plus the file's index, so the third file gets the
        // base plus 2. The flags show names without their full path and leave out files that no
        // longer exist; the index of the others does not shift, so menuItemSelected() still finds
        // the right file.
        if (auto* sessions = getRecentSessions())
            sessions->getRecentlyOpenedFilesList().createPopupMenuItems (recent, recentSessionBaseId, false, true);
        juce::PopupMenu collections;
        collections.addCommandItem (commands, newSessionCommand);
        collections.addCommandItem (commands, openSessionCommand);
        collections.addSubMenu (tr ("Open Recent"), recent);
        collections.addCommandItem (commands, saveCommand);
        collections.addCommandItem (commands, saveAsCommand);
        menu.addSubMenu (tr ("Manage Collections"), collections);
        menu.addCommandItem (commands, preferences);
        menu.addSeparator();
        menu.addCommandItem (commands, juce::StandardApplicationCommandIDs::quit);
    }
    else if (index == 1)
    {
        menu.addCommandItem (commands, orva::MainComponent::previousDisplayMode);
        menu.addCommandItem (commands, orva::MainComponent::nextDisplayMode);
        menu.addSeparator();
        // The media rack's panes are listed here once it registers them.
        for (juce::CommandID pane = 0x20050; pane <= 0x20054; ++pane)
            if (commands->getCommandForID (pane) != nullptr)
                menu.addCommandItem (commands, pane);
        menu.addSeparator();
        menu.addCommandItem (commands, orva::MainComponent::reverseSplitDisplay);
        menu.addSeparator();
        menu.addCommandItem (commands, fullscreen);
    }
    return menu;
}

// Passes a command that this window does not handle on to the first parent that is a command
// target, or gives null when there is none.
juce::ApplicationCommandTarget* MainWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

// Command items are carried out through the command manager, so only IDs in the range of the
// recent sessions count here. If the file has vanished since the menu was built, openSession()
// shows its chooser instead.
void MainWindow::menuItemSelected (int itemId, int)
{
    if (itemId >= recentSessionBaseId && itemId <= recentSessionLastId)
        if (auto* sessions = getRecentSessions())
            openSession (sessions->getFile (itemId - recentSessionBaseId), false);
}

// The IDs here, the descriptions in getCommandInfo() and the cases in perform() belong together:
// an ID listed only here would be registered without a name, and one left out would not be
// registered for this window.
void MainWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (newSessionCommand, openSessionCommand, saveCommand, saveAsCommand, importMediaCommand,
                  importDirectoryCommand, importITunesLibraryCommand, importPlaylistCommand);
    commands.add (preferences, launchMissingMediaManagerCommand, reloadTagsCommand, fullscreen, loadMidiMappingCommand, record);
}

void MainWindow::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    // Keeps a command out of the key editor's list; its default key works all the same.
    constexpr int hidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
    // On this platform this is the Ctrl key: Ctrl+S saves, and with Shift added it saves under
    // another name.
    constexpr auto command = juce::ModifierKeys::commandModifier;

    switch (commandId)
    {
        case newSessionCommand:
            info.setInfo (tr ("New") + "...", tr ("New"), "General", hidden);
            info.addDefaultKeypress ('n', command);
            return;
        case openSessionCommand:
            info.setInfo (tr ("Open") + "...", tr ("Open"), "General", hidden);
            info.addDefaultKeypress ('o', command);
            return;
        case importMediaCommand:
            info.setInfo (tr ("Media"), tr ("Import Media"), "General", hidden);
            info.addDefaultKeypress ('i', command);
            return;
        case importDirectoryCommand:
            info.setInfo (tr ("Directory"), tr ("Import Directory"), "General", hidden);
            return;
        case importITunesLibraryCommand:
            info.setInfo (tr ("iTunes Library"), tr ("Import iTunes Library"), "General", hidden);
            return;
        case importPlaylistCommand:
            info.setInfo (tr ("Playlist"), tr ("Import *.m3u or *.pls file"), "General", hidden);
            return;
        case saveCommand:
            info.setInfo (tr ("Save"), tr ("Save"), "General", hidden);
            info.addDefaultKeypress ('s', command);
            return;
        case saveAsCommand:
            info.setInfo (tr ("Save as") + "...", tr ("Save as"), "General", hidden);
            info.addDefaultKeypress ('s', command | juce::ModifierKeys::shiftModifier);
            return;
        case preferences:
            info.setInfo (tr ("Preferences") + "...", tr ("Show Preferences Window"), "General", hidden);
            info.addDefaultKeypress (',', command);
            return;
        case launchMissingMediaManagerCommand:
            info.setInfo (tr ("Manage Missing Medias"), tr ("Launch Missing Medias Manager"), "Tools", hidden);
            info.addDefaultKeypress ('m', command);
            return;
        case reloadTagsCommand:
            info.setInfo (tr ("Reload Tags"), tr ("Reload All tags"), "Tools", hidden);
            info.addDefaultKeypress ('r', command);
            return;
        case loadMidiMappingCommand:
            info.setInfo ("(only DBG) Load MIDI mapping", "(only in DBG mode) Load a MIDI mapping", "Tools", hidden);
            return;
        default:
            break;
    }

    if (commandId == fullscreen)
    {
        info.setInfo (tr ("Fullscreen"), tr ("Fullscreen Mode"), "View", juce::ApplicationCommandInfo::hiddenFromKeyEditor);
        info.addDefaultKeypress ('f', juce::ModifierKeys::commandModifier);
    }
    else if (commandId == record)
    {
        // The flag 0 makes this the one command of the window that the key editor lists. It has no
        // default key, so a user who wants one assigns it there.
        info.setInfo ("Record", "Toggle recording", "Recording", 0);
    }
}

// True means that the command was taken, not that it succeeded: the results of the session and
// import methods are dropped, so a cancelled chooser counts as handled too. False is left for IDs
// this window does not know.
bool MainWindow::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        // Empty arguments are the sign to ask the user: newSession() asks for a name when it gets
        // none, and openSession() and importFile() show a chooser when the file they get does not
        // exist.
        case newSessionCommand: newSession ({}); return true;
        case openSessionCommand: openSession (juce::File(), false); return true;
        case importMediaCommand: importFile (juce::File(), false); return true;
        case importDirectoryCommand: importFile (juce::File(), true); return true;
        case importITunesLibraryCommand: loadITunesLibrary(); return true;
        case importPlaylistCommand: importPlaylist(); return true;
        case saveCommand: saveSession(); return true;
        case saveAsCommand: saveSessionAs(); return true;
        case preferences:
            preferencesWindow->setVisible (true);
            preferencesWindow->toFront (true);
            return true;
        case launchMissingMediaManagerCommand: launchMissingMediaManager(); return true;
        case reloadTagsCommand: reloadAllTags(); return true;
        case loadMidiMappingCommand: loadMidiMapping(); return true;
        default: break;
    }

    if (info.commandID == fullscreen)
    {
        setKioskMode (! isInKioskMode());
        return true;
    }

    if (info.commandID == record)
    {
        // The message appears only when startRecording() reports failure; without an audio object
        // nothing is shown. The box is asynchronous, so the command returns at once, unlike with
        // showProblem().
        auto* audio = orva::AudioIO::getInstance();
        if (audio != nullptr && ! audio->startRecording())
            juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, getCaption(),
                                                    tr ("No audio device is running: nothing is recorded."));
        return true;
    }

    return false;
}

//==============================================================================
orva::RecentlyOpenedSessionsSettings* MainWindow::getRecentSessions() const
{
    // A dynamic_cast of null gives null, so one test covers both a missing settings manager and
    // one that is not a settings file.
    auto* file = dynamic_cast<orva::SettingsFile*> (orva::getSettingsManager());
    return file != nullptr ? file->getRecentSessionsSettings() : nullptr;
}

juce::File MainWindow::getMostRecentSession() const
{
    // The entry at index 0 is taken as the newest. The choosers start from this file; an empty
    // File leaves the starting place to them.
    auto* sessions = getRecentSessions();
    return sessions != nullptr ? sessions->getFile (0) : juce::File();
}

void MainWindow::addToRecentSessions (juce::File file)
{
    if (auto* sessions = getRecentSessions())
        sessions->addFile (file);
}

// Blocks until the user closes the box, so the caller goes on only after that. The subject, a path
// or a refused name, stands on a line of its own.
void MainWindow::showProblem (const juce::String& message, const juce::String& subject) const
{
    juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, getCaption(), message + "\n" + subject);
}

// Saves the session and reports a failure with the name that sessionFileName() gives. It changes
// neither sessionFile nor the recent sessions: callers do so after a true result, so a failed save
// leaves the current session as it was.
bool MainWindow::saveTo (const juce::File& file)
{
    // The whole path: the session manager keeps a name ending in ".tlx" in any case as it is.
    const juce::File written (orva::SessionManager::sessionFileName (file.getFullPathName()));

    if (sessionManager == nullptr || ! sessionManager->saveKestruneSession (file.getFullPathName()))
    {
        showProblem (tr ("The session could not be saved to this file:"), written.getFullPathName());
        return false;
    }
    return true;
}

bool MainWindow::saveSession()
{
    // Without a current session, as after a failed open, the user has to choose a file first.
    if (sessionFile == juce::File())
        return saveSessionAs();

    if (! saveTo (sessionFile))
        return false;

    // A session read from a file of another extension is written beside it as ".tlx":
    // from now on that is the file of the session.
    const juce::File written (orva::SessionManager::sessionFileName (sessionFile.getFullPathName()));
    // For a name that already ends in ".tlx" the two are equal, and neither sessionFile nor the
    // recent sessions change.
    if (written != sessionFile)
    {
        sessionFile = written;
        addToRecentSessions (sessionFile);
    }
    return true;
}

// Saves and closes without a message box: a failed save is traced and returned as false, and the
// session is closed all the same. With no session file there is nothing to write, and the result
// stays true.
bool MainWindow::closeSession()
{
    bool saved = true;

    if (sessionFile.existsAsFile())
    {
        saved = sessionManager != nullptr && sessionManager->saveKestruneSession (sessionFile.getFullPathName());
        if (! saved)
            trace::traceError ("The session could not be saved to " + sessionFile.getFullPathName(), TRACE_LOCATION);
    }

    if (sessionManager != nullptr)
        sessionManager->closeKestruneSession();
    return saved;
}

// Makes an empty ".tlx" file in the default folder and takes it as the current session. The name,
// the target and the save of the old session are dealt with first, and each can return false while
// the old session is still open. Only when creating the file fails is there no current session
// left.
bool MainWindow::newSession (const juce::String& givenName)
{
    auto name = givenName;

    if (name.isEmpty())
    {
        juce::AlertWindow ask (tr ("Create new session"), tr ("Enter session name") + " :", juce::AlertWindow::NoIcon);
        ask.addTextEditor ("SessionNameWindow", {}, {}, false);
        ask.addButton (tr ("Create"), 0, juce::KeyPress (juce::KeyPress::returnKey));
        ask.addButton (tr ("Cancel"), 1, juce::KeyPress (juce::KeyPress::escapeKey));

        // Cancel ends the loop with 1 and Create with 0. A name left empty is caught by
        // isUsableSessionName() below and reported.
        if (ask.runModalLoop() == 1)
            return false;
        name = ask.getTextEditorContents ("SessionNameWindow");
    }

    if (! isUsableSessionName (name))
    {
        showProblem (tr ("This name cannot be used for a session:"), printable (name));
        return false;
    }

    const auto folder = orva::getDefaultSessionDirectory();
    // The ending is added to the name, not put in place of a part of it: "set.1" gives
    // "set.1.tlx".
    const auto target = folder.getChildFile (name + ".tlx");

    // An existing file would become current unread, and the next save would empty it.
    if (target.exists())
    {
        showProblem (tr ("A session of this name exists already:"), target.getFullPathName());
        return false;
    }

    // A failed save stops here, before the close, so the unsaved changes stay open.
    if (sessionFile.existsAsFile() && ! saveTo (sessionFile))
        return false;

    if (sessionManager != nullptr)
        sessionManager->closeKestruneSession();

    // Creating the file also makes missing parent folders. If it fails, the old session is closed
    // already, so sessionFile is cleared and the next save asks for a file.
    if (! target.create())
    {
        sessionFile = juce::File();
        showProblem (tr ("The session could not be saved to this file:"), target.getFullPathName());
        return false;
    }

    addToRecentSessions (target);
    sessionFile = target;
    return true;
}

// An existing file is opened as given. Otherwise createIfMissing falls back to the session named
// by fallbackSessionName in the default folder, and without it the user chooses. Then the old
// session is saved and closed, an ".orv" file is converted, and the result is read. False means
// that the user cancelled or that a step failed.
bool MainWindow::openSession (const juce::File& givenFile, bool createIfMissing)
{
    auto file = givenFile;

    if (! file.existsAsFile())
    {
        if (createIfMissing)
        {
            // A collection already there is opened, never replaced by an empty one.
            file = orva::getDefaultSessionDirectory().getChildFile (juce::String (fallbackSessionName) + ".tlx");
            // newSession() saves and closes the old session itself, so the steps below are not
            // needed.
            if (! file.existsAsFile())
                return newSession (fallbackSessionName);
        }
        else
        {
            juce::FileChooser chooser (tr ("Open session") + "...", getMostRecentSession(), "*.orv;*.tlx", true);
            if (! chooser.browseForFileToOpen())
                return false;
            file = chooser.getResult();

            // The chooser's result may name a file that does not exist, for example when the name
            // was typed.
            if (! file.existsAsFile())
            {
                showProblem (tr ("This session file could not be read; nothing will be saved over it:"), file.getFullPathName());
                return false;
            }
        }
    }

    // The old session is saved only once there is a file to open, so cancelling the chooser leaves
    // it untouched. Opening the current file again therefore saves it first and then reads it
    // back.
    if (sessionFile.existsAsFile() && ! saveTo (sessionFile))
        return false;

    if (sessionManager != nullptr)
        sessionManager->closeKestruneSession();

    // The ending counts in any case, so ".ORV" is converted too. The converted file takes the
    // place of the given one, so the recent sessions and later saves use it and not the ".orv"
    // file.
    if (file.getFileExtension().equalsIgnoreCase (".orv"))
    {
        juce::File converted;
        orva::getDefaultSessionDirectory().createDirectory();
        if (! orva::KSMigrationComponent::convert (file, converted))
        {
            // The old session is closed by now, so no file may stay current.
            sessionFile = juce::File();
            showProblem (tr ("This collection could not be converted:"), file.getFullPathName());
            return false;
        }
        file = converted;
    }

    // Both are set before the file is read. If reading fails, sessionFile is cleared again, so a
    // later save cannot write an empty session over the file; the entry in the recent sessions
    // stays.
    addToRecentSessions (file);
    sessionFile = file;

    // A new session's file is empty until its first save: an empty session, not an error.
    if (file.getSize() == 0)
        return true;

    if (sessionManager == nullptr || ! sessionManager->openKestruneSession (file.getFullPathName()))
    {
        sessionFile = juce::File();
        showProblem (tr ("This session file could not be read; nothing will be saved over it:"), file.getFullPathName());
        return false;
    }
    return true;
}

// Saves to a file the user chooses and makes it the current one. Cancelling either question or a
// failed save returns false with sessionFile unchanged.
bool MainWindow::saveSessionAs()
{
    juce::FileChooser chooser (tr ("Save as") + "...", getMostRecentSession(), "*.tlx", true);
    // The true makes the chooser itself ask before it accepts a file that exists.
    if (! chooser.browseForFileToSave (true))
        return false;

    const auto chosen = chooser.getResult();
    // If "mix" becomes "mix.tlx", the chooser has looked only for "mix"; the test below then asks
    // about an existing "mix.tlx".
    const juce::File target (orva::SessionManager::sessionFileName (chosen.getFullPathName()));

    // The chooser warned about the name typed, not about the one ".tlx" makes of it.
    if (target != chosen && target.exists()
        && ! juce::AlertWindow::showOkCancelBox (juce::AlertWindow::WarningIcon, tr ("File already exists"),
                                                 tr ("There's already a file called: FLNM").replace ("FLNM", target.getFullPathName())
                                                     + "\n\n" + tr ("Are you sure you want to overwrite it?"),
                                                 tr ("Overwrite"), tr ("Cancel")))
        return false;

    if (! saveTo (target))
        return false;

    // Saving over the current file leaves the recent sessions as they are.
    if (target != sessionFile)
    {
        sessionFile = target;
        addToRecentSessions (target);
    }
    return true;
}

// Imports the given file or folder, or what the user picks when it does not exist. After a cancel
// the list is empty, the loop does nothing, and the result is still true.
bool MainWindow::importFile (const juce::File& file, bool asDirectory)
{
    juce::Array<juce::File> chosen;

    if (file.exists())
        chosen.add (file);
    else
    {
        juce::FileChooser chooser (asDirectory ? tr ("Import Directory") : tr ("Import Audio Files"), getMostRecentSession(),
                                   orva::MediaLibrary::getAudioFilesFilter(), true);
        if (asDirectory ? chooser.browseForDirectory() : chooser.browseForMultipleFilesToOpen())
            chosen = chooser.getResults();
    }

    auto* collection = orva::OrvaMediaLibrary::getInstance();
    if (collection == nullptr)
        return true;

    for (const auto& item : chosen)
    {
        // The flag decides for every item, and a given file is not checked against it, so the
        // caller must pass true only for a folder.
        if (asDirectory)
            collection->importDirectory (item.getFullPathName());
        else
            collection->importFile (item.getFullPathName(), false);
    }
    return true;
}

bool MainWindow::importPlaylist()
{
    juce::FileChooser chooser (tr ("Import Playlist") + " *.m3u, *.pls",
                               juce::File::getSpecialLocation (juce::File::userMusicDirectory), "*.m3u;*.pls", true);
    if (! chooser.browseForFileToOpen())
        return false;

    // A playlist takes the same call as a single media file; telling them apart is left to the
    // library.
    if (auto* collection = orva::OrvaMediaLibrary::getInstance())
        collection->importFile (chooser.getResult().getFullPathName(), false);
    return true;
}

// Returns false without a message when the user cancels or the file gives no XML element.
// Otherwise the root element is handed to the mapping set, if there is one.
bool MainWindow::loadMidiMapping()
{
    juce::FileChooser chooser ("Load MIDI mapping (*.KeRu)", juce::File(), "*.KeRu", true);
    if (! chooser.browseForFileToOpen())
        return false;

    const auto element = orva::SafeXmlDocument::parse (chooser.getResult());
    if (element == nullptr)
        return false;

    if (auto* mappings = orva::getMidiMappingSet())
        mappings->restoreFromXml (*element);
    return true;
}

void MainWindow::loadITunesLibrary()
{
    if (auto* iTunes = orva::ITunesManager::getInstance())
        iTunes->loadITunes();
}

// The static call brings up a window of its own; this window keeps no pointer to it.
void MainWindow::launchMissingMediaManager()
{
    orva::MissingMediaManagerWindow::showModally();
}

// Without a library nothing is reloaded, and perform() still counts the command as handled.
void MainWindow::reloadAllTags()
{
    if (auto* collection = orva::OrvaMediaLibrary::getInstance())
        collection->reloadAllTags();
}
} // namespace kestrune
