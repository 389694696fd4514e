/*
 * Lets the user pick the audio device, its sample rate, buffer size and channels, with the
 * AudioDeviceManager holding the real state. The handlers alter the manager's set-up; its change
 * message then leads to changeListenerCallback, which reads the device now running and refreshes
 * the controls from it. Box and rate buttons are refreshed silently so that this does not start
 * another round, while the slider does notify and its handler compares sizes before reopening.
 * Controls that depend on the device are rebuilt in that callback, given their texts by
 * localisationChanged and then placed by resized.
 */
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/settings/orva_SettingsLabel.h"
#include "trace/trace_Trace.h"

#include <cstdio>

namespace orva
{
namespace
{
/** A rate as the buttons write it: no decimals for a whole number (44100). */
juce::String rateText (double rate)
{
    // Nine significant digits keep a fraction where there is one: 44100.0 becomes "44100" and
    // 44100.5 stays "44100.5".
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", rate);
    return text;
}

juce::String noDeviceText()
{
    return "<< " + TRANS ("none") + " >>";
}
} // namespace

OrvaAudioDeviceSelectorComponent::OrvaAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int minInputs,
                                                                    int maxInputs, int minOutputs, int maxOutputs)
    : deviceManager (manager), minOutputChannels (minOutputs), maxOutputChannels (maxOutputs), minInputChannels (minInputs),
      maxInputChannels (maxInputs)
{
    deviceBox = std::make_unique<juce::ComboBox> ("device");
    fillDeviceBox();
    // Selection and text are set before the listener is added, and silently, so that building the
    // page does not open or close a device.
    deviceBox->setSelectedId (noDeviceItemId, juce::dontSendNotification);
    if (auto* device = deviceManager.getCurrentAudioDevice())
        deviceBox->setText (device->getName(), juce::dontSendNotification);
    deviceBox->addListener (this);
    deviceBox->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*deviceBox);

    deviceLabel = std::make_unique<SettingsLabel> ("l1", "Audio device :");
    deviceLabel->setJustificationType (juce::Justification::centred);
    deviceLabel->attachToComponent (deviceBox.get(), false);

    // sampleRateTexts and sampleRateButtons run in parallel: index i is the same rate in both, and
    // updateSampleRateButtons and buttonClicked depend on that.
    sampleRateTexts.addArray ({ "44100Hz", "48000Hz", "88200Hz", "96000Hz" });
    for (const auto& text : sampleRateTexts)
    {
        auto button = std::make_unique<OrvaButton> (text, 2);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (sampleRateRadioGroup);
        button->addListener (this);
        addAndMakeVisible (*button);
        sampleRateButtons.push_back (std::move (button));
    }

    bufferSizeSlider = std::make_unique<BufferSizeSlider> (deviceManager);
    bufferSizeSlider->addListener (this);
    addAndMakeVisible (*bufferSizeSlider);

    bufferSizeLabel = std::make_unique<SettingsLabel> ("bufferSizeLabel", juce::String());
    bufferSizeLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*bufferSizeLabel);
    bufferSizeSlider->setLabel (bufferSizeLabel.get());
    // rebuildSizes does not write the label, so the text is set by hand here and after the later
    // rebuilds.
    bufferSizeLabel->setText (bufferSizeSlider->getLabelText (juce::roundToInt (bufferSizeSlider->getValue())),
                              juce::dontSendNotification);

    deviceManager.addChangeListener (this);
    // Registering sends no message by itself; this first pass creates the channel lists and the
    // panel button for the device already open.
    changeListenerCallback (nullptr);
    localisationChanged();
}

OrvaAudioDeviceSelectorComponent::~OrvaAudioDeviceSelectorComponent()
{
    for (auto& button : sampleRateButtons)
        button->removeListener (this);
    bufferSizeSlider->removeListener (this);
    deviceManager.removeChangeListener (this);
    deviceBox->removeListener (this);
    // The slider holds a plain pointer to the label, so it is cleared before the members are
    // destroyed, whichever of the two goes first.
    bufferSizeSlider->setLabel (nullptr);
    // The device label follows the box it is attached to: it goes first.
    deviceLabel.reset();
}

void OrvaAudioDeviceSelectorComponent::fillDeviceBox()
{
    // JUCE 7 has no list of every type's devices: each type is scanned and keeps its items.
    deviceItems.clear();
    // The items borrow the type pointers from the device manager, which owns them.
    deviceBox->clear (juce::dontSendNotification);
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        // JUCE requires a scan before a type may be asked for its names.
        type->scanForDevices();
        // False asks for output names, so a device that its type lists only as an input does not
        // appear.
        for (const auto& name : type->getDeviceNames (false))
        {
            deviceItems.push_back ({ type, name });
            // The size after the push is the id: the first device gets 1, the second 2, counting
            // on across the types. comboBoxChanged subtracts 1 to find the item again.
            deviceBox->addItem (name, (int) deviceItems.size());
        }
    }
    deviceBox->addItem (noDeviceText(), noDeviceItemId);
}

void OrvaAudioDeviceSelectorComponent::showCurrentDeviceInBox()
{
    // setText selects the first item with the same text. If two types list a device under one
    // name, the box therefore shows the earlier item, whichever type is in use.
    if (auto* device = deviceManager.getCurrentAudioDevice())
        deviceBox->setText (device->getName(), juce::dontSendNotification);
    else
        deviceBox->setSelectedId (noDeviceItemId, juce::dontSendNotification);
}

void OrvaAudioDeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // These exist only for some devices, so a pass starts without them and creates what the
    // current device needs. The labels also go before the lists they are attached to.
    inputChannelLabel.reset();
    outputChannelLabel.reset();
    controlPanelButton.reset();

    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
    {
        // With no device this gives a disabled slider from 32 to 2048, and the label reads N/A.
        bufferSizeSlider->rebuildSizes (true);
        bufferSizeLabel->setText (bufferSizeSlider->getLabelText (juce::roundToInt (bufferSizeSlider->getValue())),
                                  juce::dontSendNotification);
        for (auto& button : sampleRateButtons)
        {
            button->setEnabled (false);
            // Nothing is switched on in this branch, so the radio group would not clear the old
            // choice: the buttons are switched off one by one.
            button->setToggleState (false, juce::dontSendNotification);
        }
        inputChannelList.reset();
        outputChannelList.reset();
        deviceBox->setSelectedId (noDeviceItemId, juce::dontSendNotification);
        localisationChanged();
        resized();
        return;
    }

    deviceBox->setText (device->getName(), juce::dontSendNotification);
    updateSampleRateButtons (*device);

    // If the value changes, sliderValueChanged runs later. It normally finds the size already in
    // use and stops, but a device running at 4096 is shown as 2048, and the handler then asks for
    // 2048.
    bufferSizeSlider->rebuildSizes (true);
    bufferSizeLabel->setText (bufferSizeSlider->getLabelText (juce::roundToInt (bufferSizeSlider->getValue())),
                              juce::dontSendNotification);

    if (device->hasControlPanel())
    {
        // Created without text: localisationChanged supplies the text and tooltip at the end of
        // this pass.
        controlPanelButton = std::make_unique<juce::TextButton> (juce::String(), juce::String());
        addAndMakeVisible (*controlPanelButton);
        controlPanelButton->addListener (this);
    }

    using Kind = OrvaAudioDeviceSelectorComponentListBox::Kind;
    const auto outputs = device->getOutputChannelNames();
    // A list is worth showing only if there is a choice: with a minimum of 2, a device with 2
    // outputs gets none and one with 8 does.
    if (maxOutputChannels > 0 && minOutputChannels < outputs.size())
        replaceChannelList (outputChannelList, outputChannelLabel, Kind::audioOutputType, outputs, minOutputChannels,
                            maxOutputChannels, "l3");
    else
        outputChannelList.reset();

    const auto inputs = device->getInputChannelNames();
    if (maxInputChannels > 0 && minInputChannels < inputs.size())
        replaceChannelList (inputChannelList, inputChannelLabel, Kind::audioInputType, inputs, minInputChannels,
                            maxInputChannels, "l4");
    else
        inputChannelList.reset();

    // Texts come before the layout, because resized fits the panel button's width to its text.
    localisationChanged();
    resized();
}

void OrvaAudioDeviceSelectorComponent::updateSampleRateButtons (juce::AudioIODevice& device)
{
    const auto current = rateText (device.getCurrentSampleRate());
    juce::StringArray offered;
    for (const double rate : device.getAvailableSampleRates())
        offered.add (rateText (rate));

    for (int i = 0; i < sampleRateTexts.size(); ++i)
    {
        auto& button = *sampleRateButtons[(size_t) i];
        const auto& text = sampleRateTexts[i];
        if (text.upToFirstOccurrenceOf ("Hz", false, false) == current)
        {
            // The running rate stays enabled even if the device leaves it out of the rates it
            // offers.
            button.setEnabled (true);
            // The radio group switches the others off.
            button.setToggleState (true, juce::dontSendNotification);
            continue;
        }

        // The offered rates carry no unit, so they are compared as a prefix: "48000" matches
        // "48000Hz".
        bool isOffered = false;
        for (const auto& rate : offered)
            isOffered = isOffered || text.startsWith (rate);
        button.setEnabled (isOffered);
    }
}

void OrvaAudioDeviceSelectorComponent::replaceChannelList (std::unique_ptr<OrvaAudioDeviceSelectorComponentListBox>& list,
                                                           std::unique_ptr<juce::Label>& listLabel,
                                                           OrvaAudioDeviceSelectorComponentListBox::Kind kind,
                                                           const juce::StringArray& channelNames, int minimum, int maximum,
                                                           const char* labelName)
{
    // The channel names are passed at construction, so a new device state needs a new list.
    // Position and scroll are carried over, so that a change of rate, for example, does not send
    // the user back to the top.
    juce::Rectangle<int> bounds;
    double scroll = 0.0;
    if (list != nullptr)
    {
        bounds = list->getBounds();
        scroll = list->getVerticalPosition();
    }

    list = std::make_unique<OrvaAudioDeviceSelectorComponentListBox> (deviceManager, kind, juce::String(), channelNames,
                                                                      minimum, maximum);
    addAndMakeVisible (*list);
    // The bounds go in before the scroll position, which needs a list that already has its height.
    // A first list has empty bounds until resized runs.
    list->setBounds (bounds);
    list->setVerticalPosition (scroll);

    listLabel = std::make_unique<SettingsLabel> (labelName, juce::String());
    // Attached above the list, the label follows it, which is why resized places no channel
    // labels.
    listLabel->attachToComponent (list.get(), false);
}

void OrvaAudioDeviceSelectorComponent::buttonClicked (juce::Button* button)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;

    // The panel button may not exist; without the null test, a null argument would match it.
    if (button != nullptr && button == controlPanelButton.get())
    {
        if (device->hasControlPanel())
            showControlPanel (*device);
        return;
    }

    for (int i = 0; i < (int) sampleRateButtons.size(); ++i)
    {
        if (button != sampleRateButtons[(size_t) i].get())
            continue;

        // The result is not shown: the rebuild that follows shows the rate the device runs.
        const double rate = sampleRateTexts[i].upToFirstOccurrenceOf ("Hz", false, false).getDoubleValue();
        // "96000Hz" gives 96000.0. A click on the rate already running is dropped, which spares an
        // interruption of the sound; otherwise the current buffer size is passed along unchanged.
        if (rate != device->getCurrentSampleRate())
            reopenCurrentDevice (rate, device->getCurrentBufferSizeSamples());
        return;
    }
}

// Shared by the rate buttons and the slider: the caller passes the new value together with the
// other one as the device runs it, so changing one keeps the other.
void OrvaAudioDeviceSelectorComponent::reopenCurrentDevice (double sampleRate, int bufferSize)
{
    // No channel sets: the set-up keeps the channels it has.
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.sampleRate = sampleRate;
    setup.bufferSize = bufferSize;
    // True marks the set-up as the user's own choice, which the manager includes in the state it
    // saves.
    deviceManager.setAudioDeviceSetup (setup, true);
}

void OrvaAudioDeviceSelectorComponent::showControlPanel (juce::AudioIODevice& device)
{
    // Copied first, because closeAudioDevice below destroys the device, and the reference must not
    // be used after that.
    const auto inputs = device.getActiveInputChannels();
    const auto outputs = device.getActiveOutputChannels();

    // The always-on-top preferences would cover the device's own window.
    juce::Component::SafePointer<juce::Component> window (getTopLevelComponent());
    const bool wasOnTop = window != nullptr && window->isAlwaysOnTop();
    if (wasOnTop)
        window->setAlwaysOnTop (false);

    if (device.showControlPanel())
    {
        // The device asks to be opened again with its new settings: closed without
        // forgetting it, then reopened by its name with the channels it had.
        deviceManager.closeAudioDevice();
        auto setup = deviceManager.getAudioDeviceSetup();
        // Zeros let the manager pick the size and rate, so the old values are not forced over what
        // was set in the panel.
        setup.bufferSize = 0;
        setup.sampleRate = 0.0;
        setup.inputChannels = inputs;
        setup.outputChannels = outputs;
        // With the default flags left on, the manager would replace the channel sets given above
        // by its own.
        setup.useDefaultInputChannels = false;
        setup.useDefaultOutputChannels = false;
        deviceManager.setAudioDeviceSetup (setup, true);
    }

    // The window may have been closed while the panel was open; the safe pointer is null then.
    if (window != nullptr)
    {
        if (wasOnTop)
            window->setAlwaysOnTop (true);
        window->toFront (true);
    }
}

void OrvaAudioDeviceSelectorComponent::sliderValueChanged (juce::Slider* slider)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (slider != bufferSizeSlider.get() || device == nullptr)
        return;

    const int size = juce::roundToInt (bufferSizeSlider->getValue());
    bufferSizeLabel->setText (bufferSizeSlider->getLabelText (size), juce::dontSendNotification);
    // This test stops the circle of rebuild, notification and reopening once slider and device
    // agree.
    if (size != device->getCurrentBufferSizeSamples())
        reopenCurrentDevice (device->getCurrentSampleRate(), size);
}

void OrvaAudioDeviceSelectorComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != deviceBox.get())
        return;

    const int id = deviceBox->getSelectedId();
    if (id < 0)
    {
        // Empty names on both sides make the manager close the device and leave none open.
        auto setup = deviceManager.getAudioDeviceSetup();
        setup.inputDeviceName = {};
        setup.outputDeviceName = {};
        deviceManager.setAudioDeviceSetup (setup, true);
    }
    else if (juce::isPositiveAndNotGreaterThan (id, (int) deviceItems.size()))
    {
        openChosenDevice (deviceItems[(size_t) id - 1]);
    }

    // Opening may have failed and left another device or none, so the box is set to what is really
    // open, without a notification.
    showCurrentDeviceInBox();
}

void OrvaAudioDeviceSelectorComponent::openChosenDevice (const DeviceItem& item)
{
    // Scanned again because devices may have come or gone since the box was filled.
    item.type->scanForDevices();

    // JUCE 7 opens only within the current type; a change of type closes the device,
    // pauses and opens that type's default device first, so it is asked for only then.
    if (deviceManager.getCurrentAudioDeviceType() != item.type->getTypeName())
        deviceManager.setCurrentAudioDeviceType (item.type->getTypeName(), true);

    // Read after the change of type, which replaces the manager's set-up; an earlier copy would
    // bring back names from the old type.
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.outputDeviceName = item.name;
    // The input side is opened only if the type lists an input of the same name; otherwise the
    // device runs with outputs alone.
    setup.inputDeviceName = item.type->getDeviceNames (true).contains (item.name) ? item.name : juce::String();
    setup.bufferSize = 0;
    setup.sampleRate = 0.0;

    const auto error = deviceManager.setAudioDeviceSetup (setup, true);
    if (error.isEmpty())
        return;

    const auto title = TRANS ("Error while opening") + " \"" + item.name + "\"";
    trace::traceWarning (title + ": " + error, TRACE_LOCATION);
    // Not modal: the page shows at once what is open. Without a display there is nowhere to show it.
    if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, error);
}

// Besides a change of language, this gives controls just made by changeListenerCallback their
// first texts, so the optional ones are tested for null.
void OrvaAudioDeviceSelectorComponent::localisationChanged()
{
    deviceLabel->setText (TRANS ("Audio device") + " :", juce::dontSendNotification);
    if (deviceBox->indexOfItemId (noDeviceItemId) >= 0)
        deviceBox->changeItemText (noDeviceItemId, noDeviceText());

    if (controlPanelButton != nullptr)
    {
        controlPanelButton->setButtonText (TRANS ("Control panel"));
        controlPanelButton->setTooltip ("Opens the device's control panel");
    }
    if (outputChannelLabel != nullptr)
        outputChannelLabel->setText (TRANS ("Active output channels") + " :", juce::dontSendNotification);
    if (inputChannelLabel != nullptr)
        inputChannelLabel->setText (TRANS ("Active input channels") + " :", juce::dontSendNotification);
    if (outputChannelList != nullptr)
        outputChannelList->setNoItemsMessage ("(" + TRANS ("no audio output channels found") + ")");
    if (inputChannelList != nullptr)
        inputChannelList->setNoItemsMessage ("(" + TRANS ("no audio input channels found") + ")");
}

void OrvaAudioDeviceSelectorComponent::resized()
{
    const int w = getWidth(), h = getHeight();

    int b = 0;
    if (controlPanelButton != nullptr)
    {
        // Measured before the box is placed, since the box gives up this width.
        controlPanelButton->changeWidthToFitText (20);
        b = controlPanelButton->getWidth();
    }

    // With w = 500 and a button 90 wide, the box runs from 50 to 354 and the button from 360 to
    // 450, leaving a tenth of the width free on both sides.
    const int boxWidth = juce::roundToInt (0.8 * w) - b - 6;
    deviceBox->setBounds (juce::roundToInt (0.1 * w), 0, boxWidth, 20);
    if (controlPanelButton != nullptr)
        controlPanelButton->setBounds (deviceBox->getRight() + 6, 0, b, 20);

    // Four buttons of 60 leave five equal gaps: w = 500 gives 52, with buttons at 52, 164, 276 and
    // 388.
    const int gap = (w - 60 * 4) / 5;
    for (int i = 0; i < (int) sampleRateButtons.size(); ++i)
        sampleRateButtons[(size_t) i]->setBounds (gap + i * (gap + 60), 36, 60, 20);

    bufferSizeSlider->setBounds (juce::roundToInt (0.2 * w), 87, juce::roundToInt (0.6 * w), 20);
    bufferSizeLabel->setBounds (0, 87 - 20, w, 20);

    // At w = 500 the column is 190 wide: inputs from 40 to 230, outputs from 270 to 460.
    const int column = juce::jmin (w / 2 - 40, (w - 120) / 2);
    // The lists start at 143, below their attached labels, and end 20 above the bottom: h = 400
    // gives a height of 237.
    const int listHeight = h - 163;
    if (inputChannelList != nullptr)
        inputChannelList->setBounds (40, 143, column, listHeight);
    // Without an input list the outputs move to the left column, at the same width.
    if (outputChannelList != nullptr)
        outputChannelList->setBounds (inputChannelList != nullptr ? column + 80 : 40, 143, column, listHeight);
}
} // namespace orva
