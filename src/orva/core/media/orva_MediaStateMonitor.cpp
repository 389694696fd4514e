/*
 * Derives a medium's state from what is on disk and tells the collection's listeners when it
 * changes. setAnalysingState ends in updateState, which takes the stored "State" as the old value
 * and looks at the disk unless an analysis runs. A new state goes into the property set before the
 * listeners are told, so one that reads "State" finds the new value.
 */
#include "orva/core/media/orva_MediaStateMonitor.h"

#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PeakFileLocation.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
MediaStateMonitor::MediaStateMonitor (int mediaId, int initialState, bool isITunes)
    : id (mediaId), iTunes (isITunes), state (initialState)
{
}

int MediaStateMonitor::computeFileState (const juce::String& location, const juce::File& peakFolder)
{
    if (! juce::File::isAbsolutePath (location) || ! juce::File (location).existsAsFile())
        return fileMissing;

    return PeakFileLocation::fileFor (location, peakFolder).existsAsFile() ? fileAnalysed : filePresent;
}

int MediaStateMonitor::updateState (MediaProperties* properties, bool notify)
{
    const auto read = [properties] (const juce::String& name)
    {
        const auto value = properties != nullptr ? properties->getPropertyValue (name) : juce::String();
        // A missing "State" becomes -1, which no file state equals, so the first check counts as a
        // change. A missing location becomes "-1", which is no absolute path and so reads as a
        // missing file.
        return value.isEmpty() ? juce::String ("-1") : value;
    };

    state = read (PropertyNames::state).getIntValue();
    bool changed = false;

    if (! analysing)
    {
        const auto fileState = computeFileState (read (PropertyNames::location), PeakFileLocation::currentPeakFolder());

        if (fileState != state)
        {
            state = fileState;
            changed = true;
        }
    }

    if (! changed && ! notify)
        return state;

    if (changed && ! iTunes && properties != nullptr)
        properties->setPropertyValue (PropertyNames::state, juce::String (state));

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->sendListenerLibraryChanged();

    return state;
}

int MediaStateMonitor::setAnalysingState (MediaProperties* properties, bool analysingNow, double newProgress)
{
    progress = newProgress;

    // The flag must change before updateState runs: a start then skips the disk check, and an end
    // performs it and can find the new peak file.
    if (analysingNow != analysing)
    {
        analysing = analysingNow;
        return updateState (properties, true);
    }

    return updateState (properties, false);
}
} // namespace orva
