#pragma once

#include "orva/ui/audio/orva_BufferSizeSlider.h"
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponentListBox.h"
#include "orva/utility/orva_Localisation.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace orva
{
/** The upper half of the audio page: the device, one of four sample rates, the buffer
    size, the active input and output channels and the device's control panel. The
    device manager is the only truth: every change goes through it, and its change
    broadcast, for a change made here or elsewhere, rebuilds the widgets. Message thread. */
class OrvaAudioDeviceSelectorComponent : public juce::Component,
                                         public juce::ComboBox::Listener,
                                         public juce::Button::Listener,
                                         public juce::Slider::Listener,
                                         public juce::ChangeListener,
                                         public Localised
{
public:
    static constexpr int noDeviceItemId = -1;
    static constexpr int sampleRateRadioGroup = 19;

    OrvaAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int minInputChannels, int maxInputChannels,
                                      int minOutputChannels, int maxOutputChannels);
    ~OrvaAudioDeviceSelectorComponent() override;

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    /** Rebuilds every widget that depends on the device. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void localisationChanged() override;
    void resized() override;

    juce::ComboBox& getDeviceBox() noexcept { return *deviceBox; }
    juce::Label& getDeviceLabel() noexcept { return *deviceLabel; }
    /** In the order of the texts: 44100, 48000, 88200, 96000 Hz. */
    juce::Button& getSampleRateButton (int index) noexcept { return *sampleRateButtons[(size_t) index]; }
    int getNumSampleRateButtons() const noexcept { return (int) sampleRateButtons.size(); }
    BufferSizeSlider& getBufferSizeSlider() noexcept { return *bufferSizeSlider; }
    juce::Label& getBufferSizeLabel() noexcept { return *bufferSizeLabel; }
    /** Null when the device has no such channels (or no control panel). */
    OrvaAudioDeviceSelectorComponentListBox* getInputChannelList() noexcept { return inputChannelList.get(); }
    OrvaAudioDeviceSelectorComponentListBox* getOutputChannelList() noexcept { return outputChannelList.get(); }
    juce::Label* getInputChannelLabel() noexcept { return inputChannelLabel.get(); }
    juce::Label* getOutputChannelLabel() noexcept { return outputChannelLabel.get(); }
    juce::TextButton* getControlPanelButton() noexcept { return controlPanelButton.get(); }

private:
    /** One entry of the device box: the device's type, whose list named it. */
    struct DeviceItem
    {
        juce::AudioIODeviceType* type;
        juce::String name;
    };

    void fillDeviceBox();
    void showCurrentDeviceInBox();
    void openChosenDevice (const DeviceItem& item);
    void showControlPanel (juce::AudioIODevice& device);
    void reopenCurrentDevice (double sampleRate, int bufferSize);
    void updateSampleRateButtons (juce::AudioIODevice& device);
    void replaceChannelList (std::unique_ptr<OrvaAudioDeviceSelectorComponentListBox>& list,
                             std::unique_ptr<juce::Label>& listLabel, OrvaAudioDeviceSelectorComponentListBox::Kind kind,
                             const juce::StringArray& channelNames, int minimum, int maximum, const char* labelName);

    juce::AudioDeviceManager& deviceManager;
    std::unique_ptr<juce::ComboBox> deviceBox;
    std::vector<DeviceItem> deviceItems;
    const int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    juce::StringArray sampleRateTexts;
    std::vector<std::unique_ptr<juce::Button>> sampleRateButtons;
    std::unique_ptr<OrvaAudioDeviceSelectorComponentListBox> inputChannelList;
    std::unique_ptr<juce::Label> inputChannelLabel;
    std::unique_ptr<OrvaAudioDeviceSelectorComponentListBox> outputChannelList;
    std::unique_ptr<juce::Label> outputChannelLabel;
    std::unique_ptr<BufferSizeSlider> bufferSizeSlider;
    std::unique_ptr<juce::Label> bufferSizeLabel;
    std::unique_ptr<juce::TextButton> controlPanelButton;
    std::unique_ptr<juce::Label> deviceLabel;

    JUCE_DECLARE_NON_COPYABLE (OrvaAudioDeviceSelectorComponent)
};
} // namespace orva
