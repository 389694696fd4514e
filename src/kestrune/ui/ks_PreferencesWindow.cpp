#include "kestrune/ui/ks_PreferencesWindow.h"

#include "kestrune/ui/ks_AboutComponent.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/ui/settings/orva_SettingsPanel.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace kestrune
{
namespace
{
juce::Colour getAlertBackground()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId);
}
} // namespace

juce::String PreferencesWindow::getTitleText()
{
    return juce::LocalisedStrings::translateWithCurrentMappings ("%s Preferences").replace ("%s", orva::getOrvaApplicationName());
}

PreferencesWindow::PreferencesWindow()
    : juce::DialogWindow (getTitleText(), getAlertBackground(), true, false)
{
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
    setColour (juce::TooltipWindow::textColourId, orva::ksBlack());
    setColour (juce::TooltipWindow::backgroundColourId, orva::ksLightGrey());
    setColour (juce::TooltipWindow::outlineColourId, orva::ksBlack());
    // A tip is drawn in its look and feel's colours, not its window's: it gets its own.
    tooltipLook = std::make_unique<orva::OrvaLookAndFeel>();
    for (auto id : { juce::TooltipWindow::textColourId, juce::TooltipWindow::backgroundColourId, juce::TooltipWindow::outlineColourId })
        tooltipLook->setColour (id, findColour (id));
    tooltipWindow->setLookAndFeel (tooltipLook.get());
    setAlwaysOnTop (true);

    if (auto* settings = orva::getSettingsManager())
        settings->aboutPageFactory = kestrune::createAboutComponent;

    setResizable (false, false);
    setUsingNativeTitleBar (true);

    auto* panel = new orva::SettingsPanel (orva::getSettingsManager());
    panel->setSize (450, 500);
    setContentOwned (panel, true);
    // Without a display (a headless tool) there is nothing to centre on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize (getWidth(), getHeight());
}

void PreferencesWindow::setVisible (bool shouldBeVisible)
{
    // On the desktop from its first showing only: on X11 a hidden window that goes on top
    // is mapped all the same, an empty box over the main window.
    if (shouldBeVisible && ! isOnDesktop())
        addToDesktop();
    juce::DialogWindow::setVisible (shouldBeVisible);
}

PreferencesWindow::~PreferencesWindow()
{
    tooltipWindow.reset();
    tooltipLook.reset();
    clearContentComponent();
}

orva::SettingsPanel& PreferencesWindow::getSettingsPanel() const
{
    return *static_cast<orva::SettingsPanel*> (getContentComponent());
}

void PreferencesWindow::closeButtonPressed()
{
    setVisible (false);
}

void PreferencesWindow::localisationChanged()
{
    setName (getTitleText());
}
} // namespace kestrune
