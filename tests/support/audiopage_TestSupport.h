#pragma once
// Helpers of the audio page's tests. The device manager's change broadcast and the
// buffer-size slider's notification arrive as messages, each of which may post the next.

#include "orva/ui/audio/orva_AudioRoutingComponent.h"
#include "orva/ui/audio/orva_AudioSettingsEditor.h"
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace audiopagetest
{
/** Runs the loop until the condition holds; false once a deadline only a hang misses has passed. */
template <typename Condition>
bool runUntil (Condition&& condition, int timeoutMs = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Dispatches everything posted so far, and what that posts, a few rounds deep: each
    round ends when a marker posted behind the queue has run. */
inline bool settle (int rounds = 6)
{
    for (int i = 0; i < rounds; ++i)
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        if (! runUntil ([done] { return *done; }))
            return false;
    }
    return true;
}
/** The id of the box's item with that text; 0 when there is none. */
inline int itemIdOf (juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            return box.getItemId (i);
    return 0;
}

/** The page's two halves; null where the page holds something else. */
struct PageParts
{
    orva::OrvaAudioDeviceSelectorComponent* selector;
    orva::AudioRoutingComponent* routing;
};

inline PageParts partsOf (orva::AudioSettingsEditor& editor)
{
    return { dynamic_cast<orva::OrvaAudioDeviceSelectorComponent*> (editor.getDeviceSelector()),
             dynamic_cast<orva::AudioRoutingComponent*> (editor.getRoutingPage()) };
}
} // namespace audiopagetest
