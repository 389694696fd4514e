#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

namespace orva
{
/** Debug categories: when a flag is set, that code writes diagnostics through dbg. */
namespace Debug
{
    inline std::atomic<bool> medias { false };
    /** Traces of the waveform summaries' reader. */
    inline std::atomic<bool> waxels { false };
    /** Traces of the waveform painters and the time lines. */
    inline std::atomic<bool> timeLines { false };
} // namespace Debug

/** Writes the text to the framework's debug output. */
void dbg (const juce::String& text);

/** Formats like swprintf (wide format: "%ls" for wide texts, "%s" for 8-bit ones) and
    writes the result like dbg. */
void dbgPrintf (const wchar_t* format, ...);
} // namespace orva
