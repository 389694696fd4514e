#pragma once

#include <atomic>

#include <juce_events/juce_events.h>

namespace orva
{
/** One call of handleAsyncUpdate on the message thread for any number of requests.

    Requests are picked up by a 10 ms message-thread timer rather than by a posted
    message, so a burst of requests from a worker never floods the message queue. The
    timer runs only while a request waits. Make and delete it on the message thread.
*/
class MacFriendlyAsyncUpdater : private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 10;

    MacFriendlyAsyncUpdater() = default;

    /** Cancels a pending call. */
    ~MacFriendlyAsyncUpdater() override;

    /** Asks for one call of handleAsyncUpdate; requests made before it coalesce. Any thread. */
    void triggerAsyncUpdate();

    /** Drops a request not yet delivered. Message thread. */
    void cancelPendingUpdate() noexcept;

    /** Delivers a waiting request at once, on the calling thread; nothing without one. */
    void handleUpdateNowIfNeeded();

    bool isUpdatePending() const noexcept { return pending.load(); }

    /** Called on the message thread after one or more requests. */
    virtual void handleAsyncUpdate() = 0;

private:
    void timerCallback() override;

    std::atomic<bool> pending { false };
    std::atomic<bool> armed { false };

    JUCE_DECLARE_NON_COPYABLE (MacFriendlyAsyncUpdater)
};
} // namespace orva
