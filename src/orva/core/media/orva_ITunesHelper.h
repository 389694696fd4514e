#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** Conversions between the paths of this platform and the forms collection files use. */
class ITunesHelper
{
public:
    /** The path in this platform's own form: on Windows every "\" becomes "/"; elsewhere
        the path is returned as it is. */
    static juce::String convertPathToPlatform (const juce::String& path);
};
} // namespace orva
