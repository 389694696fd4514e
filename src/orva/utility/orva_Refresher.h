#pragma once

#include "orva/utility/orva_Notifier.h"

#include <juce_events/juce_events.h>

namespace orva
{
class Refresher;

/** Told when a refresher's coalesced request falls due. */
class RefreshCallback
{
public:
    virtual ~RefreshCallback() = default;
    virtual void refreshCallback (const Refresher* refresher) = 0;
};

/** Turns any number of refresh requests into one callback, a minimum delay after the
    first request of a burst, so callers may ask for the same update freely.

    Message thread only: requests start a framework timer and the callbacks arrive on
    the message thread.
*/
class Refresher : public juce::Timer,
                  public Notifier<Refresher, RefreshCallback>
{
public:
    explicit Refresher (int minimumRefreshDelayMs);
    ~Refresher() override;

    /** Asks for one callback. While one is pending this does nothing: the running timer
        is not restarted, so the delay counts from the first request. */
    void refresh();

    /** Applies to the next timer that refresh starts, not to one already running. */
    void setMinimumRefreshDelay (int milliseconds);

    void timerCallback() override;

private:
    bool pending = false;
    int minimumRefreshDelay;

    JUCE_DECLARE_NON_COPYABLE (Refresher)
};
} // namespace orva
