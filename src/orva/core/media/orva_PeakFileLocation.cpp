#include "orva/core/media/orva_PeakFileLocation.h"

namespace orva
{
namespace PeakFileLocation
{
juce::String fileNameFor (const juce::String& location)
{
    return location.fromLastOccurrenceOf ("/", false, false) + ".opk";
}

juce::File fileFor (const juce::String& location, const juce::File& peakFolder)
{
    return peakFolder.getChildFile (fileNameFor (location));
}
juce::File currentPeakFolder()
{
    // PROVISIONAL until the settings manager lands
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Kestrune").getChildFile ("Tarsk").getChildFile ("Peak");
}
} // namespace PeakFileLocation
} // namespace orva
