#pragma once

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "orva/midi/orva_MultiMidiInputCallback.h"
#include "orva/ui/settings/orva_ControllerButton.h"
#include "orva/ui/settings/orva_SettingsLabel.h"
#include "orva/utility/orva_Localisation.h"

#include <atomic>
#include <memory>

namespace orva
{
class MidiSettingsEditor;

/** The channel of a slot: 1 to 16, "-" for none. */
class MidiChannelSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
};

/** The tabs of the MIDI page; a change of tab is announced to the page. */
class MidiMappingsTabbedComponent : public juce::TabbedComponent, public juce::ChangeBroadcaster
{
public:
    MidiMappingsTabbedComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}

    void currentTabChanged (int, const juce::String&) override { sendChangeMessage(); }
};

/** One controller slot: its input device, its channel and the pictures of the layouts. */
class MidiMappingContentComponent : public juce::Button::Listener,
                                    public juce::Component,
                                    public juce::ComboBox::Listener,
                                    public juce::Slider::Listener,
                                    public juce::Timer,
                                    public Localised
{
public:
    using MidiController = MidiControllersMappings::MidiController;

    /** The id of the no-device entry: the hash of its untranslated text, so it never
        changes with the language. */
    static const int noMidiDeviceItemId;

    explicit MidiMappingContentComponent (MidiSettingsEditor* owner);
    ~MidiMappingContentComponent() override;

    /** Empty when nothing or the no-device entry is selected. */
    juce::String getSelectedMidiDevice() const;
    /** 1 to 16; 0 for none. */
    int getCurrentMidiChannel() const;

    /** Selects the device's entry without notification; false when it is not listed. */
    bool updateActiveDevice (const juce::String& device);
    /** Lists the devices, those another slot uses disabled, then the no-device entry;
        never a device choice. */
    void updateDevicesList (const juce::StringArray& devices, const juce::StringArray& usedElsewhere);
    void updateMidiChannel (int channel, bool notify);
    /** Lights the picture of the layout; with no channel or no layout, the slot is stored
        as the device with neither. */
    void updateActiveMapping (MidiController layout);
    void update (const juce::String& device, int channel, MidiController layout);

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void timerCallback() override;
    void localisationChanged() override;
    void resized() override;

    juce::ComboBox& getDeviceList() noexcept { return *deviceList; }
    MidiChannelSlider& getChannelSlider() noexcept { return *channelSlider; }
    ControllerButton& getVcmButton() noexcept { return *vcmButton; }
    FirmwareControllerButton& getVciButton() noexcept { return *vciButton; }
    PlayerControllerButton& getCdjButton() noexcept { return *cdjButton; }
    ControllerButton& getTotalControlButton() noexcept { return *totalControlButton; }
    juce::Label& getHintLabel() noexcept { return *hintLabel; }

private:
    static juce::String getNoDeviceText();

    FirmwareControllerButton* vciButton;
    ControllerButton* vcmButton;
    PlayerControllerButton* cdjButton;
    ControllerButton* totalControlButton;
    MidiChannelSlider* channelSlider;
    SettingsLabel* channelLabel;
    SettingsLabel* deviceLabel;
    SettingsLabel* layoutLabel;
    juce::ComboBox* deviceList;
    MidiSettingsEditor* owner;
    juce::Label* hintLabel;
    juce::StringArray firmwareNames;

    JUCE_DECLARE_NON_COPYABLE (MidiMappingContentComponent)
};

/** The "MIDI" page: eight controller slots (settings "midiControllerMapping0" to 7), each
    tied to an input, a channel and a layout. While it lives, exactly the inputs its
    slots name are open. It only writes the slot settings; the MIDI settings listener
    applies them. Message thread, but for handleIncomingMidiMessage. */
class MidiSettingsEditor : public juce::Component,
                           public juce::MidiInputCallback,
                           public juce::ChangeListener,
                           public juce::ChangeBroadcaster,
                           public SettingsListener
{
public:
    using MidiController = MidiControllersMappings::MidiController;

    static constexpr int numSlots = 8;
    static constexpr int firstSlotSettingId = 14;

    static juce::Colour getDefaultTabColour();
    static juce::Colour getMappedTabColour();

    /** Over the inputs of the audio device owner (made when missing). */
    MidiSettingsEditor();
    /** Over the given inputs, which must outlive the page. */
    explicit MidiSettingsEditor (MidiInputPorts& ports);
    ~MidiSettingsEditor() override;

    /** MIDI input thread. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    /** MIDI input thread: the same, for the input of that name. A message without a
        channel (a clock, a system message) changes nothing. */
    void handleIncomingMidiMessageFrom (const juce::String& inputName, const juce::MidiMessage& message);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void settingChanged (const SettingsManager* manager, int settingId) override;

    void registerMapping (const MidiMappingContentComponent* tab, const juce::String& device, int channel, MidiController layout);
    void tabDeviceChanged (const MidiMappingContentComponent* tab);
    void updateMidiDevicesLists();
    void updateTabbedComponentFromSettings (int tab);
    void updateTabbedComponentFromSettings();

    void resized() override;

    MidiMappingsTabbedComponent& getTabs() noexcept { return *tabs; }
    MidiMappingContentComponent* getTab (int index) const;
    const juce::StringArray& getSlotDevices() const noexcept { return slotDevices; }

private:
    void build();
    int indexOf (const MidiMappingContentComponent* tab) const;
    juce::StringArray getDeviceNames() const;

    std::unique_ptr<MidiInputPorts> ownedPorts;
    MidiInputPorts& ports;
    MultiMidiInputCallback fanIn;
    MidiMappingsTabbedComponent* tabs = nullptr;
    // Written on MIDI threads, read on the message thread.
    std::atomic<int> lastMidiChannel { 0 };
    juce::StringArray slotDevices;

    // The input of the first message of a burst, kept until its change message arrives.
    juce::SpinLock sourceLock;
    juce::String pendingSource;
    bool sourcePending = false;

    // The slot the page itself is writing: not read back meanwhile, whichever settings
    // listener is told first.
    int slotBeingWritten = -1;

    JUCE_DECLARE_NON_COPYABLE (MidiSettingsEditor)
};
} // namespace orva
