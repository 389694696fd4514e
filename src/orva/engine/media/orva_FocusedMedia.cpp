#include "orva/engine/media/orva_FocusedMedia.h"

#include "orva/core/media/orva_CreatedOnceInstance.h"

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

FocusedMedia::~FocusedMedia()
{
    stopTimer();
    access().forget (this);
}

void FocusedMedia::sendListenerFocusedMediaChanged (const juce::Array<MediaReference*>& references)
{
    nothingFocused = false;
    pendingSelection = references;
    restartCountdown();
}

void FocusedMedia::sendListenerNoMediaFocused()
{
    nothingFocused = true;
    pendingSelection.clear();
    restartCountdown();
}

void FocusedMedia::restartCountdown()
{
    lastReportTime = juce::Time::getMillisecondCounterHiRes();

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

    const auto selection = pendingSelection;
    pendingSelection.clear();
    listeners.callLastToFirst ([&] (FocusedMediaListener& l) { l.focusedMediaChanged (selection); });
}
} // namespace orva
