#pragma once

#include "orva/ui/utility/orva_RefreshManager.h"

#include <juce_events/juce_events.h>

namespace refreshtest
{
/** Observes the frame scheduler and runs the real message loop until frames have run. */
class FrameWatcher : public orva::RefreshManagerCallback
{
public:
    FrameWatcher() { orva::RefreshManager::getInstance()->addListener (this); }
    ~FrameWatcher() override
    {
        if (auto* manager = orva::RefreshManager::getInstanceWithoutCreating())
            manager->removeListener (this);
    }

    void frameStart (const orva::RefreshManager*, double) override { ++started; }
    void frameStop (const orva::RefreshManager*, double) override { ++stopped; }

    /** Runs the message loop until `frames` more frames have ended (false on timeout). */
    bool runFrames (int frames, int timeoutMs = 5000)
    {
        const int target = stopped + frames;
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
        while (stopped < target && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return stopped >= target;
    }

    /** Runs the message loop until the condition holds, a frame at a time (false on timeout). */
    template <typename Condition>
    bool runFramesUntil (Condition condition, int timeoutMs = 5000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
        while (! condition() && juce::Time::getMillisecondCounter() < deadline)
            runFrames (1, timeoutMs);
        return condition();
    }

    int started = 0;
    int stopped = 0;
};
} // namespace refreshtest
