/*
 * Debounces selection reports by storing the latest one with a timestamp and letting a polling
 * timer deliver it once enough quiet time has passed. Pending references and their ids sit in two
 * parallel arrays, which deletion notices prune before delivery, and `nothingFocused` decides
 * which listener callback ends the countdown.
 */
#include "orva/engine/media/orva_FocusedMedia.h"

#include <algorithm>

#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace orva
{
namespace
{
    CreatedOnceInstance<FocusedMedia>& access()
    {
        static CreatedOnceInstance<FocusedMedia> instance;
        return instance;
    }
} // namespace

FocusedMedia* FocusedMedia::getInstance()
{
    return access().get ([] { return new FocusedMedia(); });
}

FocusedMedia::FocusedMedia()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);
}

FocusedMedia::~FocusedMedia()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeListener (this);
    stopTimer();
    access().forget (this);
}

void FocusedMedia::sendListenerFocusedMediaChanged (const juce::Array<MediaReference*>& references)
{
    nothingFocused = false;
    pendingSelection = references;
    pendingIds.clearQuick();
    // A null entry gets id 0 so that both arrays stay the same length and index i means the same
    // entry in each.
    for (auto* reference : pendingSelection)
        pendingIds.add (reference != nullptr ? reference->getID() : 0);
    restartCountdown();
}

void FocusedMedia::sendListenerNoMediaFocused()
{
    nothingFocused = true;
    pendingSelection.clear();
    pendingIds.clear();
    restartCountdown();
}

void FocusedMedia::restartCountdown()
{
    lastReportTime = juce::Time::getMillisecondCounterHiRes();

    // A running timer is left alone; only the timestamp moves. Reports at 0, 100 and 200 ms lead
    // to one delivery at the first tick from 450 ms on.
    if (! isTimerRunning())
        startTimer (pollIntervalMs);
}

void FocusedMedia::timerCallback()
{
    if (juce::Time::getMillisecondCounterHiRes() - lastReportTime < quietTimeMs)
        return;

    // Taken before the listeners run, so a report made from inside a listener starts
    // a new countdown instead of being lost.
    stopTimer();

    if (nothingFocused)
    {
        nothingFocused = false;
        listeners.callLastToFirst ([] (FocusedMediaListener& l) { l.focusingNothing(); });
        return;
    }

    // Listeners get a copy because one of them may report a new selection, which overwrites the
    // pending arrays during the loop.
    const auto selection = pendingSelection;
    pendingSelection.clear();
    pendingIds.clear();
    listeners.callLastToFirst ([&] (FocusedMediaListener& l) { l.focusedMediaChanged (selection); });
}

void FocusedMedia::dropPending (const std::function<bool (int)>& deleted)
{
    // Without this exit, a deletion with nothing pending would set the flag below.
    if (pendingSelection.isEmpty())
        return;

    // Runs backwards so that a removal shifts only entries already checked, and compares stored
    // ids because the reference may already be gone.
    for (int i = pendingSelection.size(); --i >= 0;)
    {
        if (deleted (pendingIds[i]))
        {
            pendingSelection.remove (i);
            pendingIds.remove (i);
        }
    }

    // The countdown is not restarted: the timer still running from the report delivers this.
    if (pendingSelection.isEmpty())
        nothingFocused = true;
}

void FocusedMedia::mediaDeleted (int id)
{
    dropPending ([id] (int pending) { return pending == id; });
}

void FocusedMedia::mediasDeleted (Vector<int> ids)
{
    const auto& deleted = ids.getStorage();
    dropPending ([&] (int pending) { return std::find (deleted.begin(), deleted.end(), pending) != deleted.end(); });
}

void FocusedMedia::sessionClosed()
{
    dropPending ([] (int) { return true; });
}
} // namespace orva
