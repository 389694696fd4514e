/*
 * Turns a controller slot into one line of text and back. fromString cuts the text at the two
 * separators that toString writes, so both must use the same constants. Text that lacks a
 * separator is still accepted, with 0 for what is missing.
 */
#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"

#include <cstring>

#include "orva/utility/orva_StringTools.h"

namespace orva
{
namespace
{
// The leading space belongs to the separator, so the device name comes back without a trailing
// blank.
const char* const channelSeparator = " channel:";
const char* const mappingSeparator = " mapping:";
} // namespace

const juce::String& PropertyTypeTraits<ControllerMappingPropertyValue>::typeName()
{
    static const juce::String name ("ControllerMapping");
    return name;
}

void ControllerMappingPropertyValue::fromString (const juce::String& text)
{
    // For "Deck 1 channel:3 mapping:2" the separator is found at 6, which gives the name "Deck 1";
    // the rest is "3 mapping:2", giving channel 3 and layout 2.
    const int channelStart = text.indexOfIgnoreCase (channelSeparator);
    if (channelStart < 0)
    {
        // The whole text is the name here, and layout becomes 0, not the -1 of a
        // default-constructed slot.
        deviceName = text;
        channel = 0;
        layout = 0;
        return;
    }

    deviceName = text.substring (0, channelStart);
    const auto rest = text.substring (channelStart + (int) std::strlen (channelSeparator));
    const int mappingStart = rest.indexOfIgnoreCase (mappingSeparator);

    if (mappingStart < 0)
    {
        channel = getLeadingIntValue (rest);
        layout = 0;
        return;
    }

    channel = getLeadingIntValue (rest.substring (0, mappingStart));
    layout = getLeadingIntValue (rest.substring (mappingStart + (int) std::strlen (mappingSeparator)));
}

juce::String ControllerMappingPropertyValue::toString() const
{
    return deviceName + channelSeparator + juce::String (channel) + mappingSeparator + juce::String (layout);
}

const CustomPropertyValue& ControllerMappingPropertyValue::defaultValue() const
{
    static const ControllerMappingPropertyValue defaultMapping;
    return defaultMapping;
}
} // namespace orva
