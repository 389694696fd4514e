#include "orva/ui/audio/orva_AudioRoutingConfigSelector.h"

#include "orva/core/audio/audioProcessors/orva_SessionRoutingAudioProcessor.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
AudioRoutingConfigSelector::AudioRoutingConfigSelector()
    : box (std::make_unique<juce::ComboBox> ("AudioRoutingSelector")), settings (getSettingsManager())
{
    addAndMakeVisible (*box);
    box->addListener (this);

    // Registering calls settingChanged for every setting while the box is still empty.
    if (settings != nullptr)
        settings->addListener (this);

    const auto& presets = getRoutingPresets();
    for (int i = 0; i < RoutingPresets::numPresets; ++i)
    {
        if (! presets.enabled[i])
            continue;
        const auto& name = presets.names[i];
        box->addItem (TRANS (name.isNotEmpty() ? name : getDefaultPresetName (i)), i + 1);
    }

    if (settings != nullptr)
    {
        const int value = settings->getValueOf (routingModeSettingId).asInt();
        if (value >= 0 && value < RoutingPresets::numPresets && presets.enabled[value])
            box->setSelectedId (value + 1, juce::sendNotificationSync);
    }
}

AudioRoutingConfigSelector::~AudioRoutingConfigSelector()
{
    // The manager may have gone first at shutdown: it is asked for again.
    if (settings != nullptr && getSettingsManager() == settings)
        settings->removeListener (this);
    box->removeListener (this);
}

juce::String AudioRoutingConfigSelector::getDefaultPresetName (int presetId)
{
    return SessionRoutingAudioProcessor::getPresetName (presetId);
}

void AudioRoutingConfigSelector::localisationChanged()
{
    // A preset the product named keeps its own name; the built-in names are translated.
    // Asked first: the box stops counting an item as selected once its text changed.
    const int selected = box->getSelectedId();
    const auto& presets = getRoutingPresets();
    for (int i = 0; i < RoutingPresets::numPresets; ++i)
        if (box->indexOfItemId (i + 1) >= 0)
            box->changeItemText (i + 1, TRANS (presets.names[i].isNotEmpty() ? presets.names[i] : getDefaultPresetName (i)));

    // Shows the selected item's new text.
    box->setSelectedId (selected, juce::dontSendNotification);
}

void AudioRoutingConfigSelector::comboBoxChanged (juce::ComboBox* changed)
{
    if (changed == box.get() && settings != nullptr && box->getSelectedId() > 0)
        settings->setValueOf (routingModeSettingId, box->getSelectedId() - 1, true);
}

void AudioRoutingConfigSelector::settingChanged (const SettingsManager* manager, int settingId)
{
    if (settingId != routingModeSettingId || manager == nullptr)
        return;

    const int value = manager->getValueOf (routingModeSettingId).asInt();
    if (box->getSelectedId() != value + 1)
        box->setSelectedId (value + 1, juce::dontSendNotification);
}

void AudioRoutingConfigSelector::resized()
{
    box->setBounds (getLocalBounds());
}
} // namespace orva
