/*
 * Offers preset tempo ranges in a list and stores the picked one in the edited value. The list and
 * the vector of pairs are filled together from one table, so a list index also finds its pair.
 * propertyValueChanged() turns the value into a selection, and comboBoxChanged() turns a selection
 * into the value and the detection range.
 */
#include "orva/ui/settings/orva_BpmRangePropertyEditorComponent.h"

#include "orva/core/audio/orva_Bpm.h"
#include "orva/utility/orva_PropertyValueTypes.h"

namespace orva
{
namespace
{
struct Preset
{
    const char* text;
    int lower, upper;
};

const Preset presetTable[] = {
    { "Hip-Hop / R'n'B (58 - 115)", 58, 115 },
    { "House / Pop / Rock (78 - 155)", 78, 155 },
    { "Techno /Dance (98 - 195)", 98, 195 },
    { "None (40 - 240)", 40, 240 },
};
} // namespace

BpmRangePropertyEditorComponent::BpmRangePropertyEditorComponent (PropertyValue* editedValue, bool)
    : PropertyComponent (editedValue), presetBox (std::make_unique<juce::ComboBox> ("bpmRangePresets"))
{
    int id = 1;
    for (const auto& preset : presetTable)
    {
        // Ids count from 1 because the list keeps 0 for nothing selected.
        presetBox->addItem (preset.text, id++);
        presets.emplace_back (preset.lower, preset.upper);
    }
    addAndMakeVisible (*presetBox);
    presetBox->addListener (this);
    propertyValueChanged (value, 0);
}

BpmRangePropertyEditorComponent::~BpmRangePropertyEditorComponent()
{
    presetBox->removeListener (this);
    removeAllChildren();
    presetBox.reset();
}

void BpmRangePropertyEditorComponent::propertyValueChanged (const PropertyValue*, int)
{
    const auto* pair = dynamic_cast<const IntPairPropertyValue*> (value->asCustomValue());
    // A value that holds no pair reads as 0, which matches no preset and so takes the fallback
    // below.
    const int lower = pair != nullptr ? pair->getFirst() : 0;

    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].first == lower)
        {
            presetBox->setSelectedItemIndex ((int) i, juce::dontSendNotification);
            return;
        }

    // Clearing first makes the next selection a change even if the second preset is already shown;
    // without a change the list would not notify, and comboBoxChanged() would not store 78 and
    // 155.
    presetBox->setSelectedId (0, juce::dontSendNotification);
    presetBox->setSelectedItemIndex (1, juce::sendNotificationAsync);
}

void BpmRangePropertyEditorComponent::comboBoxChanged (juce::ComboBox*)
{
    const int index = presetBox->getSelectedItemIndex();
    if (index < 0 || index >= (int) presets.size())
        return;

    const auto [lower, upper] = presets[(size_t) index];
    Bpm::setBpmRange (lower, upper);
    *value = IntPairPropertyValue (lower, upper);
}

void BpmRangePropertyEditorComponent::resized()
{
    presetBox->setBounds (getLocalBounds());
}
} // namespace orva
