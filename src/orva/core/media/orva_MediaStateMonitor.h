#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
class MediaProperties;

/** The small state the collection shows for a medium: its file is missing, present,
    present and analysed (its peak file exists), or being analysed right now. Each
    reference owns one; it lives on the message thread. */
class MediaStateMonitor
{
public:
    enum State
    {
        unknownState = -1, // no "State" value stored
        fileMissing = 0,
        filePresent = 1,
        fileOk = 2,        // never produced here; shown like an analysed file
        fileAnalysed = 3,
        beingAnalysed = 4  // answered by getState, never stored
    };

    MediaStateMonitor (int id, int state, bool iTunes);

    int getMediaId() const noexcept { return id; }

    /** 4 while the analysing flag is set, else the stored state. */
    int getState() const noexcept { return analysing ? beingAnalysed : state; }

    /** The analysis progress, 0 to 1; a progress bar reads it by reference. */
    double& getProgress() noexcept { return progress; }

    bool isAnalysing() const noexcept { return analysing; }

    void resetState (int newState) noexcept { state = newState; }

    /** Re-reads "State", recomputes the file state (unless analysing) and, when it
        changed, stores it in "State" (not for iTunes media) and tells the collection's
        listeners `mediaLibraryChanged`; with `notify` they are told in any case.
        A null set reads as a medium without values. */
    int updateState (MediaProperties* properties, bool notify);

    /** Stores the progress and the flag; a change of the flag notifies. */
    int setAnalysingState (MediaProperties* properties, bool analysingNow, double newProgress);

    /** 0 when `location` names no existing file, 3 when its peak file in
        `peakFolder` exists too, else 1. */
    static int computeFileState (const juce::String& location, const juce::File& peakFolder);

private:
    const int id;
    const bool iTunes;
    int state;
    bool analysing = false;
    double progress = 0.0;

    JUCE_DECLARE_NON_COPYABLE (MediaStateMonitor)
};
} // namespace orva
