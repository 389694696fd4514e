#pragma once

#include <juce_core/juce_core.h>

namespace tonvel
{
/** The program's interface language (0 English, 1 French, 2 German, 3 Spanish,
    4 Japanese) of a Windows language id, primary language and sublanguage together as
    GetUserDefaultUILanguage gives it; -1 for any other, and for 0, what an absent
    registry value reads as. Pure, so that the Windows build's two lookups share it. */
int findLanguageForWindowsLanguageId (int windowsLanguageId);

/** The Windows language id an installer recorded as text in the registry: the number
    of its leading decimal digits (0 when there are none), cut to its low 16 bits. */
int windowsLanguageIdFromText (const juce::String& text);
} // namespace tonvel
