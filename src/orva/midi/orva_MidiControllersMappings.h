#pragma once

#include "orva/midi/orva_MidiControllerJogHandler.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

namespace orva
{
class MidiMappingSet;

/** The built-in controller layouts, applied to a mapping set by number or by port name,
    and the registry of jog decoders by MIDI input name.

    Decoders are handed to MIDI threads that decode with them after the registry's lock
    is left, and their idle timers may still be due; so a decoder replaced for an input
    is kept, unused, until the registry goes at shutdown, and none is ever freed while a
    thread may hold it.
*/
class MidiControllersMappings : public juce::DeletedAtShutdown
{
public:
    enum MidiController : int
    {
        VCI100KSOldFirmware = 0,
        VCI100KSNewFirmware = 1,
        CDJ400DeckA = 2,
        CDJ400DeckB = 3,
        CDJ400FocusedDeck = 4,
        VCM100 = 5,
        SCS1DDeckA = 6,
        SCS1DDeckB = 7,
        SCS1DFocusedDeck = 8,
        TotalControl = 9,
        DP2 = 10,
        IMix = 11,
        VCI100 = 12,
        BCD3000 = 13,
        FMDJ9303 = 14,
        O2 = 15,
        NoController = 16
    };

    static const char* const midiMappingFileExtension;

    /** Made on first use; null during its construction and after its deletion. */
    static MidiControllersMappings* getInstance();

    ~MidiControllersMappings() override;

    static juce::String getControllerName (MidiController controller);
    static juce::String getMappingFileNameWithoutExtension (MidiController controller);

    /** Message thread. Optionally removes the device's rows, then applies the layout;
        16 and unknown numbers add nothing. */
    void registerMidiController (MidiController controller, MidiMappingSet* set, int midiChannel,
                                 const juce::String& deviceName, bool clearFirst);
    /** Message thread. Optionally clears the whole set, then applies the layout the port
        name selects (the VCI-100's reduced layout, or the iMix on channel 1 for any
        device); other names add nothing. */
    void registerMidiController (const juce::String& portName, MidiMappingSet* set, bool clearFirst);

    /** Message thread. Registers the layout's decoder (or the default one) for the input. */
    void setJogHandler (MidiController controller, const juce::String& inputName);

    /** Any thread: the input's decoder, else the default one; never null. */
    MidiControllerJogHandler* getJogHandlerFor (juce::MidiInput* input) const;
    MidiControllerJogHandler* getJogHandlerFor (const juce::String& inputName) const;
    MidiControllerJogHandler* getDefaultJogHandler() const noexcept { return defaultDecoder.get(); }

    /** False, the set untouched, when the file is not an XML document. */
    bool loadMappingFromXml (MidiMappingSet* set, const juce::String& path) const;
    bool writeDownCurrentMapping (MidiMappingSet* set, const juce::String& path) const;
    /** Writes folder + name + ".KeRu"; no separator is added. */
    bool writeDownCurrentMapping (MidiMappingSet* set, const juce::String& folder, const juce::String& name) const;

    // The layouts. Those that take a MIDI channel add nothing and register no decoder for
    // a channel of 0 or less.
    void registerVCI100KS (MidiMappingSet* set, int midiChannel, bool oldFirmware, const juce::String& deviceName);
    void registerVCI100 (MidiMappingSet* set);
    void registerCDJ400 (MidiMappingSet* set, unsigned char deckChannel, int midiChannel, const juce::String& deviceName);
    void registerSCS1D (MidiMappingSet* set, unsigned char deckChannel, int midiChannel, const juce::String& deviceName);
    void registerVCM100 (MidiMappingSet* set, int midiChannel, const juce::String& deviceName);
    void registerTotalControl (MidiMappingSet* set, int midiChannel, const juce::String& deviceName);
    void registerDP2 (MidiMappingSet* set, const juce::String& deviceName);
    void registerIMIX (MidiMappingSet* set, int midiChannel, const juce::String& deviceName);
    void registerO2 (MidiMappingSet* set);
    void registerBCD3000 (MidiMappingSet* set);
    void registerFMDJ9303 (MidiMappingSet* set);

private:
    MidiControllersMappings();

    /** A new decoder of the layout, or null for the layouts that use the default one. */
    static std::unique_ptr<MidiControllerJogHandler> createJogHandler (MidiController controller);

    std::unique_ptr<MidiControllerJogHandler> defaultDecoder;
    juce::StringArray inputNames;
    std::vector<MidiControllerJogHandler*> decoders; // parallel to the names; null is the default
    std::vector<std::unique_ptr<MidiControllerJogHandler>> ownedDecoders; // every one made, until shutdown
    RealTimeCriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (MidiControllersMappings)
};
} // namespace orva
