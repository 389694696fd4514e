#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** Shown in place of the iTunes library when it was not loaded: one "Load iTunes"
    button, centred, that runs the main window's "Import iTunes Library" command. */
class ITunesLoadingComponent : public juce::Component,
                               public Localised
{
public:
    /** The command the button triggers. */
    static constexpr juce::CommandID importITunesLibraryCommand = 0x20012;

    ITunesLoadingComponent();
    ~ITunesLoadingComponent() override;

    juce::TextButton& getButton() noexcept { return button; }

    void resized() override;
    void localisationChanged() override;

private:
    juce::TextButton button { "Load iTunes", "Load iTunes" };

    JUCE_DECLARE_NON_COPYABLE (ITunesLoadingComponent)
};
} // namespace orva
