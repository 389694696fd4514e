#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
/** The audio page of the preferences: the device selector above the routing page. Both
    are given by the audio settings, which build the page, and owned here. Message thread. */
class AudioSettingsEditor : public juce::Component
{
public:
    explicit AudioSettingsEditor (juce::AudioDeviceManager& deviceManager);
    ~AudioSettingsEditor() override;

    /** Each stored and shown; set once, in this order, by whoever builds the page. */
    void setDeviceSelector (std::unique_ptr<juce::Component> selector);
    void setRoutingPage (std::unique_ptr<juce::Component> page);

    void resized() override;

    juce::AudioDeviceManager* getDeviceManager() const noexcept { return deviceManager; }
    juce::Component* getDeviceSelector() const noexcept { return deviceSelector.get(); }
    juce::Component* getRoutingPage() const noexcept { return routingPage.get(); }

private:
    juce::AudioDeviceManager* deviceManager;
    std::unique_ptr<juce::Component> deviceSelector;
    std::unique_ptr<juce::Component> routingPage;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsEditor)
};
} // namespace orva
