/*
 * Tests the map from MIDI events to commands: editing it, storing it as XML and dispatching
 * incoming messages through it. Handled messages are queued, and a periodic tick on the message
 * thread invokes their commands, so tests run the message loop before they look at the target. Jog
 * turns take a second path as well: a decoder chosen by device name turns them into milliseconds,
 * which add up per deck until takeJogDelta fetches and clears the sum. A touch, or the start of a
 * new movement, clears that sum too. The last tests do all this from several threads at once.
 */
#include <gtest/gtest.h>

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiControllerJogHandlers.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "support/midi_CommandFixtures.h"
#include "support/mixer_ChangeCounter.h"

#include <atomic>
#include <random>
#include <thread>

namespace
{
using namespace orva;
using miditest::Commands;
using miditest::controller;
using miditest::noteOff;
using miditest::noteOn;
using Words = ParametersCommandsManager;

const juce::CommandID commandA = 0x20051;
const juce::CommandID commandB = 0x20052;
// Left out of allCommands() on purpose: the command manager does not know it, and the map must
// refuse events for it.
const juce::CommandID unknownCommand = 0x20099;
// A parameter command packs its arguments into the bytes of the id: (0, 2, 49, 0) is written to a
// file as f0023100, with 2 as 02 and 49 as 31. The last byte carries the value. The second
// argument is the channel, where 2 and 3 are decks A and B, as in takeJogDelta, and 1 is the
// mixer.
const juce::CommandID crossfader = Words::makeParameterCommand (15, 1, 3, 0);
const juce::CommandID jogA = Words::makeParameterCommand (15, 2, 57, 0);
const juce::CommandID jogB = Words::makeParameterCommand (15, 3, 57, 0);
const juce::CommandID jogFocus = Words::makeParameterCommand (15, 0, 57, 0);
const juce::CommandID touchA = Words::makeParameterCommand (7, 2, 56, 0);
const juce::CommandID touchB = Words::makeParameterCommand (7, 3, 56, 0);
const juce::CommandID touchFocus = Words::makeParameterCommand (7, 0, 56, 0);
const juce::CommandID jogTouchFocusMomentary = Words::makeParameterCommand (7, 0, 12, 0);

std::vector<juce::CommandID> allCommands()
{
    return { commandA, commandB, crossfader, jogA, jogB, jogFocus, touchA, touchB, touchFocus, jogTouchFocusMomentary };
}

MidiEvent cc (int number, int channel = 1, const juce::String& device = {})
{
    // A controller event has no note, so the note number is -1. An empty device name makes the
    // event match a message from whichever input it comes.
    return MidiEvent (number, channel, -1, MidiEvent::continuousController, device);
}

MidiEvent note (int number, int channel = 1, const juce::String& device = {}, bool sensitive = false, int velocity = 0)
{
    // Here the controller number is the unused -1. The velocity matters to matching when the event
    // is sensitive.
    return MidiEvent (-1, channel, number, MidiEvent::noteOn, device, sensitive, velocity);
}

// The aliases further down give each group of tests its own suite name while sharing this setup.
struct SetFixture : public ::testing::Test
{
    // The order of the members counts: the set is built on this manager, and being declared later
    // it is also destroyed first.
    Commands commands { allCommands() };
    std::unique_ptr<MidiMappingSet> set = miditest::makeSet (commands.manager);
    mixertest::ChangeCounter changes;

    SetFixture() { changes.watch (*set); }

    int changeMessages()
    {
        // Change messages are asynchronous, so pending ones are delivered before counting. The
        // result is the total since the fixture was built, which is why the tests compare rising
        // numbers or remember an earlier one.
        mixertest::ChangeCounter::deliver();
        return changes.count (*set);
    }

    /** Runs ticks until the target has seen the count of invocations, then one more. */
    const std::vector<miditest::Invocation>& dispatchUntil (size_t count)
    {
        miditest::runMessageLoopUntil ([&] { return commands.target.invocations.size() >= count; });
        // Waiting two more intervals gives a surplus command time to arrive, so a check of the
        // exact size can fail on too many as well as too few.
        miditest::runMessageLoop (2 * MidiMappingSet::dispatchIntervalMs);
        return commands.target.invocations;
    }
};

//==============================================================================
using MidiMappingSetEdits = SetFixture;

TEST_F (MidiMappingSetEdits, AnEventBelongsToOneCommand)
{
    set->addMidiEvent (commandA, cc (7));
    EXPECT_EQ (changeMessages(), 1);
    set->addMidiEvent (commandA, cc (7));
    EXPECT_EQ (set->getMidiEventsAssignedToCommand (commandA).size(), 1u) << "one copy";
    EXPECT_EQ (changeMessages(), 1) << "no second change message";

    set->addMidiEvent (commandB, cc (7));
    EXPECT_TRUE (set->getMidiEventsAssignedToCommand (commandA).empty()) << "the event moved";
    EXPECT_TRUE (set->containsMapping (commandB, cc (7)));
    // The incoming value 99 and the device "any" differ from the stored event, which fixes
    // neither: matching a controller takes its number and channel here.
    EXPECT_EQ (set->findCommandForMidiEvent (MidiEvent (controller (1, 7, 99), false, "any")), commandB);
    EXPECT_EQ (changeMessages(), 2);

    // A's entry stays, empty, in its place: its next event keeps A first in entry order.
    set->addMidiEvent (commandA, note (5));
    set->addMidiEvent (commandB, note (5, 1, {}, true, 100));
    EXPECT_EQ (set->findCommandForMidiEvent (MidiEvent (noteOn (1, 5, 100), false, {})), commandA)
        << "both match: the earlier entry wins";
    EXPECT_TRUE (set->containsMapping (commandA, note (5))) << "a sensitive press does not take an insensitive one";

    // Adding takes the event from its old owner before the new command is looked up. So B loses
    // controller 7 although the unknown command cannot hold it, and the search returns 0, meaning
    // no command.
    set->addMidiEvent (unknownCommand, cc (7));
    EXPECT_EQ (set->findCommandForMidiEvent (MidiEvent (controller (1, 7, 1), false, {})), 0)
        << "an unknown command gets nothing, yet the event left its old command";

    // A note's release takes the insensitive note away from its command.
    set->addMidiEvent (commandA, note (9));
    // An insensitive note stands for both press and release, so the note-off counts as the same
    // event. That is also why the last check finds note(9) under B, where a note-off was stored.
    set->addMidiEvent (commandB, MidiEvent (-1, 1, 9, MidiEvent::noteOff));
    EXPECT_FALSE (set->containsMapping (commandA, note (9)));
    EXPECT_TRUE (set->containsMapping (commandB, note (9)));
}

TEST_F (MidiMappingSetEdits, AnyDeviceEventTakesTheNamedOnesExceptWhereItAlreadyIs)
{
    set->addMidiEvent (commandA, cc (7, 1, "X"));
    set->addMidiEvent (commandB, cc (7, 1, "Y"));
    // The search meets A's "X" first, which belongs to another command, so the matching events are
    // taken away everywhere: A is left empty and B's "Y" gives way to the new event.
    set->addMidiEvent (commandB, cc (7, 1));
    EXPECT_TRUE (set->getMidiEventsAssignedToCommand (commandA).empty());
    ASSERT_EQ (set->getMidiEventsAssignedToCommand (commandB).size(), 1u);
    EXPECT_EQ (set->getMidiEventsAssignedToCommand (commandB)[0].getDeviceName(), "");

    // The same setup, but now A asks. The search stops at A's own "X" and treats the event as
    // already assigned, so "X" and "Y" both stay. B then holds two events: controller 7 from
    // before and "Y".
    set->addMidiEvent (commandA, cc (8, 1, "X"));
    set->addMidiEvent (commandB, cc (8, 1, "Y"));
    const int before = changeMessages();
    set->addMidiEvent (commandA, cc (8, 1)); // the first entry holding a match is A's: nothing at all
    EXPECT_EQ (set->getMidiEventsAssignedToCommand (commandA).size(), 1u);
    EXPECT_EQ (set->getMidiEventsAssignedToCommand (commandB).size(), 2u);
    EXPECT_EQ (changeMessages(), before);
}

TEST_F (MidiMappingSetEdits, PositionsReplaceAndRemovalsMoveTheLast)
{
    for (int i = 0; i < 5; ++i)
        set->addMidiEvent (commandA, cc (20 + i));

    // The numbers were 20, 21, 22, 23, 24 and become 20, 21, 40, 23, 24.
    set->addMidiEvent (commandA, cc (40), 2);
    auto events = set->getMidiEventsAssignedToCommand (commandA);
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events[2].getControllerNumber(), 40) << "index 2 replaces the third";

    set->addMidiEvent (commandA, cc (41), 9);
    EXPECT_EQ (set->getMidiEventsAssignedToCommand (commandA).size(), 6u) << "an index out of range appends";

    // 41 was appended last, so it fills the gap at index 1 and gives 20, 41, 40, 23, 24. Indices
    // held across a removal may therefore point to another event.
    set->removeMidiEvent (commandA, 1);
    events = set->getMidiEventsAssignedToCommand (commandA);
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events[1].getControllerNumber(), 41) << "the last event took the removed one's place";

    // Delivers the message for the edits above. Nothing was delivered between them, so they merged
    // into one, and the totals checked below go on from 1.
    changeMessages();
    set->removeMidiEvent (commandA, 17);
    EXPECT_EQ (set->getNumMidiEvents(), 5);
    EXPECT_EQ (changeMessages(), 2) << "an out-of-range removal still announces a change";

    set->clearAllMidiEvents (commandA);
    EXPECT_EQ (set->getNumMidiEvents(), 0);
    EXPECT_EQ (changeMessages(), 3);
    set->clearAllMidiEvents();
    set->clearAllMidiEvents (commandB);
    EXPECT_EQ (changeMessages(), 3) << "clearing what is not there announces nothing";
}

TEST_F (MidiMappingSetEdits, ClearingADeviceRemovesExactlyItsEvents)
{
    set->addMidiEvent (commandA, cc (1, 1, "X"));
    set->addMidiEvent (commandA, cc (2, 1));
    set->addMidiEvent (commandA, cc (3, 1, "x"));
    set->addMidiEvent (commandB, cc (4, 1));
    set->addMidiEvent (commandB, cc (5, 1, "Y"));

    // The empty name is compared like any other: it removes the two events stored without a
    // device, and does not mean every device.
    set->clearAllMidiEventsForDevice ("");
    auto a = set->getMidiEventsAssignedToCommand (commandA);
    ASSERT_EQ (a.size(), 2u);
    EXPECT_EQ (a[0].getDeviceName(), "X") << "the order of what stays is kept";
    EXPECT_EQ (a[1].getDeviceName(), "x");
    EXPECT_EQ (set->getMidiEventsAssignedToCommand (commandB).size(), 1u);

    set->clearAllMidiEventsForDevice ("X");
    a = set->getMidiEventsAssignedToCommand (commandA);
    ASSERT_EQ (a.size(), 1u);
    EXPECT_EQ (a[0].getDeviceName(), "x") << "the comparison is case-sensitive";

    const int before = changeMessages();
    set->clearAllMidiEventsForDevice ("nobody");
    EXPECT_EQ (changeMessages(), before);
}

//==============================================================================
using MidiMappingFile = SetFixture;

juce::File temporaryFolder()
{
    // Picks a name that does not exist yet, so runs do not share a folder. The caller deletes it
    // at the end.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("keru", "");
    folder.createDirectory();
    return folder;
}

TEST_F (MidiMappingFile, TheExampleRoundTripsThroughAKeRuFile)
{
    const auto cueReset = Words::makeParameterCommand (0, 2, 49, 0);
    // Has to precede addMidiEvent, because the map refuses a command the manager does not know.
    commands.add (cueReset);
    set->addMidiEvent (cueReset, note (12, 1, "X", true, 127));
    set->addMidiEvent (commandA, cc (16, 3));

    const auto xml = set->createXml();
    // The mappings are written in entry order, so the note of cueReset comes first and the
    // controller of commandA second.
    ASSERT_EQ (xml->getNumChildElements(), 2);
    const auto* mapping = xml->getChildElement (0);
    EXPECT_EQ (mapping->getTagName(), "MAPPING");
    // The attribute order is part of what is checked. A note has controlId -1, and the command id
    // is hexadecimal without a prefix.
    const std::pair<const char*, const char*> expected[] = {
        { "midiCommand", "NOTE ON" }, { "controlId", "-1" }, { "channel", "1" },          { "note", "12" },
        { "commandId", "f0023100" },  { "isVelocitySensitive", "1" }, { "velocity", "127" }, { "midiDeviceName", "X" },
    };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (mapping->getAttributeName (i), expected[i].first) << "written in order";
        EXPECT_EQ (mapping->getAttributeValue (i), expected[i].second) << expected[i].first;
    }
    const auto* controllerMapping = xml->getChildElement (1);
    EXPECT_EQ (controllerMapping->getStringAttribute ("controlId"), "16");
    EXPECT_EQ (controllerMapping->getStringAttribute ("note"), "-1");
    EXPECT_EQ (controllerMapping->getStringAttribute ("velocity"), "0");

    const auto folder = temporaryFolder();
    // One registry serves all the tests. Those below that set a jog handler use a device name of
    // their own, so their decoders do not get mixed up.
    auto* registry = MidiControllersMappings::getInstance();
    // The folder is passed with its trailing slash and the name without an extension; the writer
    // adds .KeRu.
    ASSERT_TRUE (registry->writeDownCurrentMapping (set.get(), folder.getFullPathName() + "/", "mine"));
    const auto file = folder.getChildFile ("mine.KeRu");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    auto other = miditest::makeSet (commands.manager);
    // Gives the second set something to lose: loading has to replace the map, not merge into it.
    other->addMidiEvent (commandB, cc (99));
    ASSERT_TRUE (registry->loadMappingFromXml (other.get(), file.getFullPathName()));
    EXPECT_TRUE (other->getMidiEventsAssignedToCommand (commandB).empty()) << "reading replaces";

    const auto events = other->getMidiEventsAssignedToCommand (cueReset);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].getMidiMessage().getRawDataSize(), 3);
    // 0x90 is a note-on for channel 1, followed by the note 12 and the velocity 127 from the
    // attributes.
    EXPECT_EQ (std::vector<int> (events[0].getMidiMessage().getRawData(), events[0].getMidiMessage().getRawData() + 3),
               (std::vector<int> { 0x90, 12, 127 }));
    EXPECT_TRUE (events[0].isVelocitySensitive());
    EXPECT_EQ (events[0].getDeviceName(), "X");
    const auto controllerEvents = other->getMidiEventsAssignedToCommand (commandA);
    ASSERT_EQ (controllerEvents.size(), 1u);
    // A controller status is 0xB0 plus the channel minus one, so channel 3 gives 0xB2.
    EXPECT_EQ (controllerEvents[0].getStatus(), 0xB2);
    EXPECT_EQ (controllerEvents[0].byteAt (2), 0) << "a controller reads back with its value byte 0";
    folder.deleteRecursively();
}

TEST_F (MidiMappingFile, ReadingFollowsTheFrameworkConventions)
{
    commands.add (Words::makeParameterCommand (0, 2, 49, 0));
    const auto read = [&] (const char* text) {
        const auto element = juce::parseXML (text);
        // Text that does not parse gives a null element and counts as not read, so the tests below
        // cannot pass on a typing error in the XML.
        return element != nullptr && set->restoreFromXml (*element);
    };

    ASSERT_TRUE (read ("<midimappings><mapping midiCommand='CONTINUOUS CONTROLLER' controlId='7' channel='2' "
                       "commandId='0x20051' ISVELOCITYSENSITIVE='yes'/></midimappings>"));
    auto events = set->getMidiEventsAssignedToCommand (0x20051);
    ASSERT_EQ (events.size(), 1u) << "tags and attributes in any letter case, 0x20051 read past its x";
    EXPECT_EQ (events[0].getStatus(), 0xB1);
    EXPECT_TRUE (events[0].isVelocitySensitive());

    // The root lacks its final S. The name is checked before the map is cleared, so the event read
    // above is still there.
    EXPECT_FALSE (read ("<MIDIMAPPING><MAPPING midiCommand='NOTE ON' note='1' channel='1' commandId='20052'/></MIDIMAPPING>"));
    EXPECT_EQ (set->getMidiEventsAssignedToCommand (0x20051).size(), 1u) << "another root leaves the map as it was";

    // Of the five rows two are stored. The first has no channel and is kept with a status that
    // matches no channel message; the aftertouch row names note 3, yet answers to key 100. The
    // other three are skipped without failing the whole read.
    ASSERT_TRUE (read ("<MIDIMAPPINGS>"
                       "<MAPPING midiCommand='NOTE ON' note='3' commandId='20051'/>"
                       "<MAPPING midiCommand='AFTERTOUCH' note='3' channel='4' commandId='20052'/>"
                       "<MAPPING midiCommand='NOTE ON' note='3' channel='1' commandId=''/>"
                       "<OTHER midiCommand='NOTE ON' note='4' channel='1' commandId='20051'/>"
                       "<MAPPING midiCommand='NOTE ON' note='5' channel='1' commandId='20099'/>"
                       "</MIDIMAPPINGS>"));
    events = set->getMidiEventsAssignedToCommand (0x20051);
    ASSERT_EQ (events.size(), 1u) << "no id, another tag and an unknown command add nothing";
    EXPECT_EQ (events[0].getStatus(), 0xFF) << "no channel gives the status 255";
    EXPECT_EQ (set->findCommandForMidiEvent (MidiEvent (noteOn (1, 3, 9), false, {})), 0) << "it matches no channel message";
    EXPECT_EQ (set->findCommandForMidiEvent (MidiEvent (juce::MidiMessage::aftertouchChange (4, 100, 9), false, {})), commandB)
        << "aftertouch of any key";

    ASSERT_TRUE (read ("<MIDIMAPPINGS/>"));
    EXPECT_EQ (set->getNumMidiEvents(), 0) << "an empty element empties the map";
}

TEST_F (MidiMappingFile, FilesThatAreNotMappingsLeaveTheMapAlone)
{
    set->addMidiEvent (commandA, cc (1));
    auto* registry = MidiControllersMappings::getInstance();
    const auto folder = temporaryFolder();

    const auto notXml = folder.getChildFile ("broken.KeRu");
    // Three ways to fail follow: text that is not XML, a file that is missing, and valid XML with
    // a foreign root. Each must return false with the one event still in place.
    notXml.replaceWithText ("this is <not xml");
    EXPECT_FALSE (registry->loadMappingFromXml (set.get(), notXml.getFullPathName()));
    EXPECT_FALSE (registry->loadMappingFromXml (set.get(), folder.getChildFile ("missing.KeRu").getFullPathName()));
    const auto otherRoot = folder.getChildFile ("other.KeRu");
    otherRoot.replaceWithText ("<?xml version=\"1.0\"?><KEYMAPPINGS/>");
    EXPECT_FALSE (registry->loadMappingFromXml (set.get(), otherRoot.getFullPathName()));
    EXPECT_EQ (set->getNumMidiEvents(), 1);
    folder.deleteRecursively();
}

// Outside input: mapping files with any attribute values. Out-of-range numbers get the
// byte arithmetic of the format and never crash.
TEST_F (MidiMappingFile, FuzzedAttributesAreReadSafely)
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random (99);
    const char* kinds[] = { "NOTE ON", "NOTE OFF", "AFTERTOUCH", "CONTINUOUS CONTROLLER", "PATCH CHANGE",
                            "CHANNEL PRESSURE", "PITCH BEND", "SYSTEM", "bogus", "" };
    const auto randomNumber = [&] {
        // Mixes four shapes of text: numbers from the whole int range, numbers from -20 to 279
        // around the byte limits, hexadecimal digits behind an x, and a lone dash.
        switch (random() % 4)
        {
            case 0: return juce::String ((int) random());
            case 1: return juce::String ((int) (random() % 300) - 20);
            case 2: return juce::String ("x") + juce::String::toHexString ((int) random());
            default: return juce::String ("-");
        }
    };

    for (int round = 0; round < 200; ++round)
    {
        juce::XmlElement root ("MIDIMAPPINGS");
        for (int i = 0; i < 20; ++i)
        {
            auto* m = root.createNewChildElement ("MAPPING");
            m->setAttribute ("midiCommand", kinds[random() % std::size (kinds)]);
            m->setAttribute ("controlId", randomNumber());
            m->setAttribute ("channel", randomNumber());
            m->setAttribute ("note", randomNumber());
            // About half of the rows get a command the manager knows. With random ids alone,
            // nearly all rows would be skipped and the loop below would have no events to look at.
            m->setAttribute ("commandId", random() % 2 == 0 ? juce::String ("20051") : randomNumber());
            m->setAttribute ("velocity", randomNumber());
            m->setAttribute ("midiDeviceName", randomNumber());
        }
        // Odd attribute values do not make a read fail; the root name alone is right here, and
        // that is enough.
        ASSERT_TRUE (set->restoreFromXml (root));
        for (const auto& event : set->getMidiEventsAssignedToCommand (commandA))
        {
            (void) event.toString();
            // Writing has to cope with what reading let in, so each stored event is followed by a
            // full write.
            const auto written = set->createXml();
            ASSERT_NE (written, nullptr);
        }
    }
}

//==============================================================================
using MidiDispatch = SetFixture;

TEST (MidiDispatchValueBytes, ControllerValuesAndJogDeltas)
{
    // The 7-bit value is doubled to fill a byte: 63 gives 126 and 64 gives 128. 127 would stop at
    // 254, so it gives 255 and a fully turned control reaches the end of its range.
    const std::pair<int, int> controllerRows[] = { { 0, 0 }, { 1, 2 }, { 63, 126 }, { 64, 128 }, { 100, 200 }, { 127, 255 } };
    for (auto [value, byte] : controllerRows)
        EXPECT_EQ (MidiMappingSet::controllerValueToValueByte (value), byte) << value;

    // The rows fit (delta + 512) / 1024 * 255, rounded, with the delta held between -512 and 512.
    // For 256 that is 768 / 1024 * 255 = 191.25, so 191; standstill gives 127.5 and rounds up to
    // 128, and -9000 ends at 0.
    const std::pair<double, int> jogRows[] = { { 0.0, 128 },   { 1.0, 128 },   { -1.0, 127 },  { -256.0, 64 },
                                               { 256.0, 191 }, { -512.0, 0 },  { -9000.0, 0 }, { 512.0, 255 },
                                               { 700.0, 255 } };
    for (auto [delta, byte] : jogRows)
        EXPECT_EQ (MidiMappingSet::jogDeltaToValueByte (delta), byte) << delta;
}

TEST_F (MidiDispatch, ControllerValuesReachTheTargetAsValueBytes)
{
    set->addMidiEvent (crossfader, cc (10));
    set->addMidiEvent (commandA, note (60));

    for (int value : { 0, 1, 63, 64, 100, 127 })
        set->handleIncomingMidiMessage (nullptr, controller (1, 10, value));
    set->handleIncomingMidiMessage (nullptr, noteOn (1, 60, 90));
    set->handleIncomingMidiMessage (nullptr, noteOff (1, 60));
    set->handleIncomingMidiMessage (nullptr, controller (1, 11, 5)); // unmapped: dropped
    set->handleIncomingMidiMessage (nullptr, juce::MidiMessage::midiClock());

    // Six controller values and two note messages make eight commands. The unmapped controller and
    // the clock message must add none, which the exact size below would reveal.
    const auto& seen = dispatchUntil (8);
    ASSERT_EQ (seen.size(), 8u);
    const int bytes[] = { 0, 2, 126, 128, 200, 255 };
    for (int i = 0; i < 6; ++i)
    {
        // The value travels inside the command id, in its last byte, so comparing ids checks the
        // command and its value together.
        EXPECT_EQ (seen[(size_t) i].commandId, Words::setParameterValue (crossfader, (unsigned char) bytes[i]));
        EXPECT_EQ (seen[(size_t) i].method, MidiMappingSet::invokedFromMidi);
        EXPECT_FALSE (seen[(size_t) i].keyDown) << "a controller is never a key-down";
    }
    EXPECT_EQ (seen[6].commandId, commandA);
    EXPECT_TRUE (seen[6].keyDown) << "a note-on is a key-down";
    EXPECT_FALSE (seen[7].keyDown);
}

// A panel registered under its channel decodes the value the word carries.
TEST_F (MidiDispatch, AControllerMovesAPanelParameterToItsNormalisedValue)
{
    // Starts outside the range 0 to 1, so a command that never arrives cannot pass for a value.
    float position = -1.0f;
    commands.target.onPerform = [&] (const juce::ApplicationCommandTarget::InvocationInfo& info) {
        // The incoming id differs from crossfader in its value byte, so a plain comparison would
        // fail; this one leaves the value out.
        if (Words::areTheSameParameterCommand (info.commandID, crossfader))
            position = Words::getNormalizedParameterValue (info.commandID);
    };
    set->addMidiEvent (crossfader, cc (10));
    set->handleIncomingMidiMessage (nullptr, controller (1, 10, 100));
    dispatchUntil (1);
    // The controller value 100 becomes the byte 200, which is then divided by 255, not by 127.
    EXPECT_FLOAT_EQ (position, 200.0f / 255.0f);
}

TEST_F (MidiDispatch, JogMessagesOfATickBecomeOneCommandPerDeckAfterTheQueue)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::VCI100KSOldFirmware, "VCI");
    const auto* decoder = registry->getJogHandlerFor ("VCI");
    set->addMidiEvent (jogA, cc (16, 1, "VCI"));
    set->addMidiEvent (jogB, cc (17, 1, "VCI"));
    set->addMidiEvent (jogFocus, cc (18, 1, "VCI"));
    set->addMidiEvent (touchA, note (48, 1, "VCI"));

    // One tick's worth, sent on the message thread between two ticks.
    for (int i = 1; i <= 10; ++i)
    {
        // 64 is standstill for this decoder. Deck A turns by 1 to 10, deck B by -1 to -10, and the
        // focus jog stays still. The sums differ from the last values: deck B ends at -10 but has
        // added up -55.
        set->handleIncomingMidiMessageFrom ("VCI", controller (1, 16, 64 + i));
        set->handleIncomingMidiMessageFrom ("VCI", controller (1, 17, 64 - i));
        set->handleIncomingMidiMessageFrom ("VCI", controller (1, 18, 64));
    }
    // Touching deck A clears its sum of 55 steps; deck B and the queued messages are left alone.
    set->handleIncomingMidiMessageFrom ("VCI", noteOn (1, 48, 127));

    // Thirty jog messages shrink to three commands, one per jog, and the touch makes four.
    const auto& seen = dispatchUntil (4);
    ASSERT_EQ (seen.size(), 4u);
    EXPECT_EQ (seen[0].commandId, touchA) << "the queue comes first";
    EXPECT_EQ (seen[1].commandId, Words::setParameterValue (jogA, MidiMappingSet::jogDeltaToValueByte (decoder->getDeltaInMs (10))))
        << "one jog command for deck A, with the last value";
    EXPECT_EQ (seen[2].commandId, Words::setParameterValue (jogB, MidiMappingSet::jogDeltaToValueByte (decoder->getDeltaInMs (-10))));
    EXPECT_EQ (seen[3].commandId, Words::setParameterValue (jogFocus, 128));
    for (const auto& invocation : seen)
        EXPECT_EQ (invocation.method, MidiMappingSet::invokedFromMidi);

    // The touch reset deck A's sum, so only turns after it count.
    EXPECT_EQ (set->takeJogDelta (2), 0.0);
    // 66 and 61 are +2 and -3, so the sum is one step back. Taking it clears it, and the second
    // take gives 0.
    set->handleIncomingMidiMessageFrom ("VCI", controller (1, 16, 66));
    set->handleIncomingMidiMessageFrom ("VCI", controller (1, 16, 61));
    EXPECT_NEAR (set->takeJogDelta (2), decoder->getDeltaInMs (2 - 3), 1e-9);
    EXPECT_EQ (set->takeJogDelta (2), 0.0) << "taken and reset in one step";
    EXPECT_NEAR (set->takeJogDelta (3), -decoder->getDeltaInMs (55), 1e-9) << "deck B kept its ten turns";
    // Channel 1 has no jog sum, so the call returns 0 instead of reading out of range.
    EXPECT_EQ (set->takeJogDelta (1), 0.0) << "no slot for the mixer";

    // The jog command does not depend on the sum: the deltas were taken above, yet the two turns
    // still produce their command. This also empties seen, which refers to the same vector.
    commands.target.invocations.clear();
    miditest::runMessageLoop (3 * MidiMappingSet::dispatchIntervalMs);
    EXPECT_EQ (commands.target.invocations.size(), 1u) << "then only the one jog command of the last two turns";
}

TEST_F (MidiDispatch, AJogTouchStartsTheTimeOfTheNextTurn)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::CDJ400DeckB, "CDJ");
    set->addMidiEvent (touchB, note (54, 1, "CDJ"));
    set->addMidiEvent (jogB, cc (16, 1, "CDJ"));

    // The messages carry explicit times built on this one, so the result does not depend on how
    // fast the test runs.
    const double t = miditest::midiNow();
    set->handleIncomingMidiMessageFrom ("CDJ", noteOn (1, 54, 127, t));
    // This decoder multiplies a speed by the time that has passed. The touch supplies the starting
    // time; 127 then moves 13.125 ms within 10 ms, that is 1.3125 times as fast as the clock.
    set->handleIncomingMidiMessageFrom ("CDJ", controller (1, 16, 127, t + 0.010));
    EXPECT_NEAR (set->takeJogDelta (3), 13.125, 0.01) << "127 held for the 10 ms since the touch";
    // Almost half a second has passed, yet at standstill the speed is zero and so is the product.
    set->handleIncomingMidiMessageFrom ("CDJ", controller (1, 16, 64, t + 0.5));
    EXPECT_EQ (set->takeJogDelta (3), 0.0) << "64 is standstill";
}

TEST_F (MidiDispatch, ATickWithNothingPendingInvokesNothing)
{
    set->addMidiEvent (commandA, note (1));
    miditest::runMessageLoop (4 * MidiMappingSet::dispatchIntervalMs);
    EXPECT_TRUE (commands.target.invocations.empty());
}

//==============================================================================
// The mends of the scratch path.
using ScratchMends = SetFixture;

TEST_F (ScratchMends, SCS1DTurnsMoveTheDeckThroughItsSumAfterATouch)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::SCS1DDeckA, "SCS");
    // The step of this decoder in milliseconds. A message with value 63 counts as one step forward
    // here, while the VCI decoder above reads 63 as one step back.
    const double tick = registry->getJogHandlerFor ("SCS")->getDeltaInMs (1);
    set->addMidiEvent (touchA, note (30, 1, "SCS"));
    set->addMidiEvent (jogA, cc (20, 1, "SCS"));

    // These three turns must be gone after the touch: without the reset the sum would be 13 steps
    // instead of 10.
    for (int i = 0; i < 3; ++i)
        set->handleIncomingMidiMessageFrom ("SCS", controller (1, 20, 63)); // turned before the touch
    set->handleIncomingMidiMessageFrom ("SCS", noteOn (1, 30, 127));
    for (int i = 0; i < 10; ++i)
        set->handleIncomingMidiMessageFrom ("SCS", controller (1, 20, 63));

    EXPECT_NEAR (set->takeJogDelta (2), 10 * tick, 1e-9) << "ten turns of 10.417 ms since the touch";
    EXPECT_NEAR (tick, 10.417, 0.001);

    // The turns reached the deck through the sum alone. A jog command among the invocations would
    // move it a second time.
    const auto& seen = dispatchUntil (1);
    ASSERT_EQ (seen.size(), 1u) << "still no jog command: an untouched jog gives no nudge";
    EXPECT_EQ (seen[0].commandId, touchA);
}

TEST_F (ScratchMends, IMixMovementIsPressedOnceAndReleasedOnTheDeckThatGotThePress)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::IMix, "IMX");
    auto* decoder = registry->getJogHandlerFor ("IMX");
    // The jog sends a note whose velocity tells the direction, 65 forward and 63 back, so both are
    // mapped as sensitive events. No touch is mapped: the touchB commands below are made from the
    // turning itself.
    set->addMidiEvent (jogB, note (83, 1, "IMX", true, 65));
    set->addMidiEvent (jogB, note (83, 1, "IMX", true, 63));

    // An earlier movement whose turns the deck never took must not jump it when the next
    // scratch starts.
    for (int i = 0; i < 3; ++i)
        set->handleIncomingMidiMessageFrom ("IMX", noteOn (1, 83, 65));
    // The set is registered with the decoder while a movement lasts, so a count of 0 means the
    // movement has stopped. The ticks after it deliver its release, which is then cleared away.
    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] { return decoder->getListenerCount (set.get()) == 0; }));
    miditest::runMessageLoop (3 * MidiMappingSet::dispatchIntervalMs);
    commands.target.invocations.clear();

    set->handleIncomingMidiMessageFrom ("IMX", noteOn (1, 83, 63));
    // One step back, not 3 - 1 = 2 forward: the first message of a new movement drops what the
    // deck did not take from the last one.
    EXPECT_EQ (set->takeJogDelta (3), -decoder->getDeltaInMs (1));
    set->handleIncomingMidiMessageFrom ("IMX", noteOn (1, 83, 65));
    for (int i = 0; i < 5; ++i)
    {
        set->handleIncomingMidiMessageFrom ("IMX", noteOn (1, 83, 65));
        miditest::runMessageLoop (10);
    }
    // Several messages must not register the set several times, or a single stop could not give it
    // all back.
    EXPECT_EQ (decoder->getListenerCount (set.get()), 1) << "one reference per movement, however many messages";

    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] {
        // The movement ends without a message of its own; the decoder notices the silence and the
        // release arrives later. Waiting a while after that would let a second release show up.
        const auto& s = commands.target.invocations;
        return ! s.empty() && ! s.back().keyDown;
    }));
    miditest::runMessageLoop (200);

    const auto& seen = commands.target.invocations;
    ASSERT_GE (seen.size(), 2u);
    for (size_t i = 0; i + 1 < seen.size(); ++i)
    {
        EXPECT_EQ (seen[i].commandId, touchB);
        EXPECT_TRUE (seen[i].keyDown) << "a press with every message of the movement";
    }
    EXPECT_EQ (seen.back().commandId, touchB) << "the release goes to deck B, which got the press";
    EXPECT_FALSE (seen.back().keyDown);
    EXPECT_EQ (std::count_if (seen.begin(), seen.end(), [] (const auto& s) { return ! s.keyDown; }), 1) << "one release";
    EXPECT_EQ (decoder->getListenerCount (set.get()), 0) << "the release gave the reference back";
    // The take above emptied the sum, and one message plus five of velocity 65 followed. They
    // belong to the same movement, so none of them cleared it.
    EXPECT_NEAR (set->takeJogDelta (3), 6 * decoder->getDeltaInMs (1), 1e-9);
}

TEST_F (ScratchMends, TotalControlPressesEveryMessageAndReleasesOnce)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::TotalControl, "TC");
    // As with the other jog without a touch sensor, just the turning is mapped, and touchA is
    // derived from it.
    set->addMidiEvent (jogA, cc (25, 1, "TC"));

    int sent = 0;
    for (; sent < 4; ++sent)
    {
        set->handleIncomingMidiMessageFrom ("TC", controller (1, 25, 2));
        miditest::runMessageLoop (30);
    }
    // Waits for the release that follows when the messages stop. The extra time after it would
    // bring a second release to light.
    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] {
        return std::any_of (commands.target.invocations.begin(), commands.target.invocations.end(),
                            [] (const auto& s) { return s.commandId == touchA && ! s.keyDown; });
    }));
    miditest::runMessageLoop (150);

    int presses = 0, releases = 0, jogs = 0;
    for (const auto& s : commands.target.invocations)
    {
        presses += (s.commandId == touchA && s.keyDown) ? 1 : 0;
        releases += (s.commandId == touchA && ! s.keyDown) ? 1 : 0;
        jogs += Words::areTheSameParameterCommand (s.commandId, jogA) ? 1 : 0;
    }
    // The press is sent with each of the four messages, while the release comes once for the whole
    // movement.
    EXPECT_EQ (presses, sent);
    EXPECT_EQ (releases, 1);
    EXPECT_GE (jogs, 1) << "jog commands, one per tick at most";
    // Messages that fall into the same tick share one jog command, so the number depends on timing
    // and can only be bounded.
    EXPECT_LE (jogs, sent);
}

TEST_F (ScratchMends, ADestroyedSetIsNeverToldOfAStop)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::IMix, "IMX2");
    auto* decoder = registry->getJogHandlerFor ("IMX2");

    // A set of its own, so that it can be destroyed while the fixture, its manager and the decoder
    // live on.
    auto doomed = miditest::makeSet (commands.manager);
    doomed->addMidiEvent (jogA, note (82, 1, "IMX2", true, 65));
    doomed->handleIncomingMidiMessageFrom ("IMX2", noteOn (1, 82, 65));
    const void* address = doomed.get();
    EXPECT_EQ (decoder->getListenerCount (doomed.get()), 1);
    // The movement is still running at this point, so the decoder's idle timer is pending and the
    // destructor has to sign the set off.
    doomed.reset(); // before the idle timer fires

    EXPECT_EQ (decoder->getListenerCount ((MidiControllerJogHandlerListener*) address), 0);
    miditest::runMessageLoop (250); // the timer fires; AddressSanitizer would see a call into the freed set
    // The timer must also stop once it has fired, with no listener left to tell.
    EXPECT_FALSE (decoder->isTimerRunning (0));
}

// A layout replaced for an input while a MIDI thread decodes with its decoder: the old
// decoder stays alive (AddressSanitizer would report its use after a free).
TEST_F (ScratchMends, ADecoderReplacedWhileAThreadDecodesStaysAlive)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::TotalControl, "SWAP");
    set->addMidiEvent (jogA, cc (25, 1, "SWAP"));

    // A bounded burst: an endless one, sent faster than a busy message thread dispatches
    // its presses, would make every timer callback's batch longer than the last.
    std::atomic<bool> running { true };
    std::thread midi ([&] {
        for (int i = 0; running && i < 20000; ++i)
            set->handleIncomingMidiMessageFrom ("SWAP", controller (1, 25, 2 + i % 3));
    });

    const MidiControllersMappings::MidiController layouts[] = { MidiControllersMappings::IMix, MidiControllersMappings::TotalControl,
                                                                MidiControllersMappings::CDJ400DeckA, MidiControllersMappings::NoController };
    // Cycles through the four layouts a hundred times while the other thread keeps decoding. The
    // last round is i = 399, which picks NoController, and the final check still finds a decoder
    // for the input.
    for (int i = 0; i < 400; ++i)
    {
        registry->setJogHandler (layouts[i % 4], "SWAP");
        // Runs the message loop in eight of the rounds, so that timers and commands are handled
        // between replacements and not just at the end.
        if (i % 50 == 0)
            miditest::runMessageLoop (5);
    }
    running = false;
    // The thread uses the set and the registry, so it has to end before the fixture is torn down.
    midi.join();
    miditest::runMessageLoop (250); // the old decoders' idle timers fire into a living set
    EXPECT_NE (registry->getJogHandlerFor ("SWAP"), nullptr);
}

//==============================================================================
// Four MIDI threads, the map edited meanwhile and the deck's thread taking jog deltas.
TEST_F (MidiDispatch, ConcurrentMessagesEditsAndTakesKeepExactSums)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (MidiControllersMappings::VCI100, "THREADS");
    const double tick = registry->getJogHandlerFor ("THREADS")->getDeltaInMs (1);
    set->addMidiEvent (jogA, cc (16, 1, "THREADS"));
    set->addMidiEvent (crossfader, cc (10, 1, "THREADS"));

    constexpr int threads = 4, messagesPerThread = 10000;
    std::atomic<int> finished { 0 };
    // Only the deck thread writes this, so the separate read and write in its loop lose nothing.
    // The atomic type makes the value readable here after the join.
    std::atomic<double> taken { 0.0 };
    std::vector<std::thread> senders;
    // t is captured by value because it changes while the threads run; each sender needs its own
    // number.
    for (int t = 0; t < threads; ++t)
        senders.emplace_back ([&, t] {
            for (int i = 0; i < messagesPerThread; ++i)
            {
                set->handleIncomingMidiMessageFrom ("THREADS", controller (1, 16, 65));
                // A sixteenth of the rounds also move the crossfader, shifted by t for each
                // thread: 625 messages per thread. They pass through the queue and not through the
                // jog sum.
                if (i % 16 == t)
                    set->handleIncomingMidiMessageFrom ("THREADS", controller (1, 10, i % 128));
            }
            ++finished;
        });
    std::thread deck ([&] {
        // Stops as soon as the senders are done, so turns may remain in the sum. The take after
        // the joins collects them.
        while (finished < threads)
        {
            taken = taken + set->takeJogDelta (2);
            std::this_thread::yield();
        }
    });

    for (int round = 0; finished < threads; ++round)
    {
        // The edits use controllers 30 to 69 and notes on channel 2. They stay clear of
        // controllers 16 and 10, as an overlap would take the jog or the crossfader from its
        // command and spoil the count.
        set->addMidiEvent (commandA, cc (30 + round % 40, 1));
        set->addMidiEvent (commandB, note (round % 100, 2));
        if (round % 3 == 0)
            set->removeMidiEvent (commandA, 0);
        if (round % 7 == 0)
            (void) set->createXml();
        // Lets ticks happen between the edits, so dispatching, editing and writing XML compete
        // with the senders.
        miditest::runMessageLoop (1);
    }
    for (auto& s : senders)
        s.join();
    deck.join();

    const double total = taken + set->takeJogDelta (2);
    // Adding 40000 fractions of a millisecond gathers rounding errors, so the tolerance grows with
    // the total. The next check rounds to whole steps, where a single lost turn would show as
    // 39999.
    EXPECT_NEAR (total, threads * messagesPerThread * tick, 1e-6 * threads * messagesPerThread * tick);
    EXPECT_EQ (std::llround (total / tick), (long long) threads * messagesPerThread) << "not one tick lost";
    dispatchUntil (1);
    EXPECT_FALSE (commands.target.invocations.empty());
}
} // namespace
