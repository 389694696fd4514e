#pragma once

#include <juce_graphics/juce_graphics.h>

#include "orva/utility/orva_PropertyValue.h"

namespace juce
{
class Component;
}

namespace orva
{
class IntPairPropertyValue;
class ColourPropertyValue;
class ComponentPropertyValue;

template <>
struct PropertyTypeTraits<IntPairPropertyValue>
{
    static const juce::String& typeName();
};

template <>
struct PropertyTypeTraits<ColourPropertyValue>
{
    static const juce::String& typeName();
};

template <>
struct PropertyTypeTraits<ComponentPropertyValue>
{
    static const juce::String& typeName();
};

/** Two ints, written "first,second": window positions and sizes, the BPM range. */
class IntPairPropertyValue : public MonomorphicPropertyValue<IntPairPropertyValue>
{
public:
    IntPairPropertyValue (int first = 0, int second = 0) : first (first), second (second) {}

    std::unique_ptr<CustomPropertyValue> clone() const override { return std::make_unique<IntPairPropertyValue> (*this); }

    /** The ints before and after the first comma; without a comma the whole text is the
        second, so "5" reads (0, 5). */
    void fromString (const juce::String& text) override;
    juce::String toString() const override;
    const CustomPropertyValue& defaultValue() const override;

    int getFirst() const noexcept { return first; }
    int getSecond() const noexcept { return second; }
    void setFirst (int value) noexcept { first = value; }
    void setSecond (int value) noexcept { second = value; }

private:
    int first;
    int second;
};

/** A colour, written as its ARGB value in lower-case hexadecimal ("ff000000"). */
class ColourPropertyValue : public MonomorphicPropertyValue<ColourPropertyValue>
{
public:
    ColourPropertyValue (juce::Colour colour = juce::Colours::black) : colour (colour) {}

    std::unique_ptr<CustomPropertyValue> clone() const override { return std::make_unique<ColourPropertyValue> (*this); }

    /** The hexadecimal digits of the text as ARGB; other characters are skipped and the
        last eight digits count. */
    void fromString (const juce::String& text) override;
    juce::String toString() const override;
    const CustomPropertyValue& defaultValue() const override;

    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour) noexcept { colour = newColour; }

private:
    juce::Colour colour;
};

/** A component pointer, not owned. Its text is empty, so any two compare equal. */
class ComponentPropertyValue : public PolymorphicPropertyValue<ComponentPropertyValue>
{
public:
    ComponentPropertyValue (juce::Component* component = nullptr) : component (component) {}

    std::unique_ptr<CustomPropertyValue> clone() const override { return std::make_unique<ComponentPropertyValue> (*this); }

    void fromString (const juce::String&) override {}
    juce::String toString() const override { return {}; }
    const CustomPropertyValue& defaultValue() const override;

    juce::Component* getComponent() const noexcept { return component; }
    void setComponent (juce::Component* newComponent) noexcept { component = newComponent; }

private:
    juce::Component* component;
};
} // namespace orva
