/*
 * Shows one row per channel name and turns clicks and the return key into changes of the device
 * manager's channel set. Painting and toggling both read the set afresh from the manager's setup,
 * so a row's tick follows what the manager holds. All input that toggles ends in flipEnablement,
 * which edits a copy of the set and hands it back in one call.
 */
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponentListBox.h"

namespace orva
{
OrvaAudioDeviceSelectorComponentListBox::OrvaAudioDeviceSelectorComponentListBox (
    juce::AudioDeviceManager& deviceManager, Kind listKind, const juce::String& message, const juce::StringArray& channelNames,
    int minimum, int maximum)
    : juce::ListBox ({}, nullptr), manager (deviceManager), kind (listKind), noItemsMessage (message), items (channelNames),
      minimumActive (minimum), maximumActive (maximum)
{
    // The base list starts without a model and gets it only here, once items is filled, because
    // attaching a model makes the list ask for its row count.
    setModel (this);
    setRowHeight (rowHeight);
    setOutlineThickness (1);
}

OrvaAudioDeviceSelectorComponentListBox::~OrvaAudioDeviceSelectorComponentListBox()
{
    // Detached first: the base list outlives items and the model part of this object during
    // destruction and must not call into them.
    setModel (nullptr);
}

int OrvaAudioDeviceSelectorComponentListBox::getNumRows()
{
    return items.size();
}

juce::BigInteger OrvaAudioDeviceSelectorComponentListBox::getChosenChannels() const
{
    // The setup is a copy, so editing the returned set changes nothing on the device. Bit n stands
    // for row n.
    const auto setup = manager.getAudioDeviceSetup();
    return kind == audioInputType ? setup.inputChannels : setup.outputChannels;
}

bool OrvaAudioDeviceSelectorComponentListBox::isActive (int row) const
{
    // A set bit beyond the last channel name has no row and counts as inactive.
    return juce::isPositiveAndBelow (row, items.size()) && getChosenChannels()[row];
}

void OrvaAudioDeviceSelectorComponentListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const bool active = isActive (row);
    const int h = getRowHeight();
    // With a row height of 20 the tick box is 15 wide and spans x 10 to 25, two pixels from the
    // top. Its right edge is the limit listBoxItemClicked tests, so the two expressions must
    // change together.
    const int tick = h - h / 4;
    const int x = h + 5;
    getLookAndFeel().drawTickBox (g, *this, (float) (x - tick), (float) ((height - tick) / 2), (float) tick, (float) tick,
                                  active, true, true, false);

    g.setFont (juce::Font ((float) h * 0.6f, juce::Font::plain));
    g.setColour (active ? juce::Colours::green : juce::Colours::red.darker (0.3f));
    g.drawText (items[row], x, 0, width - x - 2, height, juce::Justification::centredLeft, true);
}

void OrvaAudioDeviceSelectorComponentListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Only the tick box toggles: a click on the name selects the row.
    if (e.x < getRowHeight() + 5)
        flipEnablement (row);
}

void OrvaAudioDeviceSelectorComponentListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void OrvaAudioDeviceSelectorComponentListBox::backgroundClicked (const juce::MouseEvent&)
{
    deselectAllRows();
}

void OrvaAudioDeviceSelectorComponentListBox::returnKeyPressed (int lastRowSelected)
{
    // The row needs no check here, since flipEnablement ignores one outside the list.
    flipEnablement (lastRowSelected);
}

juce::String OrvaAudioDeviceSelectorComponentListBox::getTooltipForRow (int row)
{
    // An index outside the array yields an empty string, so such a row has no tip.
    return items[row];
}

void OrvaAudioDeviceSelectorComponentListBox::paint (juce::Graphics& g)
{
    juce::ListBox::paint (g);

    if (items.isEmpty())
    {
        g.setColour (juce::Colours::grey);
        g.setFont (juce::Font (13.0f, juce::Font::plain));
        g.drawText (noItemsMessage, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
    }
}

void OrvaAudioDeviceSelectorComponentListBox::setNoItemsMessage (const juce::String& message)
{
    noItemsMessage = message;
    repaint();
}

void OrvaAudioDeviceSelectorComponentListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()) || manager.getCurrentAudioDevice() == nullptr)
        return;

    // Work goes on in a copy, so the early return below leaves the device untouched.
    auto channels = getChosenChannels();
    const int active = channels.countNumberOfSetBits();

    if (channels[row])
    {
        if (active <= minimumActive)
            return;
        channels.setBit (row, false);
    }
    else
    {
        // At the limit one channel makes way, keeping the count the same. With a maximum of 2 and
        // rows 1 and 3 active, choosing row 5 clears 1 and leaves 3 and 5; choosing row 0 clears 3
        // and leaves 0 and 1. An empty set has no bit to give up, hence the test for active above
        // zero.
        if (active >= maximumActive && active > 0)
        {
            const int lowest = channels.findNextSetBit (0);
            channels.setBit (row > lowest ? lowest : channels.getHighestBit(), false);
        }
        channels.setBit (row, true);
    }

    // Both sets explicit from now on: the manager would otherwise put its default count
    // back on the other direction.
    auto setup = manager.getAudioDeviceSetup();
    (kind == audioInputType ? setup.inputChannels : setup.outputChannels) = channels;
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    // Passing true marks the setup as the user's own choice, so the manager includes it in the
    // state it saves.
    manager.setAudioDeviceSetup (setup, true);
}
} // namespace orva
