#pragma once

#include "orva/ui/components/orva_OrvaButton.h"

#include <atomic>

namespace orva
{
/** The three-state focus light of a deck panel (0 another deck is focused, 1 this one, 2
    this one while the keyboard is elsewhere). Every state it takes, notifying or not, is
    published to the flag its panel hands it, so the audio thread knows whether the deck
    is the focused one without touching a widget. */
class FocusIndicator : public OrvaButton
{
public:
    explicit FocusIndicator (const juce::String& name) : OrvaButton (name, 3) {}

    /** Message thread; the flag must outlive the indicator's use of it (null: none). */
    void setPublishedFlag (std::atomic<bool>* flag) noexcept
    {
        published = flag;
        publish();
    }

    void setState (unsigned int state, bool notify) override
    {
        OrvaButton::setState (state, notify);
        publish();
    }

private:
    void publish() noexcept
    {
        if (published != nullptr)
            published->store (getCurrentState() != 0, std::memory_order_release);
    }

    std::atomic<bool>* published = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusIndicator)
};
} // namespace orva
