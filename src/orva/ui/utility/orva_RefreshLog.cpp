/*
 * Listens to the frame scheduler from construction to destruction and adds points at each frame's
 * start and stop; the column order must match the Series values.
 */
#include "orva/ui/utility/orva_RefreshLog.h"

namespace orva
{
RefreshLog::RefreshLog()
{
    addColumn ("Refresh Activity");
    addColumn ("Refresh Time");

    if (auto* manager = RefreshManager::getInstance())
        manager->addListener (this);
}

RefreshLog::~RefreshLog()
{
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->removeListener (this);
}

void RefreshLog::frameStart (const RefreshManager*, double frameTime)
{
    add (frameTime, activitySeries, 1.0);
}

void RefreshLog::frameStop (const RefreshManager* manager, double frameTime)
{
    add (frameTime, activitySeries, 0.0);
    // During this call getLastFrameTime() is still the start of the frame that just ended: start
    // 100 and stop 104 record 4.
    add (frameTime, durationSeries, frameTime - manager->getLastFrameTime());
}
} // namespace orva
