#include "orva/core/media/orva_ITunesHelper.h"

namespace orva
{
juce::String ITunesHelper::convertPathToPlatform (const juce::String& path)
{
#if JUCE_WINDOWS
    return path.replaceCharacter ('\\', '/');
#else
    return path;
#endif
}
} // namespace orva
