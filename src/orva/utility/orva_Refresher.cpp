#include "orva/utility/orva_Refresher.h"

namespace orva
{
Refresher::Refresher (int minimumRefreshDelayMs) : minimumRefreshDelay (minimumRefreshDelayMs) {}

Refresher::~Refresher()
{
    stopTimer();
}

void Refresher::refresh()
{
    if (pending)
        return;

    pending = true;
    startTimer (minimumRefreshDelay);
}

void Refresher::setMinimumRefreshDelay (int milliseconds)
{
    minimumRefreshDelay = milliseconds;
}

void Refresher::timerCallback()
{
    // Back to idle before notifying, so a callback that asks again gets a full delay.
    pending = false;
    stopTimer();
    notify (NullaryNotification<Refresher, RefreshCallback, &RefreshCallback::refreshCallback>());
}
} // namespace orva
