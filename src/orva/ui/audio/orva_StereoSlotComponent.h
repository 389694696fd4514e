#pragma once

#include "orva/ui/audio/orva_SlotComponent.h"

#include <vector>

namespace orva
{
class StereoSlotComponent;

/** Told where the pointer is over a stereo connector. Message thread. */
class StereoSlotComponentListener
{
public:
    virtual ~StereoSlotComponentListener() = default;
    /** The pointer moved over the connector; which of its mono slots are lit. */
    virtual void mouseDownOn (StereoSlotComponent* connector, bool left, bool right) = 0;
    /** The pointer left the connector. */
    virtual void mouseAwayFrom (StereoSlotComponent* connector) = 0;
};

/** One stereo connector of the routing diagram: its label and its two mono slots, the
    label above them (sound card) or below (mixer). It takes every mouse event itself and
    lights the slot under the pointer, or both over the label and the margins. */
class StereoSlotComponent : public juce::Component
{
public:
    StereoSlotComponent (const juce::String& name, bool labelFirst);
    ~StereoSlotComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** The connector's name is its label's text. */
    void setName (const juce::String& newName) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** 0 is the left slot, any other index the right one. */
    SlotComponent& getMonoSlot (int index) noexcept;
    juce::Label& getLabel() noexcept { return label; }

    void addListener (StereoSlotComponentListener* listener);
    void removeListener (StereoSlotComponentListener* listener);

private:
    LeftSlotComponent leftSlot;
    RightSlotComponent rightSlot;
    juce::Label label;
    const bool labelFirst;
    std::vector<StereoSlotComponentListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (StereoSlotComponent)
};
} // namespace orva
