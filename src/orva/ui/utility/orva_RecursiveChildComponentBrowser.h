#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
/** Returns every descendant of a component once, one per call, each after all of its own
    descendants: for C with children A (A1, A2) and B (B1, B2) the order is A1, A2, B1,
    B2, A, B. Child counts are taken when a level is entered. Message thread. */
class RecursiveChildComponentBrowser
{
public:
    RecursiveChildComponentBrowser() = default;
    explicit RecursiveChildComponentBrowser (juce::Component* component);

    /** The next descendant, or null once all were returned (and on every later call). */
    juce::Component* nextChildPtr();

    bool isDone() const;

private:
    void setUp (juce::Component* newComponent);

    int numReturned = 0;
    int numDescended = 0;
    int numChildren = 0;
    juce::Component* component = nullptr;
    std::unique_ptr<RecursiveChildComponentBrowser> childBrowser;

    JUCE_DECLARE_NON_COPYABLE (RecursiveChildComponentBrowser)
};
} // namespace orva
