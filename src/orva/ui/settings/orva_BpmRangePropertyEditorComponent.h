#pragma once

#include "orva/ui/settings/orva_PropertyComponent.h"

#include <utility>
#include <vector>

namespace orva
{
/** The tempo range of tempo detection, picked among four presets. The preset shown is
    the first whose lower tempo is the value's; a value matching none becomes the second
    preset, 78-155, once the list's asynchronous notification arrives. A pick stores the
    pair and sets the detection range. Message thread. */
class BpmRangePropertyEditorComponent : public PropertyComponent,
                                        public juce::Slider::Listener,
                                        public juce::Component,
                                        public juce::ComboBox::Listener
{
public:
    BpmRangePropertyEditorComponent (PropertyValue* value, bool usePresets);
    ~BpmRangePropertyEditorComponent() override;

    void propertyValueChanged (const PropertyValue*, int) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override {}
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& getPresetBox() noexcept { return *presetBox; }

private:
    std::unique_ptr<juce::ComboBox> presetBox;
    std::vector<std::pair<int, int>> presets;
};
} // namespace orva
