/*
 * Draws the root row of the iTunes tree and ties its reload button to the application's commands.
 * The tree asks the item for a component and owns the new one it gets. Construction and a later
 * language change both set the button's texts through localisationChanged().
 */
#include "orva/ui/media/iTunes/orva_ITunesTreeViewRootItem.h"

#include "OrvaImages.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
ITunesTreeViewRootComponent::ITunesTreeViewRootComponent()
    : logo (juce::ImageCache::getFromMemory (OrvaResources::itunes_logo_png, OrvaResources::itunes_logo_pngSize))
{
    // The row under the component takes the clicks that miss the button.
    setInterceptsMouseClicks (false, true);

    // Without a command manager the button is shown but triggers nothing; false keeps the command
    // from supplying its own tooltip.
    if (auto* commands = getCommandManager())
        reloadButton.setCommandToTrigger (commands, importITunesLibraryCommand, false);

    addAndMakeVisible (reloadButton);
    localisationChanged();
}

ITunesTreeViewRootComponent::~ITunesTreeViewRootComponent() = default;

void ITunesTreeViewRootComponent::paint (juce::Graphics& g)
{
    g.drawImageWithin (logo, 0, 3, 20, getHeight() - 6, juce::RectanglePlacement::centred);
    g.drawText ("iTunes", 22, 0, getWidth() - 55, getHeight(), juce::Justification::centredLeft, true);
}

void ITunesTreeViewRootComponent::resized()
{
    reloadButton.setBounds (getWidth() - 50, 4, 45, getHeight() - 8);
}

void ITunesTreeViewRootComponent::localisationChanged()
{
    // The name is the lookup key because it stays "Reload" while the shown text changes with the
    // language.
    reloadButton.setButtonText (juce::LocalisedStrings::translateWithCurrentMappings (reloadButton.getName()));
    // The tooltip is shown as written.
    reloadButton.setTooltip ("Reload iTunes library");
}

std::unique_ptr<juce::Component> ITunesTreeViewRootItem::createItemComponent()
{
    return std::make_unique<ITunesTreeViewRootComponent>();
}
} // namespace orva
