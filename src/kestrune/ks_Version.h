#pragma once

#include <juce_core/juce_core.h>

namespace kestrune
{
/** The program's version: three numbers joined by ".". */
juce::String getVersionString();
} // namespace kestrune
