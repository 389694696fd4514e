#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
/** The alert for one medium whose file is missing, opened by a double-click on its
    row. Its modal loop ends with one of the results below; after "Relocate" the
    chosen path is in `getNewPath()`. */
class MissingMediaDialogWindow : public juce::AlertWindow
{
public:
    enum Result
    {
        relocateResult = 0,
        managerResult = 1,
        deleteResult = 2,
        cancelResult = 3
    };

    MissingMediaDialogWindow (const juce::String& title, const juce::String& message, const MediaReference& media);
    ~MissingMediaDialogWindow() override;

    /** Adds "Relocate", "Launch Missing Medias Manager", "Delete Media" and "Cancel". */
    void initialize();

    /** Runs the modal loop and answers its result; a relocation cancelled in the
        chooser leaves the dialog modal. */
    int runDialog();

    /** Takes the file the user picked for the medium and ends the loop with 0. */
    void relocate (const juce::File& newFile);

    const juce::String& getNewPath() const noexcept { return newPath; }
    const MediaReference& getMedia() const noexcept { return media; }

    /** The button showing that (translated) text, or null. */
    juce::TextButton* findButton (const juce::String& text) const;

private:
    // Hides the dialog for a file chooser; a cancelled chooser shows it again.
    void chooseNewPath();

    juce::String newPath;
    MediaReference media;
    bool showAgain = false;

    JUCE_DECLARE_NON_COPYABLE (MissingMediaDialogWindow)
};
} // namespace orva
