/*
 * Ties each tab of the page to a MIDI input, a channel and a controller layout, and keeps these
 * choices in the settings. A click in a tab goes to the page, which stores the slot; when the
 * settings report a change, the page reads the slot back into the tab without widget
 * notifications. Incoming MIDI takes another path: the MIDI thread leaves a channel and an input
 * name behind, and a change message carries them to the message thread, where the matching tab
 * moves its channel slider. The page's slotDevices decides which inputs are opened and which
 * entries the other tabs show disabled. A tab's device list has to be filled before a stored slot
 * can be shown, because a device that is not listed cannot be selected.
 */
#include "orva/ui/settings/orva_MidiSettingsEditor.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include <OrvaImages.h>

namespace orva
{
namespace
{
juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

// The image cache shares one decoded picture between calls with the same data, so the tabs do not
// each decode their own copy.
juce::Image pictureOf (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Falls back to an object without inputs instead of a null pointer, because the page binds a
// reference to the result and uses it unchecked.
std::unique_ptr<MidiInputPorts> makeAudioDevicePorts()
{
    if (auto* audio = AudioIO::getInstance())
        return std::make_unique<DeviceManagerMidiInputPorts> (audio->getAudioDeviceManager());
    return std::make_unique<NoMidiInputPorts>();
}
} // namespace

//==============================================================================
juce::String MidiChannelSlider::getTextFromValue (double value)
{
    // Position 0 of the slider stands for no channel and reads "-", while 5 reads "5".
    // getValueFromText has to map the same "-" back to 0, or the text box could not be edited back
    // to no channel.
    return value < 1.0 || value > 16.0 ? juce::String ("-") : juce::Slider::getTextFromValue (value);
}

double MidiChannelSlider::getValueFromText (const juce::String& text)
{
    return text == "-" ? 0.0 : juce::Slider::getValueFromText (text);
}

//==============================================================================
const int MidiMappingContentComponent::noMidiDeviceItemId = juce::String ("<< No MIDI device >>").hashCode();

juce::String MidiMappingContentComponent::getNoDeviceText()
{
    return "<< " + tr ("No MIDI device") + " >>";
}

// Children are made with new and handed to the component tree; the destructor frees them through
// deleteAllChildren. The two attached labels are not added by hand, since attaching them to a
// widget that already has a parent makes them children of that parent.
MidiMappingContentComponent::MidiMappingContentComponent (MidiSettingsEditor* editor) : owner (editor)
{
    deviceLabel = new SettingsLabel ("lm", tr ("MIDI input device") + " :");
    layoutLabel = new SettingsLabel ("dm", tr ("Select your MIDI device mapping") + " :");
    layoutLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (layoutLabel);

    auto vcm = pictureOf (OrvaResources::vcm_png, OrvaResources::vcm_pngSize);
    vcmButton = new ControllerButton ("VCM-100", MidiController::VCM100, &vcm);
    vcmButton->addListener (this);
    addAndMakeVisible (vcmButton);

    // The untranslated names are kept in a member because localisationChanged translates them
    // again. Their order must match firmwareLayouts: index 0 is the old firmware in both.
    firmwareNames = { "Old firmware", "New firmware" };
    std::vector<MidiController> firmwareLayouts { MidiController::VCI100KSOldFirmware, MidiController::VCI100KSNewFirmware };
    juce::StringArray translatedNames;
    for (const auto& name : firmwareNames)
        translatedNames.add (tr (name.toRawUTF8()));
    auto vci = pictureOf (OrvaResources::vci_png, OrvaResources::vci_pngSize);
    vciButton = new FirmwareControllerButton ("VCI-100", firmwareLayouts, translatedNames, &vci);
    vciButton->addListener (this);
    addAndMakeVisible (vciButton);

    auto cdj = pictureOf (OrvaResources::cdj_png, OrvaResources::cdj_pngSize);
    cdjButton = new PlayerControllerButton ("CDJ-400", MidiController::CDJ400DeckA, MidiController::CDJ400FocusedDeck,
                                            MidiController::CDJ400DeckB, &cdj);
    cdjButton->addListener (this);
    addAndMakeVisible (cdjButton);

    auto totalControl = pictureOf (OrvaResources::totalcontrol_png, OrvaResources::totalcontrol_pngSize);
    totalControlButton = new ControllerButton ("TOTAL CONTROL", MidiController::TotalControl, &totalControl);
    totalControlButton->addListener (this);
    addAndMakeVisible (totalControlButton);

    channelLabel = new SettingsLabel ("channelLabel", tr ("MIDI channel") + " : ");
    channelSlider = new MidiChannelSlider ("channelIndicator");
    channelSlider->setRange (0.0, 16.0, 1.0);
    channelSlider->setSliderStyle (juce::Slider::IncDecButtons);
    channelSlider->setIncDecButtonsMode (juce::Slider::incDecButtonsNotDraggable);
    channelSlider->addListener (this);
    addAndMakeVisible (channelSlider);
    channelLabel->attachToComponent (channelSlider, false);
    channelSlider->setValue (0.0, juce::dontSendNotification);
    // A new slider already holds 0, so setting 0 is no change; the text is refreshed explicitly to
    // show "-".
    channelSlider->updateText();

    hintLabel = new juce::Label ("channelLabelTooltip", tr ("Push/move any midi control to update."));
    hintLabel->setFont (juce::Font (12.0f, juce::Font::plain));
    hintLabel->setJustificationType (juce::Justification::centredLeft);
    // Added hidden: timerCallback shows the hint while the mouse is over the channel slider.
    addChildComponent (hintLabel);

    deviceList = new juce::ComboBox ("midiInputsList");
    deviceList->addListener (this);
    deviceList->setTextWhenNoChoicesAvailable (tr ("No MIDI device available"));
    addAndMakeVisible (deviceList);
    deviceLabel->attachToComponent (deviceList, false);
    deviceList->setJustificationType (juce::Justification::centred);

    startTimer (350);
}

MidiMappingContentComponent::~MidiMappingContentComponent()
{
    // The timer and the listeners go first, so that no callback reaches the widgets while they are
    // being deleted.
    stopTimer();
    deviceList->removeListener (this);
    channelSlider->removeListener (this);
    for (juce::Button* button : { (juce::Button*) vcmButton, (juce::Button*) vciButton, (juce::Button*) cdjButton,
                                  (juce::Button*) totalControlButton })
        button->removeListener (this);
    // The attached labels are our children too (the framework puts them beside their widgets).
    channelLabel->attachToComponent (nullptr, false);
    // Detaching stops a label from following its widget but leaves it a child of this component,
    // so deleteAllChildren still frees it.
    deviceLabel->attachToComponent (nullptr, false);
    deleteAllChildren();
}

// Returns the entry's text, since the id is a hash from which the name cannot be recovered. Id 0
// is the combo box's own value for no selection.
juce::String MidiMappingContentComponent::getSelectedMidiDevice() const
{
    const int id = deviceList->getSelectedId();
    if (id == 0 || id == noMidiDeviceItemId || deviceList->getText() == getNoDeviceText())
        return {};
    return deviceList->getText();
}

int MidiMappingContentComponent::getCurrentMidiChannel() const
{
    const int channel = (int) channelSlider->getValue();
    return channel >= 1 && channel <= 16 ? channel : 0;
}

// Takes the first entry with this text. An empty name matches no device entry, so a slot stored
// without a device makes update stop before it touches the channel or the layout.
bool MidiMappingContentComponent::updateActiveDevice (const juce::String& device)
{
    for (int i = 0; i < deviceList->getNumItems(); ++i)
        if (deviceList->getItemText (i) == device)
        {
            deviceList->setSelectedItemIndex (i, juce::dontSendNotification);
            return true;
        }
    return false;
}

// Compares the entries on show with the wanted devices and rebuilds the list only when they
// differ; otherwise just the enabled states are refreshed. Ids are hashes of the names, so a
// selected device is found again even if its position moved. If it has gone, the selection falls
// to the no-device entry.
void MidiMappingContentComponent::updateDevicesList (const juce::StringArray& devices, const juce::StringArray& usedElsewhere)
{
    const int remembered = deviceList->getSelectedId();

    juce::StringArray listed;
    // The last entry is left out because it is the no-device entry. With two devices there are
    // three items and indices 0 and 1 are read. On an empty list the bound is -1 and nothing is
    // read, so with no devices either, the list stays empty and shows its "No MIDI device
    // available" text.
    for (int i = 0; i < deviceList->getNumItems() - 1; ++i)
        listed.add (deviceList->getItemText (i));

    if (listed == devices)
    {
        for (const auto& device : devices)
            deviceList->setItemEnabled (device.hashCode(), ! usedElsewhere.contains (device));
        if (remembered != 0 && deviceList->indexOfItemId (remembered) >= 0)
            deviceList->setSelectedId (remembered, juce::dontSendNotification);
    }
    else
    {
        // Clearing drops the selection too, which is why its id was read beforehand.
        deviceList->clear (juce::dontSendNotification);
        for (const auto& device : devices)
        {
            const int id = device.hashCode();
            deviceList->addItem (device, id);
            deviceList->setItemEnabled (id, ! usedElsewhere.contains (device));
            if (id == remembered)
                deviceList->setSelectedId (id, juce::dontSendNotification);
        }
        if (! devices.isEmpty())
            deviceList->addSeparator();
        deviceList->addItem (getNoDeviceText(), noMidiDeviceItemId);
        if (remembered == noMidiDeviceItemId)
            deviceList->setSelectedId (noMidiDeviceItemId, juce::dontSendNotification);
    }

    // Covers a first fill and a device that has disappeared: in both cases nothing is selected at
    // this point.
    if (deviceList->getSelectedId() == 0 && deviceList->indexOfItemId (noMidiDeviceItemId) >= 0)
        deviceList->setSelectedId (noMidiDeviceItemId, juce::dontSendNotification);
}

// With notify, a changed value reaches sliderValueChanged later, which drops the layout. Setting
// the channel the slider already shows sends nothing, so repeated messages on one channel leave
// the mapping alone.
void MidiMappingContentComponent::updateMidiChannel (int channel, bool notify)
{
    channelSlider->setValue (channel, notify ? juce::sendNotificationAsync : juce::dontSendNotification);
}

// Reads the channel from the slider, so the slider must be set before this is called. With a
// channel and a layout it merely lights the picture and writes nothing, which lets update show a
// stored slot without storing it again.
void MidiMappingContentComponent::updateActiveMapping (MidiController layout)
{
    const int c = getCurrentMidiChannel();
    const bool on = c != 0;

    vciButton->setToggleState (on && (layout == MidiController::VCI100KSOldFirmware || layout == MidiController::VCI100KSNewFirmware),
                               juce::dontSendNotification);
    vciButton->selectLayout (layout);
    cdjButton->setStates (on && layout == MidiController::CDJ400DeckA, on && layout == MidiController::CDJ400FocusedDeck,
                          on && layout == MidiController::CDJ400DeckB, false);
    vcmButton->setToggleState (on && layout == MidiController::VCM100, juce::dontSendNotification);
    totalControlButton->setToggleState (on && layout == MidiController::TotalControl, juce::dontSendNotification);

    if (c == 0 || layout == MidiController::NoController)
        owner->registerMapping (this, getSelectedMidiDevice(), 0, MidiController::NoController);
}

// The order matters: the device first, because the mapping step may store the slot under the
// selected device, then the channel, because the mapping step reads it from the slider.
void MidiMappingContentComponent::update (const juce::String& device, int channel, MidiController layout)
{
    if (! updateActiveDevice (device))
        return;
    updateMidiChannel (channel, false);
    updateActiveMapping (layout);
}

// Checks device and channel before storing. Without a device, the pictures go dark and the slot is
// stored without a layout. Otherwise each picture has its own channel rule: with the slider at 5,
// a CDJ click is stored on channel 5, a VCM or VCI click is ignored, and a TOTAL CONTROL click is
// stored on channel 1.
void MidiMappingContentComponent::buttonClicked (juce::Button* button)
{
    const auto device = getSelectedMidiDevice();
    if (device.isEmpty())
    {
        updateActiveMapping (MidiController::NoController);
        return;
    }

    int channel = getCurrentMidiChannel();
    // This layout is stored on channel 1 whatever the slider says, so it also works while the
    // slider shows "-".
    if (button == totalControlButton)
        channel = 1;
    else if ((button == vcmButton || button == vciButton) && channel != 1 && channel != 2)
        return;

    // Just the CDJ picture can get here without a channel: the others have been set to 1 or have
    // returned. Its halves are switched off silently, as the click may have lit one.
    if (channel <= 0)
    {
        cdjButton->setStates (false, false, false, false);
        return;
    }

    // Halves 0 and 2 are the two decks, and neither being lit means the focused deck. The cast in
    // the last branch relies on vcmButton and totalControlButton being the ones left; a button of
    // another class needs a branch of its own.
    MidiController layout;
    if (button == cdjButton)
        layout = cdjButton->getHalf (0).getToggleState()   ? MidiController::CDJ400DeckA
                 : cdjButton->getHalf (2).getToggleState() ? MidiController::CDJ400DeckB
                                                           : MidiController::CDJ400FocusedDeck;
    else if (button == vciButton)
        layout = vciButton->getMidiControllerId();
    else
        layout = static_cast<ControllerButton*> (button)->getMidiControllerId();

    owner->registerMapping (this, device, channel, layout);
}

// A layout is chosen for a given channel, so a new channel drops it and the user has to pick a
// picture again.
void MidiMappingContentComponent::sliderValueChanged (juce::Slider*)
{
    updateActiveMapping (MidiController::NoController);
}

void MidiMappingContentComponent::comboBoxChanged (juce::ComboBox*)
{
    owner->tabDeviceChanged (this);
}

void MidiMappingContentComponent::timerCallback()
{
    // Passing true counts the slider's child components as well, so the hint also stays up over
    // its buttons and text box.
    hintLabel->setVisible (channelSlider->isMouseOver (true));
}

void MidiMappingContentComponent::localisationChanged()
{
    deviceLabel->setText (tr ("MIDI input device") + " :", juce::dontSendNotification);
    deviceList->setTextWhenNoChoicesAvailable (tr ("No MIDI device available"));
    if (deviceList->indexOfItemId (noMidiDeviceItemId) >= 0)
    {
        // Taken first: the list no longer reports an entry whose text changed under it.
        const int selected = deviceList->getSelectedId();
        deviceList->changeItemText (noMidiDeviceItemId, getNoDeviceText());
        if (selected != 0)
            deviceList->setSelectedId (selected, juce::dontSendNotification);
    }
    layoutLabel->setText (tr ("Select your MIDI device mapping") + " :", juce::dontSendNotification);
    channelLabel->setText (tr ("MIDI channel") + " : ", juce::dontSendNotification);
    hintLabel->setText (tr ("Push/move any midi control to update."), juce::dontSendNotification);

    auto& firmwares = vciButton->getFirmwareList();
    // Read before the texts change, for the same reason as above. With nothing selected the index
    // is -1, which becomes 0, the first firmware.
    const int firmware = juce::jmax (0, firmwares.getSelectedItemIndex());
    for (int i = 0; i < firmwareNames.size() && i < firmwares.getNumItems(); ++i)
        firmwares.changeItemText (firmwares.getItemId (i), tr (firmwareNames[i].toRawUTF8()));
    firmwares.setSelectedItemIndex (firmware, juce::dontSendNotification);
    repaint();
}

// Puts the device list and the channel slider side by side on top and the pictures in three
// columns below. At 640 by 400, dw is 305 and the slider is 200 wide at x 382, centred in the
// space right of the list. The pictures start at y 135, with bw 200 and bh 122: two stacked in the
// left column, the CDJ in the middle with their joint height of 254, and the last one centred
// vertically at y 206.
void MidiMappingContentComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int e = juce::jmin (20, w - 30);
    const int dw = (w - 30) / 2;
    deviceList->setBounds (10, 45, dw, e);

    const int sw = juce::jmin (dw, 200);
    // Half the slider's width: sw is capped at 200, so from dw 200 on this is 100.
    const int half = dw <= 199 ? dw / 2 : 100;
    const int sx = (dw + 20) + ((w - (dw + 20)) / 2 - half);
    channelSlider->setBounds (sx, 45, sw, e);
    hintLabel->setBounds (sx, 45 + e, sw, e);
    const int y = 45 + 2 * e;

    layoutLabel->setBounds (0, y + 20, w, 20);

    const int top = y + 50;
    const int bw = (w - 40) / 3;
    const int avail = h - top;
    const int bh = (avail - 20) / 2;
    vcmButton->setBounds (10, top, bw, bh);
    vciButton->setBounds (10, top + bh + 10, bw, bh);
    cdjButton->setBounds (bw + 20, top, bw, 2 * bh + 10);
    totalControlButton->setBounds (2 * bw + 30, top + avail / 2 - bh / 2, bw, bh);
}

//==============================================================================
juce::Colour MidiSettingsEditor::getDefaultTabColour()
{
    return juce::Colour (0xffededed);
}

juce::Colour MidiSettingsEditor::getMappedTabColour()
{
    return getDefaultTabColour().overlaidWith (ksOrange().withAlpha (0.2f));
}

// Relies on the declaration order of the members: ownedPorts exists before ports and fanIn refer
// to it, and is destroyed after them. The other constructor leaves ownedPorts empty.
MidiSettingsEditor::MidiSettingsEditor() : ownedPorts (makeAudioDevicePorts()), ports (*ownedPorts), fanIn (ports)
{
    build();
}

MidiSettingsEditor::MidiSettingsEditor (MidiInputPorts& inputPorts) : ports (inputPorts), fanIn (ports)
{
    build();
}

// Shared by both constructors. The page listens to itself because its own change message is what
// brings incoming MIDI from the MIDI thread to the message thread.
void MidiSettingsEditor::build()
{
    if (auto* source = ports.getChangeSource())
        source->addChangeListener (this);
    fanIn.connectTo (ports.getAvailableInputs());
    addChangeListener (this);
    fanIn.setOwnerMidiInputCallback (this);

    tabs = new MidiMappingsTabbedComponent();
    addAndMakeVisible (tabs);
    for (int i = 0; i < numSlots; ++i)
    {
        // Gives slotDevices one entry per tab, empty at first; later code addresses it by slot
        // index.
        slotDevices.add ({});
        tabs->addTab ("MIDI " + juce::String (i + 1), getDefaultTabColour(), new MidiMappingContentComponent (this), true);
    }
    // Registered once the tabs exist, so that adding them does not send the page a change message.
    tabs->addChangeListener (this);

    if (auto* settings = getSettingsManager())
        settings->addListener (this);

    // The lists are filled first because a stored device can be selected only if it is listed. The
    // second pass then uses the devices read from the settings to colour the tabs, open the inputs
    // and disable the entries taken by other slots.
    updateMidiDevicesLists();
    updateTabbedComponentFromSettings();
    updateMidiDevicesLists();
}

MidiSettingsEditor::~MidiSettingsEditor()
{
    if (auto* settings = getSettingsManager())
        settings->removeListener (this);
    // The tabs are deleted further down with the other children, so this has to happen while they
    // still exist.
    tabs->removeChangeListener (this);
    fanIn.setOwnerMidiInputCallback (nullptr);
    // Leaving the inputs now, under their callback lock, waits for a delivery that read
    // the owner just before it was cleared: none runs on once the page's members go.
    fanIn.disconnect();
    removeChangeListener (this);
    if (auto* source = ports.getChangeSource())
        source->removeChangeListener (this);
    deleteAllChildren();
}

// A missing source becomes an empty name, which changeListenerCallback matches to no tab.
void MidiSettingsEditor::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    handleIncomingMidiMessageFrom (source != nullptr ? source->getName() : juce::String(), message);
}

void MidiSettingsEditor::handleIncomingMidiMessageFrom (const juce::String& inputName, const juce::MidiMessage& message)
{
    // A clock or another system message has no channel: taking it for "no channel" would
    // store the slot without its layout and wipe the device's mapping.
    const int channel = message.getChannel();
    if (channel == 0)
        return;

    // Stored for each message with a channel, even while a change message is pending. Three
    // messages on channels 3, 4 and 5 from one input before the callback runs cause one change
    // message, and the tab goes to 5.
    lastMidiChannel.store (channel);
    {
        // Guards the name and its flag together, since a string cannot be copied atomically. The
        // lock is released before the change message is sent.
        const juce::SpinLock::ScopedLockType sl (sourceLock);
        if (sourcePending)
            return;
        sourcePending = true;
        pendingSource = inputName;
    }
    sendChangeMessage();
}

// Serves three broadcasters: the ports, whose inputs are connected again; the tabs, which refresh
// the lists; and the page itself, which applies the latest incoming channel to the tabs with that
// input, whether or not they are in front.
void MidiSettingsEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != nullptr && source == ports.getChangeSource())
    {
        fanIn.connectTo (ports.getAvailableInputs());
    }
    else if (source == tabs)
    {
        updateMidiDevicesLists();
    }
    else if (source == this)
    {
        juce::String input;
        {
            // Taking the name and clearing the flag under one lock means a message that arrives
            // afterwards posts a change of its own and is not lost.
            const juce::SpinLock::ScopedLockType sl (sourceLock);
            input = pendingSource;
            sourcePending = false;
        }
        const int channel = lastMidiChannel.load();
        for (int i = 0; i < numSlots; ++i)
            if (auto* tab = getTab (i); tab != nullptr && tab->getSelectedMidiDevice() == input && input.isNotEmpty())
                tab->updateMidiChannel (channel, true);
    }
}

// Slot ids run from 14 to 21, so id 16 is slot 2. A change of another setting skips the read-back
// but still refreshes the lists.
void MidiSettingsEditor::settingChanged (const SettingsManager*, int settingId)
{
    const int slot = settingId - firstSlotSettingId;
    if (slot >= 0 && slot < numSlots && slot != slotBeingWritten)
        updateTabbedComponentFromSettings (slot);
    updateMidiDevicesLists();
}

// Gives null for an index without a tab, so callers check the result rather than the index.
MidiMappingContentComponent* MidiSettingsEditor::getTab (int index) const
{
    return tabs != nullptr ? dynamic_cast<MidiMappingContentComponent*> (tabs->getTabContentComponent (index)) : nullptr;
}

// Tabs do not know their own position, so it is looked up here. A result of -1 makes
// registerMapping and tabDeviceChanged do nothing.
int MidiSettingsEditor::indexOf (const MidiMappingContentComponent* tab) const
{
    for (int i = 0; i < numSlots; ++i)
        if (getTab (i) == tab)
            return i;
    return -1;
}

juce::StringArray MidiSettingsEditor::getDeviceNames() const
{
    juce::StringArray names;
    for (const auto& input : ports.getAvailableInputs())
        names.add (input.name);
    return names;
}

void MidiSettingsEditor::registerMapping (const MidiMappingContentComponent* tab, const juce::String& device, int channel,
                                          MidiController layout)
{
    const int i = indexOf (tab);
    if (auto* settings = getSettingsManager(); settings != nullptr && i >= 0)
        settings->setValueOf (firstSlotSettingId + i, ControllerMappingPropertyValue (device, channel, (int) layout), true);
}

// Moves a slot to another input. The slot is first stored with the previous device and neither
// channel nor layout, so that whoever applies the settings can tell which device lost its mapping.
// Choosing the current device again returns early and keeps the mapping.
void MidiSettingsEditor::tabDeviceChanged (const MidiMappingContentComponent* tab)
{
    const int i = indexOf (tab);
    if (i < 0)
        return;

    const auto device = getTab (i)->getSelectedMidiDevice();
    // A copy, not a reference: the write below can lead to updateMidiDevicesLists, which puts the
    // new device into slotDevices.
    const auto previous = slotDevices[i];
    if (device == previous)
        return;

    if (auto* settings = getSettingsManager())
    {
        // Makes settingChanged skip this slot during the write; otherwise it would select the
        // previous device again halfway through the change.
        slotBeingWritten = i;
        settings->setValueOf (firstSlotSettingId + i, ControllerMappingPropertyValue (previous, 0, -1), true);
        slotBeingWritten = -1;
    }
    slotDevices.set (i, device);
    updateMidiDevicesLists();
    updateTabbedComponentFromSettings (i);
}

// Works in three passes whose order matters: the tabs' selections go into slotDevices, the inputs
// are opened or closed to match it, and then each list is refreshed with the devices of the other
// slots. It changes no settings, so it can run after each change.
void MidiSettingsEditor::updateMidiDevicesLists()
{
    if (tabs == nullptr)
        return;

    const auto inputs = ports.getAvailableInputs();
    const auto devices = getDeviceNames();

    for (int i = 0; i < numSlots; ++i)
    {
        auto* tab = getTab (i);
        if (tab == nullptr)
            continue;
        const auto device = tab->getSelectedMidiDevice();
        // A slot whose device is not connected loses its tab colour but keeps its name in
        // slotDevices, so the input is wanted again once it is back.
        if (device.isNotEmpty() && devices.contains (device))
        {
            slotDevices.set (i, device);
            tabs->setTabBackgroundColour (i, getMappedTabColour());
        }
        else
        {
            tabs->setTabBackgroundColour (i, getDefaultTabColour());
        }
    }

    for (const auto& input : inputs)
    {
        const bool wanted = slotDevices.contains (input.name);
        // Inputs already in the wanted state are left alone.
        if (ports.isInputEnabled (input.identifier) != wanted)
            ports.setInputEnabled (input.identifier, wanted);
    }

    for (int i = 0; i < numSlots; ++i)
        if (auto* tab = getTab (i))
        {
            auto usedElsewhere = slotDevices;
            // Removes the tab's own slot by index, so its own device stays selectable. With slots
            // "A", "B" and the rest empty, tab 0 gets "B" disabled and "A" enabled.
            usedElsewhere.remove (i);
            tab->updateDevicesList (devices, usedElsewhere);
        }
}

// Shows one stored slot in its tab. A value of another type is ignored and leaves the tab as it
// is.
void MidiSettingsEditor::updateTabbedComponentFromSettings (int index)
{
    auto* settings = getSettingsManager();
    auto* tab = getTab (index);
    if (settings == nullptr || tab == nullptr)
        return;

    const auto& value = settings->getValueOf (firstSlotSettingId + index);
    const auto* slot = value.isCustomValue() ? dynamic_cast<const ControllerMappingPropertyValue*> (value.asCustomValue()) : nullptr;
    if (slot == nullptr)
        return;

    const int layout = slot->getLayout();
    // Checked before the cast to the enum. The -1 that tabDeviceChanged stores comes through here
    // and is shown as no layout.
    if (layout < 0 || layout > 15)
    {
        tab->update (slot->getDeviceName(), slot->getChannel(), MidiController::NoController);
    }
    else
    {
        tab->update (slot->getDeviceName(), slot->getChannel(), (MidiController) layout);
        slotDevices.set (index, slot->getDeviceName());
    }
}

void MidiSettingsEditor::updateTabbedComponentFromSettings()
{
    for (int i = 0; i < numSlots; ++i)
        updateTabbedComponentFromSettings (i);
}

void MidiSettingsEditor::resized()
{
    if (tabs != nullptr)
        tabs->setBounds (getLocalBounds());
}
} // namespace orva
