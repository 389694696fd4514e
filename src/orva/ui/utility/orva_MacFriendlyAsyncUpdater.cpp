#include "orva/ui/utility/orva_MacFriendlyAsyncUpdater.h"

namespace orva
{
MacFriendlyAsyncUpdater::~MacFriendlyAsyncUpdater()
{
    cancelPendingUpdate();
}

void MacFriendlyAsyncUpdater::triggerAsyncUpdate()
{
    // Started only when not armed: restarting a running timer would reset its countdown,
    // and steady requests would then postpone the call for ever. The request is stored
    // before the arming test, so a callback that disarms after the test still finds it.
    pending.store (true);

    if (! armed.exchange (true))
        startTimer (pollIntervalMs);
}

void MacFriendlyAsyncUpdater::cancelPendingUpdate() noexcept
{
    stopTimer();
    armed.store (false);
    pending.store (false);
}

void MacFriendlyAsyncUpdater::handleUpdateNowIfNeeded()
{
    if (! pending.load())
        return;

    // The same order as the timer's delivery: a request made during the call is kept.
    stopTimer();
    armed.store (false);

    if (pending.exchange (false))
        handleAsyncUpdate();
}

void MacFriendlyAsyncUpdater::timerCallback()
{
    // Stopped before disarming: a request that re-arms from here on starts the timer anew.
    stopTimer();
    armed.store (false);

    if (pending.exchange (false))
        handleAsyncUpdate();
}
} // namespace orva
