/*
 * Turns MIDI messages into application commands and keeps the editable map between them.
 * handleIncomingMidiMessageFrom looks a message up, and a mapped one goes through invokeCommand
 * into the queue that timerCallback empties on the message thread. Jog words branch off to
 * handleJog, which has two outlets: a delta sum drained by takeJogDelta, and a value byte parked
 * for the timer. A scratch inferred from movement is opened by recordPress and closed by
 * stopScratching, and the movement list ties the two together.
 */
#include "orva/engine/settings/orva_MidiMappingSet.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "orva/midi/orva_ParametersCommandsManager.h"

#include <cmath>

namespace orva
{
namespace
{
using Words = ParametersCommandsManager;

constexpr unsigned char jogTouchParameter = 56;
constexpr unsigned char jogParameter = 57;
// One index selects the same deck in this table, in scratchCommands, in the slots array and as a
// bit of Movement::slots, so they must all keep this order.
constexpr unsigned char slotChannels[] = { 2, 3, 0 };

const juce::CommandID jogScratchStartStopCommandA = Words::makeParameterCommand (7, 2, jogTouchParameter, 0);
const juce::CommandID jogScratchStartStopCommandB = Words::makeParameterCommand (7, 3, jogTouchParameter, 0);
const juce::CommandID jogScratchStartStopCommandFocus = Words::makeParameterCommand (7, 0, jogTouchParameter, 0);
const juce::CommandID scratchCommands[] = { jogScratchStartStopCommandA, jogScratchStartStopCommandB,
                                            jogScratchStartStopCommandFocus };

// A press and a release of a control that sent nothing.
const MidiEvent& fakeNoteOnMidiEvent()
{
    // Stands in for a real message where a scratch press is queued. invokeCommand reads nothing
    // from it but isNoteOn, which becomes isKeyDown.
    static const MidiEvent event (-1, 1, 0, MidiEvent::noteOn, {}, true, 127);
    return event;
}

const MidiEvent& fakeNoteOffMidiEvent()
{
    static const MidiEvent event (-1, 1, 0, MidiEvent::noteOff, {}, false, 0);
    return event;
}

/** Decoders whose jogs send jog commands. */
bool sendsJogCommands (int layout)
{
    // A layout that is neither here nor in movesThroughSumOnly, such as 5, just gathers ticks in
    // handleJog and sends nothing by itself.
    return (layout >= 0 && layout <= 4) || layout == 9 || layout == 10 || layout == 12;
}

/** Decoders that send no jog command but drive a scratching deck through its sum alone
    (SCS1D and iMix): without this their scratch would never move the deck. */
bool movesThroughSumOnly (int layout)
{
    return (layout >= 6 && layout <= 8) || layout == 11;
}

std::unique_ptr<MidiInputPorts> makeAudioDevicePorts()
{
    if (auto* audio = AudioIO::getInstance())
        return std::make_unique<DeviceManagerMidiInputPorts> (audio->getAudioDeviceManager());
    return std::make_unique<NoMidiInputPorts>();
}

// The mapping file compares tag and attribute names without regard to case.
bool hasTagIgnoringCase (const juce::XmlElement& element, const char* name)
{
    return element.getTagName().equalsIgnoreCase (name);
}

juce::String attributeIgnoringCase (const juce::XmlElement& element, const char* name)
{
    // The first attribute whose name matches wins. A missing one gives an empty string, which
    // intAttribute turns into 0 and boolAttribute into false.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).equalsIgnoreCase (name))
            return element.getAttributeValue (i);
    return {};
}

int intAttribute (const juce::XmlElement& element, const char* name)
{
    return attributeIgnoringCase (element, name).getIntValue();
}

bool boolAttribute (const juce::XmlElement& element, const char* name)
{
    // The first character after any blanks decides, so "1", "true" and "Yes" are true, while "0"
    // and an empty text are false. The character is copied out before the temporary string is
    // destroyed.
    const auto first = *attributeIgnoringCase (element, name).getCharPointer().findEndOfWhitespace();
    return first == '1' || first == 'T' || first == 'Y' || first == 't' || first == 'y';
}

juce::ApplicationCommandTarget::InvocationInfo makeInvocation (juce::CommandID commandId, bool keyDown, int ms)
{
    juce::ApplicationCommandTarget::InvocationInfo info (commandId);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    info.commandFlags = MidiMappingSet::invokedFromMidiFlag;
    info.originatingComponent = nullptr;
    info.isKeyDown = keyDown;
    info.millisecsSinceKeyPressed = ms;
    return info;
}
} // namespace

MidiMappingSet::MidiMappingSet (juce::ApplicationCommandManager* manager)
    : MidiMappingSet (manager, makeAudioDevicePorts())
{
}

MidiMappingSet::MidiMappingSet (juce::ApplicationCommandManager* manager, std::unique_ptr<MidiInputPorts> inputPorts)
    : commandManager (manager), ports (std::move (inputPorts))
{
    // MIDI threads append to the queue while holding the real-time lock, so room is made
    // beforehand to keep the first 256 entries from allocating there. Both vectors need it because
    // timerCallback swaps them.
    queue.reserve (256);
    dispatching.reserve (256);

    const double now = juce::Time::getMillisecondCounter() / 1000.0; // the base of MIDI time stamps
    for (int i = 0; i < numJogSlots; ++i)
    {
        slots[i].channel = slotChannels[i];
        // Counting from now keeps the first jog message from seeing an interval that reaches back
        // to the zero of the clock.
        slots[i].lastMessageTime = now;
    }

    fanIn = std::make_unique<MultiMidiInputCallback> (*ports);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    if (auto* source = ports->getChangeSource())
        source->addChangeListener (this);
    fanIn->setOwnerMidiInputCallback (this);
    // Connecting comes after the slots and the owner callback are set up, since messages can
    // arrive on MIDI threads from here on.
    updateMidiListening();
    startTimer (dispatchIntervalMs);
}

MidiMappingSet::~MidiMappingSet()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    fanIn->setOwnerMidiInputCallback (nullptr);
    fanIn.reset(); // unregisters every bridge: no delivery is under way after this
    if (auto* source = ports->getChangeSource())
        source->removeChangeListener (this);

    std::vector<Movement> unfinished;
    {
        const juce::ScopedLock held (movementLock);
        // Once the list is empty, a late stopScratching finds no record and returns before it
        // touches the decoder, so this loop alone lets go of the movements.
        std::swap (unfinished, movements);
    }

    // Outside the movement lock: a decoder's lock is taken before it, never after.
    for (const auto& movement : unfinished)
        movement.decoder->forgetListener (this);

    {
        const juce::ScopedWriteLock write (mapLock);
        entries.clear();
    }

    const RealTimeCriticalSection::ScopedLockType held (realTimeLock);
    queue.clear();
}

//==============================================================================
int MidiMappingSet::findEntry (juce::CommandID commandId) const
{
    // Callers hold mapLock. A command has at most one entry, because addMidiEvent appends one just
    // when this search has failed.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].commandId == commandId)
            return (int) i;
    return -1;
}

juce::CommandID MidiMappingSet::findCommandUnlocked (const MidiEvent& event) const
{
    // Callers hold mapLock. Entries are searched in the order they were added, which decides the
    // winner if more than one holds a matching event.
    for (const auto& entry : entries)
        for (const auto& stored : entry.events)
            if (stored == event)
                return entry.commandId;
    return 0;
}

juce::CommandID MidiMappingSet::findCommandForMidiEvent (const MidiEvent& event) const
{
    const juce::ScopedReadLock read (mapLock);
    return findCommandUnlocked (event);
}

void MidiMappingSet::removeMatchingUnlocked (const MidiEvent& event)
{
    // Callers hold the write lock. An entry that loses its last event stays in the map with an
    // empty list, so findEntry still finds it.
    for (int e = (int) entries.size(); --e >= 0;)
    {
        auto& events = entries[(size_t) e].events;
        for (int i = (int) events.size(); --i >= 0;)
        {
            if (events[(size_t) i] == event)
            {
                // The last event fills the gap. Going backwards makes this sound: with events 0, 1
                // and 2 and a match at 1, event 2 moves to 1 and is not visited again, but it was
                // already compared.
                events[(size_t) i] = events.back();
                events.pop_back();
                sendChangeMessage();
            }
        }
    }
}

void MidiMappingSet::addMidiEvent (juce::CommandID commandId, const MidiEvent& event, int index)
{
    const juce::ScopedWriteLock write (mapLock);

    // With id 0 and an event that no command holds, both sides are 0, so this returns as well and
    // nothing is stored.
    if (findCommandUnlocked (event) == commandId)
        return;

    removeMatchingUnlocked (event);

    // Looked up after the removal, which may have shortened this command's own list, so the index
    // is checked against the list as it is now.
    const int found = findEntry (commandId);
    if (found >= 0)
    {
        auto& events = entries[(size_t) found].events;
        if (index >= 0 && index < (int) events.size())
            events[(size_t) index] = event;
        else
            events.push_back (event);
        sendChangeMessage();
        return;
    }

    // Just a new entry needs the command manager's agreement. A command that already has an entry,
    // even an empty one, takes events without this test.
    if (commandManager == nullptr || commandManager->getCommandForID (commandId) == nullptr)
        return;

    entries.push_back ({ commandId, { event } });
    sendChangeMessage();
}

void MidiMappingSet::removeMidiEvent (const MidiEvent& event)
{
    const juce::ScopedWriteLock write (mapLock);
    removeMatchingUnlocked (event);
}

void MidiMappingSet::removeMidiEvent (juce::CommandID commandId, int index)
{
    const juce::ScopedWriteLock write (mapLock);

    const int found = findEntry (commandId);
    if (found < 0)
        return;

    auto& events = entries[(size_t) found].events;
    if (index >= 0 && index < (int) events.size())
    {
        events[(size_t) index] = events.back();
        events.pop_back();
    }
    sendChangeMessage();
}

void MidiMappingSet::clearAllMidiEvents()
{
    const juce::ScopedWriteLock write (mapLock);
    if (entries.empty())
        return;
    // Change messages are delivered later on the message thread, so listeners find the map already
    // cleared although the message is sent first.
    sendChangeMessage();
    entries.clear();
}

void MidiMappingSet::clearAllMidiEvents (juce::CommandID commandId)
{
    const juce::ScopedWriteLock write (mapLock);
    const int found = findEntry (commandId);
    if (found < 0)
        return;
    entries.erase (entries.begin() + found);
    sendChangeMessage();
}

void MidiMappingSet::resetToDefaultMapping (juce::CommandID commandId)
{
    // There are no built-in MIDI mappings, so a command's default is to have no events.
    clearAllMidiEvents (commandId);
}

void MidiMappingSet::resetToDefaultMappings()
{
    const juce::ScopedWriteLock write (mapLock);
    entries.clear();
}

void MidiMappingSet::clearAllMidiEventsForDevice (const juce::String& deviceName)
{
    const juce::ScopedWriteLock write (mapLock);
    bool removed = false;

    for (int e = (int) entries.size(); --e >= 0;)
    {
        auto& events = entries[(size_t) e].events;
        // The remaining events keep their order, unlike in the removals that fill the gap with the
        // last event. Emptied entries stay in the map.
        const auto kept = std::remove_if (events.begin(), events.end(),
                                          [&deviceName] (const MidiEvent& m) { return m.getDeviceName() == deviceName; });
        removed = removed || kept != events.end();
        events.erase (kept, events.end());
    }

    if (removed)
        sendChangeMessage();
}

bool MidiMappingSet::containsMapping (juce::CommandID commandId, const MidiEvent& event) const
{
    const juce::ScopedReadLock read (mapLock);
    const int found = findEntry (commandId);
    if (found < 0)
        return false;
    const auto& events = entries[(size_t) found].events;
    return std::any_of (events.begin(), events.end(), [&event] (const MidiEvent& stored) { return stored == event; });
}

std::vector<MidiEvent> MidiMappingSet::getMidiEventsAssignedToCommand (juce::CommandID commandId) const
{
    const juce::ScopedReadLock read (mapLock);
    const int found = findEntry (commandId);
    // Returns a copy, so the caller can go on using the events after the lock is released and the
    // map has changed.
    return found >= 0 ? entries[(size_t) found].events : std::vector<MidiEvent>();
}

int MidiMappingSet::getNumMidiEvents() const
{
    const juce::ScopedReadLock read (mapLock);
    int count = 0;
    for (const auto& entry : entries)
        count += (int) entry.events.size();
    return count;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> MidiMappingSet::createXml() const
{
    auto root = std::make_unique<juce::XmlElement> ("MIDIMAPPINGS");
    const juce::ScopedReadLock read (mapLock);

    for (const auto& entry : entries)
    {
        for (const auto& event : entry.events)
        {
            auto* mapping = root->createNewChildElement ("MAPPING");
            mapping->setAttribute ("midiCommand", event.getMidiCommandName());
            // Number fields that do not apply to the kind of event are written as -1, so a note
            // has controlId -1 and a controller has note -1.
            mapping->setAttribute ("controlId", event.isController() ? event.getControllerNumber() : -1);
            mapping->setAttribute ("channel", event.getChannel());
            mapping->setAttribute ("note", event.isNoteMessage() ? event.getNoteNumber() : -1);
            // Written as hexadecimal text, so id 26 is stored as "1a". restoreFromXml reads it
            // back with getHexValue32, and the two must change together.
            mapping->setAttribute ("commandId", juce::String::toHexString ((int) entry.commandId));
            mapping->setAttribute ("isVelocitySensitive", event.isVelocitySensitive() ? 1 : 0);
            mapping->setAttribute ("velocity", event.getVelocity());
            mapping->setAttribute ("midiDeviceName", event.getDeviceName());
        }
    }
    return root;
}

bool MidiMappingSet::restoreFromXml (const juce::XmlElement& element)
{
    if (! hasTagIgnoringCase (element, "MIDIMAPPINGS"))
        return false;

    clearAllMidiEvents();

    for (auto* child : element.getChildIterator())
    {
        // A child without a command id reads as 0 and is skipped, which leaves 0 free to mean "no
        // command" in the look-ups.
        const auto commandId = (juce::CommandID) attributeIgnoringCase (*child, "commandId").getHexValue32();
        if (commandId == 0)
            continue;

        const MidiEvent event (intAttribute (*child, "controlId"), intAttribute (*child, "channel"),
                               intAttribute (*child, "note"),
                               MidiEvent::getMidiCommandFromString (attributeIgnoringCase (*child, "midiCommand")),
                               attributeIgnoringCase (*child, "midiDeviceName"), boolAttribute (*child, "isVelocitySensitive"),
                               intAttribute (*child, "velocity"));

        // Going through addMidiEvent keeps the map's rules: if two commands in the file claim a
        // matching event, the later one gets it, and ids unknown to the command manager get no
        // entry. The commands must therefore be registered before a map is restored.
        if (hasTagIgnoringCase (*child, "MAPPING"))
            addMidiEvent (commandId, event, -1);
    }
    return true;
}

//==============================================================================
void MidiMappingSet::updateMidiListening()
{
    fanIn->connectTo (ports->getAvailableInputs());
}

void MidiMappingSet::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != nullptr && source == ports->getChangeSource())
        updateMidiListening();
}

//==============================================================================
unsigned char MidiMappingSet::controllerValueToValueByte (int value) noexcept
{
    // Bytes above 127 only come from malformed messages; they wrap as bytes do.
    return (unsigned char) (int) (((float) value / 127.0f) * 255.0f);
}

unsigned char MidiMappingSet::jogDeltaToValueByte (double deltaMs) noexcept
{
    const auto m = (float) maxScratchDeltaInMilliseconds;
    // Clamping comes first because a larger delta would fall outside 0..255 and not fit the byte.
    const float clamped = juce::jlimit (-m, m, (float) deltaMs);
    // No movement lies in the middle: 0 ms gives 127.5, which rounds to 128 in the default
    // rounding mode. -512 ms gives 0, 256 ms gives 191 and 512 ms gives 255, so one step is about
    // 4 ms.
    return (unsigned char) std::nearbyint ((clamped + m) / (2.0f * m) * 255.0f);
}

int MidiMappingSet::getSlotIndexFor (int channel) const noexcept
{
    for (int i = 0; i < numJogSlots; ++i)
        if (slotChannels[i] == channel)
            return i;
    return -1;
}

MidiMappingSet::JogSlot* MidiMappingSet::getSlotFor (int channel) noexcept
{
    const int index = getSlotIndexFor (channel);
    return index >= 0 ? &slots[index] : nullptr;
}

void MidiMappingSet::handleIncomingMidiMessage (juce::MidiInput* input, const juce::MidiMessage& message)
{
    handleIncomingMidiMessageFrom (input != nullptr ? input->getName() : juce::String(), message);
}

void MidiMappingSet::handleIncomingMidiMessageFrom (const juce::String& inputName, const juce::MidiMessage& message)
{
    const MidiEvent event (message, false, inputName);
    // The map's read lock is held for this look-up alone, so edits on the message thread do not
    // wait for the rest of the handling.
    auto command = findCommandForMidiEvent (event);
    if (command == 0)
        return;

    if (Words::isParameterCommand (command))
    {
        const auto parameter = Words::getDeviceParameterId (command);

        if (parameter == jogParameter)
            return handleJog (command, event, inputName);

        if (parameter == jogTouchParameter)
        {
            if (auto* slot = getSlotFor (Words::getDeviceChannelId (command)))
            {
                const juce::SpinLock::ScopedLockType held (slot->lock);
                // The first turn after a touch measures its interval from the touch and not from
                // an older turn. The touch itself then goes on to be queued like other commands.
                slot->lastMessageTime = event.getTimeStamp();
                // A touch starts a scratch afresh: turns made before it must not jump the deck.
                if (event.isNoteOn())
                    slot->deltaSum.store (0.0);
            }
        }

        // The stored id has no live value, so the message's third byte is scaled into it: 64
        // becomes 128 and 127 becomes 255.
        if (Words::isActionBelongingToValueFamily (command))
            command = Words::setParameterValue (command, controllerValueToValueByte (event.byteAt (2)));
    }

    invokeCommand (command, event, 0);
}

void MidiMappingSet::recordPress (MidiControllerJogHandler* decoder, int jogId, int slotIndex)
{
    // Deck A is bit 1, deck B bit 2 and the focused deck bit 4.
    const unsigned slotBit = 1u << slotIndex;
    bool newForSlot = true;
    {
        const juce::ScopedLock held (movementLock);
        auto found = std::find_if (movements.begin(), movements.end(),
                                   [decoder, jogId] (const Movement& m) { return m.decoder == decoder && m.jogId == jogId; });
        if (found == movements.end())
        {
            movements.push_back ({ decoder, jogId, slotBit });
            decoder->retainListener (this); // once per movement; the stop releases it
        }
        else
        {
            // A movement already recorded for one deck can gain another: bits 1 and 4 give 5, and
            // stopScratching then releases both. No second reference is taken for it, since the
            // stop gives back one per movement.
            newForSlot = (found->slots & slotBit) == 0;
            found->slots |= slotBit;
        }
    }

    // The first press after stillness starts a scratch afresh.
    if (newForSlot)
        slots[slotIndex].deltaSum.store (0.0);
}

void MidiMappingSet::handleJog (juce::CommandID command, const MidiEvent& event, const juce::String& inputName)
{
    auto* registry = MidiControllersMappings::getInstance();
    const int slotIndex = getSlotIndexFor (Words::getDeviceChannelId (command));
    if (registry == nullptr || slotIndex < 0)
        return;

    auto* decoder = registry->getJogHandlerFor (inputName);
    const bool carriesJog = event.isController() || event.isNoteMessage();
    // Messages that are neither controllers nor notes count as number 0 and value 0.
    const int rawNumber = carriesJog ? event.byteAt (1) : 0;
    const int rawValue = carriesJog ? event.byteAt (2) : 0;
    const int jogId = decoder->getJogIdFor (rawNumber);
    const int layout = decoder->getLayout();

    bool press = false;
    {
        // Noting the movement, deciding on a press and recording it form one step under the
        // decoder's lock. The press command is queued further down, after the lock is released.
        const RealTimeCriticalSection::ScopedLockType held (decoder->getLock());
        decoder->jogMoved (jogId);
        if (decoder->isAutoScratch() && decoder->shouldStartScratching (jogId))
        {
            press = true;
            recordPress (decoder, jogId, slotIndex);
        }
    }

    auto& slot = slots[slotIndex];
    bool send = false;
    double delta = 0.0;
    {
        const juce::SpinLock::ScopedLockType held (slot.lock);
        // The interval, in seconds, runs from this deck's previous jog or touch message. Reading
        // the old time and storing the new one under the slot's lock keeps two MIDI threads from
        // measuring the same gap twice.
        const double dt = event.getTimeStamp() - slot.lastMessageTime;
        slot.lastMessageTime = event.getTimeStamp();
        const double ticks = decoder->internalGetTickIncrementFor (rawValue, dt);

        if (sendsJogCommands (layout))
        {
            // Ticks left by decoders that do not send are used up here: 3 waiting and 2 new are
            // converted as 5, and the accumulator returns to 0 so they are not counted again. The
            // sum gets the whole delta, whereas the command's byte is clamped to 512 ms.
            delta = decoder->getDeltaInMs (slot.accumulator + ticks);
            slot.accumulator = 0.0;
            slot.deltaSum.fetch_add (delta);
            send = true;
        }
        else if (movesThroughSumOnly (layout))
        {
            slot.deltaSum.fetch_add (decoder->getDeltaInMs (ticks));
        }
        else
        {
            slot.accumulator += ticks; // joins the next jog message of a sending decoder
        }
    }

    // Both commands are issued with no decoder or slot lock held. The press goes into the queue,
    // which timerCallback empties before the parked jogs, so a target gets the scratch start ahead
    // of the turn.
    if (press)
        invokeCommand (scratchCommands[slotIndex], fakeNoteOnMidiEvent(), 0);
    if (send)
        invokeCommand (Words::setParameterValue (command, jogDeltaToValueByte (delta)), event, 0);
}

void MidiMappingSet::invokeCommand (juce::CommandID commandId, const MidiEvent& event, int ms)
{
    const auto info = makeInvocation (commandId, event.isNoteOn(), ms);
    const RealTimeCriticalSection::ScopedLockType held (realTimeLock);

    if (Words::isParameterCommand (commandId) && Words::getDeviceParameterId (commandId) == jogParameter)
    {
        if (auto* slot = getSlotFor (Words::getDeviceChannelId (commandId)))
        {
            // A newer turn overwrites one still waiting, so ten turns between two timer ticks lead
            // to one command with the last value. Their full movement is still in deltaSum.
            slot->pendingValue = Words::getParameterValue (commandId);
            slot->pending = true;
        }
        // A jog word never enters the queue. One whose channel has no slot is dropped here.
        return;
    }

    queue.push_back (info);
}

bool MidiMappingSet::invokeOnTarget (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    if (commandManager == nullptr)
        return false;

    // Targets list parameter words with a value byte of 0, and the framework finds a
    // target by exact id: look up the cleared word, then give the target the full one.
    const auto lookupId = Words::isParameterCommand (info.commandID) ? Words::setParameterValue (info.commandID, 0)
                                                                    : info.commandID;
    juce::ApplicationCommandInfo commandInfo (lookupId);
    // Also fills commandInfo with the command's flags as its target reports them, which are needed
    // below.
    auto* target = commandManager->getTargetForCommand (lookupId, commandInfo);
    // The command is dropped if nothing handles it at this moment; it is not queued again.
    if (target == nullptr)
        return false;

    auto full = info;
    // This replaces the flags set by makeInvocation, so the MIDI bit has to be added again for
    // getInvocationMethod to recognise the invocation.
    full.commandFlags = commandInfo.flags | invokedFromMidiFlag;
    // The false asks for a synchronous call, so commands run one after another in queue order.
    return target->invoke (full, false);
}

void MidiMappingSet::timerCallback()
{
    unsigned char jogValues[numJogSlots];
    bool jogPending[numJogSlots];
    {
        const RealTimeCriticalSection::ScopedLockType held (realTimeLock);
        // A swap keeps the lock short however many commands wait. The MIDI threads get back the
        // vector emptied on the previous tick, with its capacity intact.
        std::swap (queue, dispatching);
        for (int i = 0; i < numJogSlots; ++i)
        {
            jogValues[i] = slots[i].pendingValue;
            jogPending[i] = slots[i].pending;
            // Cleared in the same locked step that copies the value, so a turn arriving afterwards
            // sets it again and goes out on the next tick.
            slots[i].pending = false;
        }
    }

    // Invoked outside the lock, so no MIDI thread waits on a command.
    for (const auto& info : dispatching)
        invokeOnTarget (info);
    // Must be empty before the next swap, or commands already invoked would return to the queue
    // and run again.
    dispatching.clear();

    for (int i = 0; i < numJogSlots; ++i)
        if (jogPending[i])
            invokeOnTarget (makeInvocation (Words::makeParameterCommand (15, slotChannels[i], jogParameter, jogValues[i]), false, 0));
}

void MidiMappingSet::stopScratching (MidiControllerJogHandler* decoder, int jogId)
{
    unsigned pressedSlots = 0;
    {
        const juce::ScopedLock held (movementLock);
        auto found = std::find_if (movements.begin(), movements.end(),
                                   [decoder, jogId] (const Movement& m) { return m.decoder == decoder && m.jogId == jogId; });
        if (found == movements.end())
            return; // another listener's movement
        pressedSlots = found->slots;
        // Taking the record out under the lock means a movement is released once. The next press
        // of this jog then counts as a new movement, with a new reference and a fresh sum.
        movements.erase (found);
    }

    // Called after the movement lock is released, because a decoder's lock may not be taken while
    // that one is held.
    decoder->releaseListener (this);

    // The release goes where the presses went, whatever deck the decoder names.
    for (int i = 0; i < numJogSlots; ++i)
        if ((pressedSlots & (1u << i)) != 0)
            invokeCommand (scratchCommands[i], fakeNoteOffMidiEvent(), 0);
}

double MidiMappingSet::takeJogDelta (int channel) noexcept
{
    auto* slot = getSlotFor (channel);
    // Reading and zeroing in one atomic step means a delta added by a MIDI thread at the same time
    // lands in this result or the next one and is not lost.
    return slot != nullptr ? slot->deltaSum.exchange (0.0) : 0.0;
}
} // namespace orva
