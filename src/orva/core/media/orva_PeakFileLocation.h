#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** Where a track's peak file (".opk") lives. The loaded track, the batch analysis and
    the media state monitor all find the file through these functions, so the three can
    never disagree about it. */
namespace PeakFileLocation
{
    /** The peak file's name for a track location: the text after its last "/" (the
        whole location when it has none), a dot, sixteen hexadecimal digits of a hash of
        the whole location, and ".opk". The hash keeps tracks that share a file name in
        different folders from sharing (and overwriting) one peak file. */
    juce::String fileNameFor (const juce::String& location);

    /** The 64-bit FNV-1a hash of the location's UTF-8 bytes: the same on every run and
        every machine, so a peak file is found again after a restart. */
    juce::uint64 locationHash (const juce::String& location);

    /** The peak file of a track location inside the given folder. */
    juce::File fileFor (const juce::String& location, const juce::File& peakFolder);

    /** The peak folder the user chose (setting 7 "Peak Files Directory"), read anew at
        every call; the default peak folder while no settings are registered or the
        setting holds no absolute path. */
    juce::File currentPeakFolder();
} // namespace PeakFileLocation
} // namespace orva
