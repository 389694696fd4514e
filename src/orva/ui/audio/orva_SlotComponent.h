#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** One mono connector of the routing diagram: a coloured box with its letter, opaque
    while lit (the pointer is over it) and at 0.7 otherwise. Message thread. */
class SlotComponent : public juce::Component
{
public:
    static constexpr float defaultAlpha = 0.7f;
    static constexpr float activeAlpha = 1.0f;

    SlotComponent (const juce::Colour& colour, const juce::String& text);

    const juce::Colour& getColour() const noexcept { return colour; }
    void setColour (const juce::Colour& newColour);
    const juce::String& getText() const noexcept { return text; }

    /** Repaints only on a change. */
    void activate (bool shouldBeActive);
    bool isActive() const noexcept { return active; }
    /** The colour at activeAlpha while lit, else at defaultAlpha. */
    juce::Colour getActivatedColour() const;

    void paint (juce::Graphics&) override;

private:
    bool active = false;
    juce::Colour colour;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (SlotComponent)
};

/** The left channel's connector: white, "L". */
class LeftSlotComponent : public SlotComponent
{
public:
    LeftSlotComponent() : SlotComponent (juce::Colours::white, "L") {}
};

/** The right channel's connector: red, "R". */
class RightSlotComponent : public SlotComponent
{
public:
    RightSlotComponent() : SlotComponent (juce::Colours::red, "R") {}
};
} // namespace orva
