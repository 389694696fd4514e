#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The list of a device's input or output channels with a tick box per row. A row is
    active when the device manager's chosen channel set holds it; the list keeps no state
    of its own and the manager's change broadcast rebuilds it. Its own model. Message
    thread. */
class OrvaAudioDeviceSelectorComponentListBox : public juce::ListBox, public juce::ListBoxModel
{
public:
    enum Kind
    {
        audioInputType = 1,
        audioOutputType = 2
    };

    static constexpr int rowHeight = 20;

    OrvaAudioDeviceSelectorComponentListBox (juce::AudioDeviceManager& manager, Kind kind, const juce::String& noItemsMessage,
                                             const juce::StringArray& items, int minimumActive, int maximumActive);
    ~OrvaAudioDeviceSelectorComponentListBox() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::String getTooltipForRow (int row) override;
    void paint (juce::Graphics&) override;

    /** Toggles one channel within the limits: a row already active is cleared only above
        the minimum; at the maximum, activating a row first clears the lowest active row
        when the new one lies above it, else the highest. Needs a current device. */
    void flipEnablement (int row);

    bool isActive (int row) const;
    void setNoItemsMessage (const juce::String& message);
    const juce::String& getNoItemsMessage() const noexcept { return noItemsMessage; }
    Kind getKind() const noexcept { return kind; }

private:
    juce::BigInteger getChosenChannels() const;

    juce::AudioDeviceManager& manager;
    const Kind kind;
    juce::String noItemsMessage;
    juce::StringArray items;
    const int minimumActive;
    const int maximumActive;

    JUCE_DECLARE_NON_COPYABLE (OrvaAudioDeviceSelectorComponentListBox)
};
} // namespace orva
