/*
 * Offers a single button that fires an application command, so the import itself runs wherever
 * that command is handled.
 */
#include "orva/ui/media/iTunes/orva_ITunesLoadingComponent.h"

#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
ITunesLoadingComponent::ITunesLoadingComponent()
{
    if (auto* commands = getCommandManager())
        button.setCommandToTrigger (commands, importITunesLibraryCommand, true);

    localisationChanged();
    addAndMakeVisible (button);
}

ITunesLoadingComponent::~ITunesLoadingComponent() = default;

void ITunesLoadingComponent::resized()
{
    button.setBounds (getWidth() / 2 - 50, getHeight() / 2 - 10, 100, 20);
}

void ITunesLoadingComponent::localisationChanged()
{
    // The name stays the untranslated "Load iTunes", so each language change translates from the
    // original key and not from an earlier translation.
    button.setButtonText (TRANS (button.getName()));
}
} // namespace orva
