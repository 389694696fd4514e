#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

namespace orva
{
class RefreshManager;

/** A refresh client: an object that shows changing state and is redrawn by the frame
    scheduler, at most once per frame, on the message thread.

    Construction registers the client with the scheduler and destruction unregisters it
    (both on the message thread, deferred to the end of a running frame). A client asks
    for a redraw with refresh(); an animated client is redrawn in every frame; an
    auto-refreshed one is marked for a redraw by a timer of its own.
*/
class Refreshable
{
public:
    Refreshable();
    virtual ~Refreshable();

    /** Asks for a redraw. Any thread, the audio thread included: off the message thread,
        or between frames, it only sets the dirty flag (an atomic store: no lock, no
        allocation, no message). */
    void refresh();
    /** Audio thread: only sets the dirty flag, for the next frame to redraw. refresh()
        asks the framework which thread it runs on, and JUCE 7 answers that under a
        mutex. */
    void markDirty() noexcept { dirty.store (true, std::memory_order_release); }

    /** Message thread. An animated client is redrawn in every frame; turning it on also
        asks for a redraw, turning it off leaves a pending request in place. */
    void setAnimated (bool shouldBeAnimated);
    bool isAnimated() const noexcept { return animated; }

    /** Message thread. Marks the client dirty every milliseconds; 0 or less stops that. */
    void setAutoRefresh (int milliseconds);

    /** The scheduler's frame time of the current or last frame, in milliseconds. */
    double getCurrentFrameTime() const;
    double getLastFrameTime() const;

    /** Called by the scheduler to redraw, with the frame time in milliseconds. The default
        repaints the object when it is also a showing juce::Component. */
    virtual void refreshNow (double frameTime);

private:
    friend class RefreshManager;

    std::atomic<bool> dirty { false }; // set from any thread, taken on the message thread
    bool animated = false;
    bool refreshing = false; // its refreshNow is running: a request of its own waits a frame
    double lastRefreshTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE (Refreshable)
};
} // namespace orva
