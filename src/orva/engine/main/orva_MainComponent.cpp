/*
 * Builds the window's content, lays it out and switches between the three display modes. The
 * constructor creates the bar first because the session view receives it, then the session view,
 * whose command target the media rack takes; the dock shows the last two. Commands arrive in
 * perform, which works out the next mode and leaves the change to setDisplayMode. That method
 * empties the dock and fills it again, so the mode and the split order are applied in one place.
 */
#include "orva/engine/main/orva_MainComponent.h"

#include "orva/engine/main/orva_SessionView.h"
#include "orva/ui/media/orva_MediaRack.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/ui/utility/orva_Dock.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
MainComponent::MainComponent()
{
    setBufferedToImage (true);
    setColour (juce::TooltipWindow::backgroundColourId, ksBlack());
    setColour (juce::TooltipWindow::textColourId, ksLightGrey());
    setColour (juce::TooltipWindow::outlineColourId, ksLightGrey());

    tooltipWindow = std::make_unique<ColouredTooltipWindow> (this, 700);

    beatMatcherBar.reset (BoxBuilder::createBeatMatcherBar());
    addAndMakeVisible (*beatMatcherBar);

    dock = std::make_unique<Dock> (dockMinimumSize);
    addAndMakeVisible (*dock);

    sessionView = std::make_unique<SessionView> (this, beatMatcherBar.get());
    mediaRack = std::make_unique<MediaRack> (sessionView->getSessionComponentCommandTarget());

    // The same order setDisplayMode gives for an unreversed split, which is what displayMode and
    // reverseSplit start with.
    juce::Component* panels[] = { sessionView.get(), mediaRack.get() };
    dock->addDockPanel (panels, 2, true, -1, -1);

    // Registration reads the command names through getCommandInfo at once, so translations have to
    // be installed before this component is built.
    if (auto* commands = getCommandManager())
        commands->registerAllCommandsForTarget (this);
}

MainComponent::~MainComponent()
{
    // The dock is emptied while the panels still exist; the unique_ptr members here own them.
    dock->removeAllComponents (false);
    // The bar's panels (which the session put there) go before the session they watch.
    beatMatcherBar.reset();
    // The rack was given the session's command target, so it goes before the session view.
    mediaRack.reset();
    sessionView.reset();
    tooltipWindow.reset();
    dock.reset();
}

juce::Component& MainComponent::getMediaRack() const noexcept
{
    return *mediaRack;
}

void MainComponent::setDisplayMode (DisplayMode mode)
{
    dock->removeAllComponents (false);
    // Both are hidden first, so the panel that a single mode leaves out does not stay visible.
    sessionView->setVisible (false);
    mediaRack->setVisible (false);

    if (mode == sessionOnly)
        dock->addComponent (sessionView.get(), true);
    else if (mode == mediaRackOnly)
        dock->addComponent (mediaRack.get(), true);
    else if (reverseSplit)
    {
        dock->addComponent (mediaRack.get(), true);
        dock->addComponent (sessionView.get(), true);
    }
    else
    {
        dock->addComponent (sessionView.get(), true);
        dock->addComponent (mediaRack.get(), true);
    }

    displayMode = mode;
    dock->resizeLayout();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (31, 32, 34));
}

void MainComponent::resized()
{
    beatMatcherBar->setBounds (0, 0, getWidth(), barHeight);
    // With a height of 800 the dock gets 702; below 98 it gets 0 rather than a negative height.
    dock->setBounds (0, barHeight, getWidth(), juce::jmax (0, getHeight() - barHeight));
}

juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MainComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (previousDisplayMode, nextDisplayMode, reverseSplitDisplay);
}

void MainComponent::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    const auto tr = [] (const char* text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); };
    const auto hidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;

    switch (commandId)
    {
        case previousDisplayMode:
            info.setInfo (tr ("Previous Display Mode"), tr ("Change the current display of the application"), "View", hidden);
            info.addDefaultKeypress (juce::KeyPress::F7Key, juce::ModifierKeys::noModifiers);
            break;
        case nextDisplayMode:
            info.setInfo (tr ("Next Display Mode"), tr ("Change the current display of the application"), "View", hidden);
            info.addDefaultKeypress (juce::KeyPress::F8Key, juce::ModifierKeys::noModifiers);
            break;
        case reverseSplitDisplay:
            info.setInfo (tr ("Reverse Split Display"), tr ("Invert position of MediaRack/Session"), "View", hidden);
            break;
        default:
            break;
    }
}

bool MainComponent::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case previousDisplayMode:
            // Steps back with a wrap: 2 gives 1, 1 gives 0, and 0 goes to 2, since 0 - 1 is no
            // mode.
            setDisplayMode (displayMode == sessionAndMediaRack ? mediaRackOnly : (DisplayMode) (displayMode - 1));
            return true;
        case nextDisplayMode:
            // Steps forward with a wrap: from 2 the sum is 3, and 3 % 3 is 0.
            setDisplayMode ((DisplayMode) ((displayMode + 1) % 3));
            return true;
        case reverseSplitDisplay:
            reverseSplit = ! reverseSplit;
            // The mode stays the same, but the dock has to be refilled in the new order. With one
            // panel shown, the flag waits until both are shown again.
            if (displayMode == sessionAndMediaRack)
                setDisplayMode (sessionAndMediaRack);
            return true;
        default:
            return false;
    }
}
} // namespace orva
