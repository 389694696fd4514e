#pragma once

#include "support/orvatest_MessageWaits.h"

#include <juce_events/juce_events.h>

#include <map>
#include <vector>

namespace mixertest
{
/** Listens to any number of change broadcasters and records each delivered message. */
class ChangeCounter : public juce::ChangeListener
{
public:
    ~ChangeCounter() override
    {
        for (auto* b : watched)
            b->removeChangeListener (this);
    }

    void watch (juce::ChangeBroadcaster& broadcaster)
    {
        broadcaster.addChangeListener (this);
        watched.push_back (&broadcaster);
    }

    /** Delivers what is pending on the message thread: change messages are posted in
        order, so once a marker posted behind them has run, they have all arrived,
        however busy the machine. */
    static void deliver()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        orvatest::deliverPosted();
    }

    int count (const juce::ChangeBroadcaster& b) const
    {
        auto it = counts.find (&b);
        return it == counts.end() ? 0 : it->second;
    }

    int total() const { return static_cast<int> (order.size()); }
    const std::vector<juce::ChangeBroadcaster*>& deliveryOrder() const { return order; }

    void reset()
    {
        counts.clear();
        order.clear();
    }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        ++counts[source];
        order.push_back (source);
    }

private:
    std::vector<juce::ChangeBroadcaster*> watched;
    std::map<const juce::ChangeBroadcaster*, int> counts;
    std::vector<juce::ChangeBroadcaster*> order;
};
} // namespace mixertest
