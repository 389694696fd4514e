#pragma once

#include "orva/utility/orva_Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
class OrvaLookAndFeel;
class SettingsPanel;
}

namespace kestrune
{
/** "<product> Preferences": the settings panel at 450 x 500, fixed size, always on top,
    centred; Escape and the close button hide it (it is never deleted by them). Tooltips
    after 700 ms, black on light grey. */
class PreferencesWindow : public juce::DialogWindow, public orva::Localised
{
public:
    PreferencesWindow();
    void setVisible (bool shouldBeVisible) override;
    ~PreferencesWindow() override;

    void closeButtonPressed() override;
    void localisationChanged() override;

    orva::SettingsPanel& getSettingsPanel() const;
    juce::TooltipWindow& getTooltipWindow() const noexcept { return *tooltipWindow; }

    static juce::String getTitleText();

private:
    std::unique_ptr<orva::OrvaLookAndFeel> tooltipLook;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE (PreferencesWindow)
};
} // namespace kestrune
