#pragma once

#include "orva/utility/orva_PropertyValue.h"

namespace orva
{
class ControllerMappingPropertyValue;

template <>
struct PropertyTypeTraits<ControllerMappingPropertyValue>
{
    static const juce::String& typeName();
};

/** One controller slot: a MIDI input's name, its MIDI channel and the built-in layout
    applied to it (-1 for none). Written as name " channel:" channel " mapping:" layout. */
class ControllerMappingPropertyValue : public MonomorphicPropertyValue<ControllerMappingPropertyValue>
{
public:
    ControllerMappingPropertyValue (const juce::String& deviceName = {}, int channel = 0, int layout = -1)
        : deviceName (deviceName), channel (channel), layout (layout)
    {
    }

    std::unique_ptr<CustomPropertyValue> clone() const override { return std::make_unique<ControllerMappingPropertyValue> (*this); }

    /** Splits at the first " channel:" and the first " mapping:" after it, whatever their
        letter case; a missing number reads as 0. */
    void fromString (const juce::String& text) override;
    juce::String toString() const override;
    const CustomPropertyValue& defaultValue() const override;

    const juce::String& getDeviceName() const noexcept { return deviceName; }
    int getChannel() const noexcept { return channel; }
    int getLayout() const noexcept { return layout; }

private:
    juce::String deviceName;
    int channel;
    int layout;
};
} // namespace orva
