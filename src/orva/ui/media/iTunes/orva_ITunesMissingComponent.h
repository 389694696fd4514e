#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** Shown in place of the iTunes library when its file was not found: the warning
    sign and a message in white. */
class ITunesMissingComponent : public juce::Component,
                               public Localised
{
public:
    ITunesMissingComponent();
    ~ITunesMissingComponent() override;

    const juce::String& getMessage() const noexcept { return message; }

    void paint (juce::Graphics& g) override;
    void localisationChanged() override;

private:
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE (ITunesMissingComponent)
};
} // namespace orva
