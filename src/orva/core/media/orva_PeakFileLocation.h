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
        whole location when it has none) with ".opk" appended. */
    juce::String fileNameFor (const juce::String& location);

    /** The peak file of a track location inside the given folder. */
    juce::File fileFor (const juce::String& location, const juce::File& peakFolder);

    /** The peak folder the user chose (setting 7 "Peak Files Directory"), read anew at
        every call. */
    juce::File currentPeakFolder();
} // namespace PeakFileLocation
} // namespace orva
