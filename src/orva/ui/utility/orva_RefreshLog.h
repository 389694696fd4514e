#pragma once

#include "orva/ui/utility/orva_RefreshManager.h"
#include "trace/trace_Log.h"

namespace orva
{
/** A frame log: while it exists it observes the frame scheduler and records, keyed by
    frame time, series 0 "Refresh Activity" (1 at a frame's start, 0 at its stop) and
    series 1 "Refresh Time" (each frame's duration in milliseconds, at its stop).
    Message thread. */
class RefreshLog : public trace::Log, public RefreshManagerCallback
{
public:
    enum Series
    {
        activitySeries = 0,
        durationSeries = 1
    };

    RefreshLog();
    ~RefreshLog() override;

    void frameStart (const RefreshManager* manager, double frameTime) override;
    void frameStop (const RefreshManager* manager, double frameTime) override;

    JUCE_DECLARE_NON_COPYABLE (RefreshLog)
};
} // namespace orva
