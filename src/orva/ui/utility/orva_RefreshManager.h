#pragma once

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/ui/utility/orva_Refreshable.h"
#include "orva/utility/orva_Notifier.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace orva
{
class RefreshManager;

/** A frame observer: told when each frame starts and stops, on the message thread,
    with the frame time in milliseconds. */
class RefreshManagerCallback
{
public:
    virtual ~RefreshManagerCallback() = default;
    virtual void frameStart (const RefreshManager* manager, double frameTime) = 0;
    virtual void frameStop (const RefreshManager* manager, double frameTime) = 0;
};

/** The process-wide frame scheduler: on the message thread, at a fixed frame rate
    (setting 5 "Refresh Rate", 30 frames per second until it says otherwise), it redraws
    every registered client that asked for a redraw since its last one.

    Frames, registration, auto-refresh timers and rate changes run on the message thread
    and take no lock; only refresh(Refreshable*) may come from any thread. Times are
    milliseconds of juce::Time::getMillisecondCounterHiRes; a frame's frame time is its
    start minus the first frame's start. Created once on first use under a lock, deleted
    at shutdown, never created again.
*/
class RefreshManager
    : public Notifier<RefreshManager, RefreshManagerCallback,
                      AbstractNotification<RefreshManager, RefreshManagerCallback>>,
      public juce::Timer,
      public juce::MultiTimer,
      public juce::ChangeBroadcaster,
      public SettingsListener,
      public juce::DeletedAtShutdown
{
public:
    /** The editor's range of setting 5; a stored value outside it is clamped. */
    static constexpr float minimumFPS = 1.0f;
    static constexpr float maximumFPS = 60.0f;
    static constexpr float defaultFPS = 30.0f;

    RefreshManager();
    ~RefreshManager() override;

    JUCE_DECLARE_SINGLETON (RefreshManager, true)

    void add (Refreshable* client);
    void remove (Refreshable* client);

    /** A redraw request; any thread. On the message thread inside a frame the client is
        redrawn at once, unless its own redraw is running; otherwise it is marked dirty. */
    void refresh (Refreshable* client);

    /** Runs one frame. */
    void refreshNow();

    /** The frame's visit of one client: redraws it when it is dirty, still registered
        and not yet redrawn at this frame time. */
    void refreshNow (Refreshable* client, double frameTime);

    void setAutoRefresh (Refreshable* client, int milliseconds);
    void startAutoRefreshTimer (int timerId, int milliseconds);
    void stopAutoRefreshTimer (int timerId);
    void stopAllAutoRefreshTimers();
    void stopAllTimers();

    /** Clamped to minimumFPS..maximumFPS; another rate restarts the frame timer and
        broadcasts a change message. */
    void setTargetFPS (float framesPerSecond);
    float getTargetFPS() const noexcept;
    void restartFrameTimer();
    void stopFrameTimer();

    void setMaxCpuLoad (float load);
    float getMaxCpuLoad() const noexcept;

    /** Frames per second since the first frame; 0 before any frame ended. */
    float getCurrentFPS() const noexcept;

    double getCurrentFrameTime() const noexcept;
    double getLastFrameTime() const noexcept;

    void timerCallback() override;
    void timerCallback (int timerId) override;

    /** Follows setting 5 "Refresh Rate". */
    void settingChanged (const SettingsManager* manager, int settingId) override;

    /** round(1000 / rate) in single precision, ties to even; for a positive rate. */
    static int getFramePeriod (float framesPerSecond) noexcept;

    /** A rate within minimumFPS..maximumFPS; what is not a number gives defaultFPS. */
    static float clampFPS (double framesPerSecond) noexcept;

private:
    struct Impl;

    bool isPendingRemoval (const Refreshable* client) const;
    void applyTargetFPS (float framesPerSecond);

    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (RefreshManager)
};
} // namespace orva
