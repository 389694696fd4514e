#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** The 148 genre names, entry n being genre number n of the ID3 tables. */
extern const juce::StringArray genres;

/** "off", then the 17 major and the 17 minor keys in the initial-key notation. */
extern const juce::StringArray keys;

/** The choices of a combo box of the property: the genres for "Genre", the keys for
    "Key", none otherwise. Item ids are index + 1; the text is what is stored. */
const juce::StringArray& choicesFor (const juce::String& propertyName);
} // namespace orva
