/*
 * Maps a track location to its peak file: the location is hashed, the hash becomes part of a file
 * name, and the name is joined to a folder the caller supplies, for instance from
 * currentPeakFolder. No result is cached here.
 */
#include "orva/core/media/orva_PeakFileLocation.h"

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace PeakFileLocation
{
juce::uint64 locationHash (const juce::String& location)
{
    juce::uint64 hash = 14695981039346656037ull;

    for (auto* p = location.toRawUTF8(); *p != 0; ++p)
    {
        // Without the cast, bytes from 0x80 up would sign-extend where char is signed and give
        // other hashes there.
        hash ^= static_cast<unsigned char> (*p);
        hash *= 1099511628211ull;
    }

    return hash;
}

juce::String fileNameFor (const juce::String& location)
{
    // toHexString drops leading zeros; the padding restores them, so 0x1f gives 000000000000001f.
    return location.fromLastOccurrenceOf ("/", false, false) + "."
           + juce::String::toHexString (static_cast<juce::int64> (locationHash (location))).paddedLeft ('0', 16)
           + ".opk";
}

juce::File fileFor (const juce::String& location, const juce::File& peakFolder)
{
    return peakFolder.getChildFile (fileNameFor (location));
}

juce::File currentPeakFolder()
{
    if (auto* manager = getSettingsManager())
    {
        if (manager->hasSetting (KestruneSettingsProvider::peakFilesDirectory))
        {
            const auto path = manager->getValueOf (KestruneSettingsProvider::peakFilesDirectory).asString();
            // An empty or relative setting fails this test and falls through to the default.
            if (juce::File::isAbsolutePath (path))
                return juce::File (path);
        }
    }

    return getDefaultPeakDirectory();
}
} // namespace PeakFileLocation
} // namespace orva
