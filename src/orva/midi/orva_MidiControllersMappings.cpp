/*
 * Applies built-in controller layouts to a mapping set and keeps the jog decoder registered for
 * each MIDI input name. A layout is chosen by number or port name; its register method adds the
 * rows and, where the layout has a decoder entry, ends in setJogHandler. Lookups then go through
 * getJogHandlerFor, which falls back to the default decoder. The registry lock guards the names
 * and decoders, while a separate creation lock guards the single instance.
 */
#include "orva/midi/orva_MidiControllersMappings.h"

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiControllerJogHandlers.h"
#include "orva/midi/orva_ParametersCommandsManager.h"

namespace orva
{
namespace
{
// Guards the three variables below. It is re-entrant, so a getInstance call made during
// construction on the same thread does not deadlock: it sees beingCreated and returns null.
juce::CriticalSection creationLock;
MidiControllersMappings* instance = nullptr;
bool beingCreated = false;
bool created = false;

struct LayoutTexts
{
    const char* portName;
    const char* fileName;
};

// Indexed by the MidiController number, so the order must follow the enum and a new controller
// needs its row at its own number.
constexpr LayoutTexts layoutTexts[] = {
    { "Vestax PC-CONTROLLER", "VCI100KS" }, // 0
    { "Vestax PC-CONTROLLER", "VCI100KS" }, // 1
    { "", "CDJ400A" },                      // 2
    { "", "CDJ400B" },                      // 3
    { "", "CDJ400" },                       // 4
    { "Vestax PC-CONTROLLER", "VCM100" },   // 5
    { "", "" },                             // 6
    { "", "" },                             // 7
    { "", "" },                             // 8
    { "", "TotalControl" },                 // 9
    { "", "DP2" },                          // 10
    { "USB IMIX Port 1", "iMix" },          // 11
    { "Vestax PC-CONTROLLER", "" },         // 12
    { "", "BCD3000" },                      // 13
    { "", "FMDJ9303" },                     // 14
    { "", "O2" },                           // 15
};

bool hasTexts (int controller)
{
    // NoController is 16, one past the last row, so it fails this test and the callers return an
    // empty string.
    return controller >= 0 && controller < (int) std::size (layoutTexts);
}
} // namespace

const char* const MidiControllersMappings::midiMappingFileExtension = "KeRu";

MidiControllersMappings* MidiControllersMappings::getInstance()
{
    const juce::ScopedLock held (creationLock);
    if (instance == nullptr && ! beingCreated && ! created)
    {
        beingCreated = true;
        instance = new MidiControllersMappings();
        beingCreated = false;
        // Stays true after the instance is deleted, so a late call during shutdown gets null
        // instead of a second registry that nothing would delete.
        created = true;
    }
    return instance;
}

MidiControllersMappings::MidiControllersMappings()
    : defaultDecoder (std::make_unique<MidiControllerJogHandler> (NoController, 128, false, 1, 100))
{
}

MidiControllersMappings::~MidiControllersMappings()
{
    {
        const RealTimeCriticalSection::ScopedLockType held (lock);
        inputNames.clear();
        decoders.clear();
        ownedDecoders.clear();
        defaultDecoder.reset();
    }

    // Taken after the registry lock has been left, so the destructor does not hold both at once.
    const juce::ScopedLock creation (creationLock);
    if (instance == this)
        instance = nullptr;
}

juce::String MidiControllersMappings::getControllerName (MidiController controller)
{
    return hasTexts (controller) ? juce::String (layoutTexts[controller].portName) : juce::String();
}

juce::String MidiControllersMappings::getMappingFileNameWithoutExtension (MidiController controller)
{
    return hasTexts (controller) ? juce::String (layoutTexts[controller].fileName) : juce::String();
}

void MidiControllersMappings::registerMidiController (MidiController controller, MidiMappingSet* set, int midiChannel,
                                                      const juce::String& deviceName, bool clearFirst)
{
    // This runs before the number is looked at, so an unknown controller, or a channel the layout
    // refuses, still loses the device's old rows.
    if (clearFirst)
        set->clearAllMidiEventsForDevice (deviceName);

    switch (controller)
    {
        case VCI100KSOldFirmware: return registerVCI100KS (set, midiChannel, true, deviceName);
        case VCI100KSNewFirmware: return registerVCI100KS (set, midiChannel, false, deviceName);
        // The second argument is the deck channel of the commands: 2 for deck A, 3 for deck B and
        // 0 for the focused deck.
        case CDJ400DeckA: return registerCDJ400 (set, 2, midiChannel, deviceName);
        case CDJ400DeckB: return registerCDJ400 (set, 3, midiChannel, deviceName);
        case CDJ400FocusedDeck: return registerCDJ400 (set, 0, midiChannel, deviceName);
        case VCM100: return registerVCM100 (set, midiChannel, deviceName);
        case SCS1DDeckA: return registerSCS1D (set, 2, midiChannel, deviceName);
        case SCS1DDeckB: return registerSCS1D (set, 3, midiChannel, deviceName);
        case SCS1DFocusedDeck: return registerSCS1D (set, 0, midiChannel, deviceName);
        case TotalControl: return registerTotalControl (set, midiChannel, deviceName);
        case DP2: return registerDP2 (set, deviceName);
        case IMix: return registerIMIX (set, midiChannel, deviceName);
        case VCI100: return registerVCI100 (set);
        case BCD3000: return registerBCD3000 (set);
        case FMDJ9303: return registerFMDJ9303 (set);
        case O2: return registerO2 (set);
        case NoController:
        default: return;
    }
}

void MidiControllersMappings::registerMidiController (const juce::String& portName, MidiMappingSet* set, bool clearFirst)
{
    if (clearFirst)
        set->clearAllMidiEvents();

    // Several layouts share this port name in the table; by port name it selects the reduced
    // VCI-100 layout, and the others are reached by number.
    if (portName == getControllerName (VCI100))
        registerVCI100 (set);
    else if (portName == getControllerName (IMix))
        registerIMIX (set, 1, {});
}

std::unique_ptr<MidiControllerJogHandler> MidiControllersMappings::createJogHandler (MidiController controller)
{
    switch (controller)
    {
        case VCI100KSOldFirmware:
        case VCI100KSNewFirmware:
        // The VCI-100 layouts share one decoder class, which stores layout 1 for each of them. The
        // CDJ-400 and SCS1D decoders are given their own number instead, so decodesLike tells
        // their decks apart.
        case VCI100: return std::make_unique<VCI100JogHandler>();
        case CDJ400DeckA:
        case CDJ400DeckB:
        case CDJ400FocusedDeck: return std::make_unique<CDJ400JogHandler> (controller);
        case SCS1DDeckA:
        case SCS1DDeckB:
        case SCS1DFocusedDeck: return std::make_unique<SCS1DJogHandler> (controller);
        case TotalControl: return std::make_unique<TotalControlJogHandler>();
        case DP2: return std::make_unique<DP2JogHandler>();
        case IMix: return std::make_unique<IMixJogHandler>();
        default: return nullptr;
    }
}

void MidiControllersMappings::setJogHandler (MidiController controller, const juce::String& inputName)
{
    // Built before the lock is taken, so threads looking up a decoder do not wait for its
    // construction. This local is the new decoder, not the flag of the same name used by
    // getInstance.
    auto created = createJogHandler (controller);
    const RealTimeCriticalSection::ScopedLockType held (lock);

    // A known name keeps its slot and only its decoder changes, so names stay unique and each
    // index means the same input in both lists.
    int index = inputNames.indexOf (inputName);
    if (index < 0)
    {
        index = inputNames.size();
        inputNames.add (inputName);
    }

    // Names and decoders grow together, so this adds at most one slot. It has to exist before the
    // assignment below.
    while ((int) decoders.size() <= index)
        decoders.push_back (nullptr);

    // The replaced decoder stays owned: a MIDI thread may still decode with it and its
    // idle timers may still be due.
    decoders[(size_t) index] = created.get();
    // The raw pointer must be stored before this move, which empties the local. A null decoder is
    // not kept: its slot alone means the default one.
    if (created != nullptr)
        ownedDecoders.push_back (std::move (created));
}

MidiControllerJogHandler* MidiControllersMappings::getJogHandlerFor (juce::MidiInput* input) const
{
    // A null input is looked up under a default-constructed name, so the call still returns a
    // decoder.
    return getJogHandlerFor (input != nullptr ? input->getName() : juce::String());
}

MidiControllerJogHandler* MidiControllersMappings::getJogHandlerFor (const juce::String& inputName) const
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    const int index = inputNames.indexOf (inputName);
    if (index >= 0 && index < (int) decoders.size() && decoders[(size_t) index] != nullptr)
        return decoders[(size_t) index];
    return defaultDecoder.get();
}

bool MidiControllersMappings::loadMappingFromXml (MidiMappingSet* set, const juce::String& path) const
{
    // juce::File expects an absolute path. Parsing comes first, so a failure returns before the
    // set is touched.
    const auto document = juce::XmlDocument::parse (juce::File (path));
    if (document == nullptr)
        return false;
    // A well-formed document can still give false here, since the set's own verdict is passed on.
    return set->restoreFromXml (*document);
}

bool MidiControllersMappings::writeDownCurrentMapping (MidiMappingSet* set, const juce::String& path) const
{
    const auto element = set->createXml();
    // Without an element nothing is written, so a file already at the path stays as it was.
    if (element == nullptr)
        return false;
    return element->writeTo (juce::File (path), juce::XmlElement::TextFormat());
}

bool MidiControllersMappings::writeDownCurrentMapping (MidiMappingSet* set, const juce::String& folder,
                                                       const juce::String& name) const
{
    // The folder must end with its separator: "/maps" and "mine" would give "/mapsmine.KeRu".
    return writeDownCurrentMapping (set, folder + name + "." + midiMappingFileExtension);
}

//==============================================================================
void MidiControllersMappings::registerO2 (MidiMappingSet* set)
{
    using Words = ParametersCommandsManager;
    constexpr int channel = 16;

    // The command word takes action, device channel, parameter and a final 0, so these rows act on
    // the focused deck (0). In the event, -1 fills whichever of the controller and note numbers
    // does not apply.
    set->addMidiEvent (Words::makeParameterCommand (7, 0, 12, 0), MidiEvent (-1, channel, 0, MidiEvent::noteOn), -1);
    set->addMidiEvent (Words::makeParameterCommand (5, 0, 254, 0), MidiEvent (-1, channel, 1, MidiEvent::noteOn), -1);
    set->addMidiEvent (Words::makeParameterCommand (15, 0, 49, 0),
                       MidiEvent (73, channel, -1, MidiEvent::continuousController), -1);
    setJogHandler (O2, {});
}

void MidiControllersMappings::registerBCD3000 (MidiMappingSet*)
{
    // createJogHandler has no decoder for this layout, so the call stores null, which makes
    // lookups under this name use the default decoder and drops any earlier choice.
    setJogHandler (BCD3000, {});
}

void MidiControllersMappings::registerFMDJ9303 (MidiMappingSet*)
{
    setJogHandler (FMDJ9303, {});
}
} // namespace orva
