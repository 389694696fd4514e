#pragma once

#include "orva/ui/audio/orva_AudioRoutingConfigDisplay.h"
#include "orva/ui/audio/orva_AudioRoutingConfigSelector.h"
#include "orva/utility/orva_Localisation.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace orva
{
/** The lower half of the audio page: the routing choice, labelled, above the routing
    diagram, whose sound-card connectors follow the device's chosen outputs. Message
    thread. */
class AudioRoutingComponent : public juce::Component, public Localised, public juce::ChangeListener
{
public:
    explicit AudioRoutingComponent (juce::AudioDeviceManager& manager);
    ~AudioRoutingComponent() override;

    void localisationChanged() override;
    /** The device changed: the diagram's output pairs show the channels now in use. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    AudioRoutingConfigDisplay& getDisplay() noexcept { return display; }
    AudioRoutingConfigSelector& getSelector() noexcept { return selector; }
    juce::Label& getRoutingModeLabel() noexcept { return *routingModeLabel; }

private:
    juce::AudioDeviceManager* deviceManager;
    AudioRoutingConfigDisplay display;
    AudioRoutingConfigSelector selector;
    std::unique_ptr<juce::Label> routingModeLabel;

    JUCE_DECLARE_NON_COPYABLE (AudioRoutingComponent)
};
} // namespace orva
