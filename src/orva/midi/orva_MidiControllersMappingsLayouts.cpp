#include "orva/midi/orva_MidiControllersMappings.h"

// The large built-in layouts: each registers its jog decoder under the device's name;
// their rows of events and commands are added by the layout tables of each controller.

namespace orva
{
void MidiControllersMappings::registerVCI100KS (MidiMappingSet*, int midiChannel, bool oldFirmware,
                                                const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    setJogHandler (oldFirmware ? VCI100KSOldFirmware : VCI100KSNewFirmware, deviceName);
}

void MidiControllersMappings::registerVCI100 (MidiMappingSet*)
{
    setJogHandler (VCI100, {});
}

void MidiControllersMappings::registerCDJ400 (MidiMappingSet*, unsigned char deckChannel, int midiChannel,
                                              const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    setJogHandler (deckChannel == 2 ? CDJ400DeckA : deckChannel == 3 ? CDJ400DeckB : CDJ400FocusedDeck, deviceName);
}

void MidiControllersMappings::registerSCS1D (MidiMappingSet*, unsigned char deckChannel, int midiChannel,
                                             const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    setJogHandler (deckChannel == 2 ? SCS1DDeckA : deckChannel == 3 ? SCS1DDeckB : SCS1DFocusedDeck, deviceName);
}

void MidiControllersMappings::registerVCM100 (MidiMappingSet*, int, const juce::String&)
{
    // The VCM-100 has no jog: the decoder registry is not touched.
}

void MidiControllersMappings::registerTotalControl (MidiMappingSet*, int midiChannel, const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    setJogHandler (TotalControl, deviceName);
}

void MidiControllersMappings::registerDP2 (MidiMappingSet*, const juce::String& deviceName)
{
    setJogHandler (DP2, deviceName);
}

void MidiControllersMappings::registerIMIX (MidiMappingSet*, int midiChannel, const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    setJogHandler (IMix, deviceName);
}
} // namespace orva
