#include "kestrune/ui/ks_MainWindow.h"

#include "kestrune/ui/ks_PreferencesWindow.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_MainComponent.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace kestrune
{
namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

juce::String getCaption()
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    return orva::getOrvaVendorName() + " " + (app != nullptr ? app->getApplicationName() : orva::getOrvaApplicationName());
}

const orva::IntPairPropertyValue* getPair (const orva::SettingsManager& settings, int id)
{
    if (! settings.hasSetting (id))
        return nullptr;
    const auto& value = settings.getValueOf (id);
    return value.isCustomValue() ? dynamic_cast<const orva::IntPairPropertyValue*> (value.asCustomValue()) : nullptr;
}

juce::Rectangle<int> getLargestMonitorArea()
{
    juce::Rectangle<int> largest;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.getWidth() * display.totalArea.getHeight() > largest.getWidth() * largest.getHeight())
            largest = display.totalArea;
    return largest.isEmpty() ? juce::Rectangle<int> (0, 0, 1024, 768) : largest;
}
} // namespace

MainWindow::MainWindow()
    : juce::DocumentWindow (getCaption(), juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true)
{
    if (auto* localisation = orva::Localisation::getInstance())
        localisation->addListener (this);

    setContentOwned (new orva::MainComponent(), false);
    // The menu bar sits inside the window on this platform.
    setMenuBar (this);
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setSize (640, 480);

    const auto largest = getLargestMonitorArea();
    setResizeLimits (minimumWidth, minimumHeight, juce::jmax (minimumWidth, largest.getWidth()),
                     juce::jmax (minimumHeight, largest.getHeight()));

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
    preferencesWindow->setVisible (false);

    if (auto* commands = orva::getCommandManager())
        addKeyListener (commands->getKeyMappings());
}

MainWindow::~MainWindow()
{
    preferencesWindow.reset();

    if (isInKioskMode())
        juce::Desktop::getInstance().setKioskModeComponent (nullptr, false);

    setMenuBar (nullptr);
    clearContentComponent();
    displayInitialised = false;

    if (auto* commands = orva::getCommandManager())
        removeKeyListener (commands->getKeyMappings());

    if (auto* localisation = orva::Localisation::getInstanceWithoutCreating())
        localisation->removeListener (this);
}

orva::MainComponent& MainWindow::getMainComponent() const
{
    return *static_cast<orva::MainComponent*> (getContentComponent());
}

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

bool MainWindow::isInKioskMode() const
{
    return juce::Desktop::getInstance().getKioskModeComponent() == this;
}

void MainWindow::setKioskMode (bool shouldBeKiosk)
{
    if (shouldBeKiosk == isInKioskMode())
        return;

    if (shouldBeKiosk)
    {
        boundsBeforeKiosk = getBounds();
        setUsingNativeTitleBar (false);
        setTitleBarHeight (0);
        juce::Desktop::getInstance().setKioskModeComponent (this, false);
    }
    else
    {
        juce::Desktop::getInstance().setKioskModeComponent (nullptr, false);
        setTitleBarHeight (26);
        setUsingNativeTitleBar (true);
        setBounds (boundsBeforeKiosk);
    }

    if (auto* settings = orva::getSettingsManager())
        settings->setValueOf (Id::mainWindowKioskMode, shouldBeKiosk, true);
}

bool MainWindow::keepsBounds() const
{
    return displayInitialised && ! isInKioskMode() && orva::getSettingsManager() != nullptr;
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();
    if (keepsBounds())
        orva::getSettingsManager()->setValueOf (Id::mainWindowSize, orva::IntPairPropertyValue (getWidth(), getHeight()), true);
}

void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    if (keepsBounds())
        orva::getSettingsManager()->setValueOf (Id::mainWindowPosition, orva::IntPairPropertyValue (getX(), getY()), true);
}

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
        auto* limits = getConstrainer();
        const int w = limits != nullptr ? juce::jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), size->getFirst()) : size->getFirst();
        const int h = limits != nullptr ? juce::jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), size->getSecond()) : size->getSecond();
        if (getWidth() != w || getHeight() != h)
            setSize (w, h);
    }
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void MainWindow::localisationChanged()
{
    menuItemsChanged();
}

juce::StringArray MainWindow::getMenuBarNames()
{
    return { tr ("File"), tr ("View") };
}

juce::PopupMenu MainWindow::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    auto* commands = orva::getCommandManager();
    if (commands == nullptr)
        return menu;

    if (index == 0)
    {
        // The session and import entries come with the session manager.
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

juce::ApplicationCommandTarget* MainWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MainWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (preferences, fullscreen, record);
}

void MainWindow::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    if (commandId == preferences)
    {
        info.setInfo (tr ("Preferences") + "...", tr ("Show Preferences Window"), "General",
                      juce::ApplicationCommandInfo::hiddenFromKeyEditor);
        info.addDefaultKeypress (',', juce::ModifierKeys::commandModifier);
    }
    else if (commandId == fullscreen)
    {
        info.setInfo (tr ("Fullscreen"), tr ("Fullscreen Mode"), "View", juce::ApplicationCommandInfo::hiddenFromKeyEditor);
        info.addDefaultKeypress ('f', juce::ModifierKeys::commandModifier);
    }
    else if (commandId == record)
    {
        info.setInfo ("Record", "Toggle recording", "Recording", 0);
    }
}

bool MainWindow::perform (const InvocationInfo& info)
{
    if (info.commandID == preferences)
    {
        preferencesWindow->setVisible (true);
        preferencesWindow->toFront (true);
        return true;
    }

    if (info.commandID == fullscreen)
    {
        setKioskMode (! isInKioskMode());
        return true;
    }

    if (info.commandID == record)
    {
        auto* audio = orva::AudioIO::getInstance();
        if (audio != nullptr && ! audio->startRecording())
            juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, getCaption(),
                                                    tr ("No audio device is running: nothing is recorded."));
        return true;
    }

    return false;
}
} // namespace kestrune
