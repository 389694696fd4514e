#pragma once
// How long the message thread keeps its messages waiting, measured from outside: a 1 ms
// high-resolution timer thread posts a message stamped with its posting time, and the
// message thread notes how late it handles each. While the message thread is held up
// (a load, a file write, a wait), the messages posted meanwhile queue, and the first of
// them is handled late by about the time it was held up. For the tests and benchmarks;
// it needs nothing but the framework.

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace orvatest
{
class StallProbe : private juce::HighResolutionTimer
{
public:
    StallProbe() { startTimer (1); }

    // Messages still queued keep the record they write to alive.
    ~StallProbe() override { stopTimer(); }

    /** Starts a new stretch: what was handled before is forgotten, and a message posted
        before counts only from now. Message thread. */
    void restart()
    {
        record->since.store (juce::Time::getMillisecondCounterHiRes());
        record->longest.store (0.0);
        record->handled.store (0);
    }

    /** The longest a message waited in this stretch, in milliseconds. */
    double getLongestDelayMs() const { return record->longest.load(); }

    /** Messages handled in this stretch. */
    int getNumHandled() const { return record->handled.load(); }

    /** Messages posted since the probe started. */
    int getNumPosted() const { return record->posted.load(); }

private:
    struct Record
    {
        std::atomic<double> since { 0.0 };
        std::atomic<double> longest { 0.0 };
        std::atomic<int> handled { 0 };
        std::atomic<int> posted { 0 };
    };

    void hiResTimerCallback() override
    {
        const auto stamp = juce::Time::getMillisecondCounterHiRes();
        ++record->posted;

        juce::MessageManager::callAsync ([r = record, stamp]
                                         {
                                             const auto delay = juce::Time::getMillisecondCounterHiRes()
                                                                - std::max (stamp, r->since.load());
                                             if (delay > r->longest.load())
                                                 r->longest.store (delay);
                                             ++r->handled;
                                         });
    }

    std::shared_ptr<Record> record = std::make_shared<Record>();
};
} // namespace orvatest
