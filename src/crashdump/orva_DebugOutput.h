#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** Writes the text to the framework's debug output. */
void dbg (const juce::String& text);

/** Formats like swprintf (wide format: "%ls" for wide texts, "%s" for 8-bit ones) and
    writes the result like dbg. */
void dbgPrintf (const wchar_t* format, ...);
} // namespace orva
