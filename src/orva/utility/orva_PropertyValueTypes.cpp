/*
 * Gives the int pair, colour and component values their type names, text forms and class-wide
 * defaults, which PropertyValue reaches through the CustomPropertyValue interface when it loads,
 * stores, compares or resets a custom value.
 */
#include "orva/utility/orva_PropertyValueTypes.h"

#include "orva/utility/orva_StringTools.h"

namespace orva
{
const juce::String& PropertyTypeTraits<IntPairPropertyValue>::typeName()
{
    static const juce::String name ("IntPair");
    return name;
}

const juce::String& PropertyTypeTraits<ColourPropertyValue>::typeName()
{
    static const juce::String name ("Colour");
    return name;
}

const juce::String& PropertyTypeTraits<ComponentPropertyValue>::typeName()
{
    static const juce::String name ("Component");
    return name;
}

void IntPairPropertyValue::fromString (const juce::String& text)
{
    // For "12,34" the comma is at 2, giving "12" and "34". Without a comma the index is -1: jmax
    // makes the first part empty, and comma + 1 starts the second at 0.
    const int comma = text.indexOfChar (',');
    first = getLeadingIntValue (text.substring (0, juce::jmax (0, comma)));
    second = getLeadingIntValue (text.substring (comma + 1));
}

juce::String IntPairPropertyValue::toString() const
{
    return juce::String (first) + "," + juce::String (second);
}

const CustomPropertyValue& IntPairPropertyValue::defaultValue() const
{
    static const IntPairPropertyValue defaultPair;
    return defaultPair;
}

void ColourPropertyValue::fromString (const juce::String& text)
{
    colour = juce::Colour (static_cast<juce::uint32> (text.getHexValue32()));
}

juce::String ColourPropertyValue::toString() const
{
    // The ARGB value is unsigned, so widening adds no sign digits. Leading zeros are dropped:
    // 0x00ff0000 is written "ff0000", which fromString reads back as the same value.
    return juce::String::toHexString (static_cast<juce::int64> (colour.getARGB()));
}

const CustomPropertyValue& ColourPropertyValue::defaultValue() const
{
    static const ColourPropertyValue defaultColour;
    return defaultColour;
}

const CustomPropertyValue& ComponentPropertyValue::defaultValue() const
{
    static const ComponentPropertyValue defaultComponent;
    return defaultComponent;
}
} // namespace orva
