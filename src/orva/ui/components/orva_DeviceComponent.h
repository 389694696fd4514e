#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_Device.h"

namespace orva
{
/** A panel that is the device of one channel: registered with the device registry from
    its construction (a channel already taken keeps its first device) until its
    destruction, and a listener of keyboard-focus changes. */
class DeviceComponent : public juce::Component, public Device, public juce::FocusChangeListener
{
public:
    DeviceComponent (unsigned char deviceChannelId, const juce::String& name,
                     juce::ApplicationCommandTarget* nextCommandTarget);
    /** Leaves the registry, which then changes only while it still points at this panel:
        a destroyed panel must not stay the target of its channel's commands. */
    ~DeviceComponent() override;

    void paintOverChildren (juce::Graphics&) override {}
    void globalFocusChanged (juce::Component*) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceComponent)
};

/** The small tilted caption of a panel, in the palette's orange, centred on itself;
    vertical reads upwards. */
class DeviceLabelComponent : public juce::Component
{
public:
    DeviceLabelComponent (const juce::String& text, bool vertical);

    const juce::String& getText() const noexcept { return text; }
    bool isVertical() const noexcept { return vertical; }

    void paint (juce::Graphics& g) override;

private:
    bool vertical;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceLabelComponent)
};
} // namespace orva
