#pragma once

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
/** The choice of the output routing preset. It offers the enabled presets (item id =
    preset id + 1) and only writes setting 4 "routingMode"; any change of that setting,
    made here or elsewhere, moves the box. Message thread. */
class AudioRoutingConfigSelector : public juce::Component,
                                   public juce::ComboBox::Listener,
                                   public SettingsListener,
                                   public Localised
{
public:
    static constexpr int routingModeSettingId = 4;

    AudioRoutingConfigSelector();
    ~AudioRoutingConfigSelector() override;

    void localisationChanged() override;
    /** The user's choice: writes the preset id to setting 4, with notification. */
    void comboBoxChanged (juce::ComboBox*) override;
    /** Follows setting 4 without writing it back. */
    void settingChanged (const SettingsManager* manager, int settingId) override;
    void resized() override;

    /** The preset's built-in name. */
    static juce::String getDefaultPresetName (int presetId);

    juce::ComboBox& getBox() noexcept { return *box; }

private:
    std::unique_ptr<juce::ComboBox> box;
    SettingsManager* settings;

    JUCE_DECLARE_NON_COPYABLE (AudioRoutingConfigSelector)
};
} // namespace orva
