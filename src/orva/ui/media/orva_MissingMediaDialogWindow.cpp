/*
 * Asks what to do about a missing file and keeps asking while the user backs out of the file
 * chooser. initialize must run before runDialog, since it adds the buttons. The Relocate button
 * hides the dialog and opens the chooser: a chosen file is stored and ends the dialog, while a
 * cancel sets a flag that makes runDialog start another modal loop.
 */
#include "orva/ui/media/orva_MissingMediaDialogWindow.h"

#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
namespace
{
    juce::String translated (const juce::String& text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); }
} // namespace

MissingMediaDialogWindow::MissingMediaDialogWindow (const juce::String& title, const juce::String& message,
                                                    const MediaReference& medium)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::WarningIcon), media (medium)
{
    setUsingNativeTitleBar (true);
}

MissingMediaDialogWindow::~MissingMediaDialogWindow() = default;

void MissingMediaDialogWindow::initialize()
{
    // The button is looked up again by its text below, so both places must translate the same
    // string.
    addButton (translated ("Relocate"), relocateResult);
    addButton (translated ("Launch Missing Medias Manager"), managerResult);
    addButton (translated ("Delete Media"), deleteResult);
    addButton (translated ("Cancel"), cancelResult);

    // "Relocate" ends the loop only once a file was chosen.
    if (auto* relocateButton = findButton (translated ("Relocate")))
        relocateButton->onClick = [this] { chooseNewPath(); };
}

juce::TextButton* MissingMediaDialogWindow::findButton (const juce::String& text) const
{
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

int MissingMediaDialogWindow::runDialog()
{
    for (;;)
    {
        // The flag, not the result, tells a cancelled chooser from a real answer.
        const int result = runModalLoop();

        // Hiding the dialog for the chooser ended its modal loop: after a cancel it is
        // shown again, and modal again.
        if (! showAgain)
            return result;

        showAgain = false;
    }
}

void MissingMediaDialogWindow::relocate (const juce::File& newFile)
{
    // The path is stored before the loop ends, so it is in place when runDialog returns
    // relocateResult.
    newPath = newFile.getFullPathName();
    exitModalState (relocateResult);
}

void MissingMediaDialogWindow::chooseNewPath()
{
    setVisible (false);

    juce::FileChooser chooser (translated ("Choose a new path for") + " " + media.getPropertyValue (PropertyNames::name),
                               juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                               MediaLibrary::getAudioFilesFilter());

    // This call blocks inside the button's callback, which the modal loop itself dispatched.
    // runDialog therefore reads showAgain only after this method has returned.
    if (chooser.browseForFileToOpen())
    {
        relocate (chooser.getResult());
        return;
    }

    showAgain = true;
    setVisible (true);
}
} // namespace orva
