#pragma once

#include "orva/midi/orva_MidiControllerJogHandler.h"
#include "orva/midi/orva_MidiEvent.h"
#include "orva/midi/orva_MidiInputPorts.h"
#include "orva/midi/orva_MultiMidiInputCallback.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace orva
{
/** The process-wide map from MIDI events to application commands, and the road of a
    MIDI message to the command it maps to.

    Every command may have any number of events; an event belongs to one command at most.
    The map is read under a read-write lock by the MIDI input threads and changed under
    its write lock on the message thread; each change is announced by a change message.

    MIDI threads only look messages up: value bytes are filled in, jog messages become
    time deltas (summed per deck for the audio thread's scratch, takeJogDelta) and jog
    commands parked one per deck, and everything is queued under the real-time lock. A
    25 ms timer on the message thread invokes the queue, then at most one jog command per
    deck, with invocation method 4 (getInvocationMethod).

    Scratch presses inferred from movement (controllers without a touch sensor) are
    remembered per decoder and jog: the set holds one reference on the decoder per
    movement, and the release goes to every deck slot that got the movement's press. The
    set leaves the decoders it holds when destroyed, so no idle timer reaches it after.

    Locks, in the order they may be taken: a decoder's lock, the set's movement lock, the
    real-time lock. The jog delta sums take no lock.
*/
class MidiMappingSet : public juce::ChangeBroadcaster,
                       public juce::FocusChangeListener,
                       public juce::ChangeListener,
                       public juce::MidiInputCallback,
                       public juce::Timer,
                       public MidiControllerJogHandlerListener
{
public:
    static constexpr int dispatchIntervalMs = 25;
    /** The invocation method of commands invoked from MIDI, beyond the framework's direct
        (0), key press (1), menu (2) and button (3). */
    static constexpr int invokedFromMidi = 4;
    /** The framework's method enumeration has no fifth value (storing 4 in it is undefined
        behaviour), so invocations from MIDI carry the method "direct" and this bit in their
        command flags; getInvocationMethod reads the two back as 4. */
    static constexpr int invokedFromMidiFlag = 1 << 30;

    /** The method of an invocation: 4 for one made by a mapping set, else the framework's. */
    static int getInvocationMethod (const juce::ApplicationCommandTarget::InvocationInfo& info) noexcept
    {
        return (info.commandFlags & invokedFromMidiFlag) != 0 ? invokedFromMidi : (int) info.invocationMethod;
    }
    static constexpr double maxScratchDeltaInMilliseconds = 512.0;

    /** Over the MIDI inputs of the audio device owner (created when needed). */
    explicit MidiMappingSet (juce::ApplicationCommandManager* commandManager);
    /** Over the given inputs. */
    MidiMappingSet (juce::ApplicationCommandManager* commandManager, std::unique_ptr<MidiInputPorts> ports);
    ~MidiMappingSet() override;

    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager; }

    // Edits and look-ups: message thread, except findCommandForMidiEvent (any thread).

    /** Maps the event to the command, taking it from any command that held a matching
        event; index >= 0 replaces the command's event there, else appends. Nothing
        happens when the first command holding a matching event is this one already;
        a command the command manager does not know gets no new entry. */
    void addMidiEvent (juce::CommandID commandId, const MidiEvent& event, int index = -1);
    /** Removes every stored event that matches, from every command. */
    void removeMidiEvent (const MidiEvent& event);
    /** Removes the command's event at the position (the last one takes its place). */
    void removeMidiEvent (juce::CommandID commandId, int index);
    void clearAllMidiEvents();
    void clearAllMidiEvents (juce::CommandID commandId);
    void resetToDefaultMapping (juce::CommandID commandId);
    /** Removes every entry without announcing it. */
    void resetToDefaultMappings();
    /** Removes the events whose device name is exactly this one (empty: the any-device ones). */
    void clearAllMidiEventsForDevice (const juce::String& deviceName);

    /** The command of the first entry holding a matching event; 0 when none. */
    juce::CommandID findCommandForMidiEvent (const MidiEvent& event) const;
    bool containsMapping (juce::CommandID commandId, const MidiEvent& event) const;
    std::vector<MidiEvent> getMidiEventsAssignedToCommand (juce::CommandID commandId) const;
    int getNumMidiEvents() const;

    /** The map as a "MIDIMAPPINGS" element; the caller owns it. */
    std::unique_ptr<juce::XmlElement> createXml() const;
    /** Replaces the map from a "MIDIMAPPINGS" element (any letter case); false, the map
        untouched, for any other element. */
    bool restoreFromXml (const juce::XmlElement& element);

    /** Reconnects the fan-in to every MIDI input. */
    void updateMidiListening();
    MultiMidiInputCallback& getMidiInputCallback() noexcept { return *fanIn; }

    // The message road.

    /** MIDI input thread. */
    void handleIncomingMidiMessage (juce::MidiInput* input, const juce::MidiMessage& message) override;
    /** MIDI input thread: the same, for the input of that name. */
    void handleIncomingMidiMessageFrom (const juce::String& inputName, const juce::MidiMessage& message);

    /** Any thread: queues the invocation, or parks a jog command in its deck's slot. */
    void invokeCommand (juce::CommandID commandId, const MidiEvent& event, int millisecondsSinceKeyPressed);

    /** Message thread, every 25 ms: the queue, oldest first, then the parked jog commands
        of deck A, deck B and the focused deck. */
    void timerCallback() override;

    /** Message thread, from a decoder's idle timer: releases the scratch of the movement. */
    void stopScratching (MidiControllerJogHandler* decoder, int jogId) override;

    /** Audio thread: the jog delta sum (ms) of channel 2, 3 or 0, reset to 0 in the same
        step; other channels give 0. Lock-free. */
    double takeJogDelta (int channel) noexcept;

    void globalFocusChanged (juce::Component*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The value byte of a jog delta: clamped to +/-512 ms and spread over 0..255. */
    static unsigned char jogDeltaToValueByte (double deltaMs) noexcept;
    /** The value byte of a controller value or velocity of 0..127. */
    static unsigned char controllerValueToValueByte (int value) noexcept;

private:
    struct Entry
    {
        juce::CommandID commandId;
        std::vector<MidiEvent> events;
    };

    struct JogSlot
    {
        unsigned char channel = 0;
        juce::SpinLock lock; // serialises the time and the accumulator among MIDI threads
        double lastMessageTime = 0.0;
        double accumulator = 0.0;
        std::atomic<double> deltaSum { 0.0 };
        // Under the real-time lock.
        unsigned char pendingValue = 0;
        bool pending = false;
    };

    /** One movement of a touch-inferring jog: the deck slots its presses went to. */
    struct Movement
    {
        MidiControllerJogHandler* decoder;
        int jogId;
        unsigned slots;
    };

    static constexpr int numJogSlots = 3;

    int findEntry (juce::CommandID commandId) const;
    juce::CommandID findCommandUnlocked (const MidiEvent& event) const;
    void removeMatchingUnlocked (const MidiEvent& event);
    JogSlot* getSlotFor (int channel) noexcept;
    int getSlotIndexFor (int channel) const noexcept;
    void handleJog (juce::CommandID command, const MidiEvent& event, const juce::String& inputName);
    /** Under the decoder's lock: records the press for the slot, holding a reference on
        the decoder for a new movement; a slot new to the movement starts from a zero sum. */
    void recordPress (MidiControllerJogHandler* decoder, int jogId, int slotIndex);
    bool invokeOnTarget (const juce::ApplicationCommandTarget::InvocationInfo& info);

    juce::ApplicationCommandManager* commandManager;

    mutable juce::ReadWriteLock mapLock;
    std::vector<Entry> entries;

    RealTimeCriticalSection realTimeLock;
    std::vector<juce::ApplicationCommandTarget::InvocationInfo> queue;
    std::vector<juce::ApplicationCommandTarget::InvocationInfo> dispatching; // message thread
    JogSlot slots[numJogSlots];

    juce::CriticalSection movementLock;
    std::vector<Movement> movements;

    std::unique_ptr<MidiInputPorts> ports;
    std::unique_ptr<MultiMidiInputCallback> fanIn;

    JUCE_DECLARE_NON_COPYABLE (MidiMappingSet)
};
} // namespace orva
