/*
 * Checks what a controller layout brings with it: a port name, a mapping file name, a jog decoder
 * and mapping rows. The tests share one registry, so a decoder stored by one test is still there
 * in the next; they therefore use device names of their own or set a known state first.
 * Registering a layout can touch two stores: the command set gains or loses rows, and the registry
 * stores a decoder under a device name. The empty name stands for any device, and looking up an
 * unknown name ends at the default decoder.
 */
#include <gtest/gtest.h>

#include "orva/midi/orva_MidiControllerJogHandlers.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "support/midi_CommandFixtures.h"

#include <typeinfo>

namespace
{
using namespace orva;
using Layout = MidiControllersMappings::MidiController;
using Words = ParametersCommandsManager;

// Channel byte 0 makes these focus commands, not tied to one device channel. The cue word, for
// instance, is 0xF7000C00: marker F, action 7, channel 0, parameter 12 (0x0C), value 0.
const juce::CommandID o2Cue = Words::makeParameterCommand (7, 0, 12, 0);
const juce::CommandID o2PlayPause = Words::makeParameterCommand (5, 0, 254, 0);
const juce::CommandID o2Pitch = Words::makeParameterCommand (15, 0, 49, 0);

TEST (ControllerLayouts, NamesAndFileNames)
{
    const std::tuple<int, const char*, const char*> rows[] = {
        { 0, "Vestax PC-CONTROLLER", "VCI100KS" }, { 1, "Vestax PC-CONTROLLER", "VCI100KS" }, { 2, "", "CDJ400A" },
        { 3, "", "CDJ400B" }, { 4, "", "CDJ400" }, { 5, "Vestax PC-CONTROLLER", "VCM100" }, { 6, "", "" }, { 7, "", "" },
        { 8, "", "" }, { 9, "", "TotalControl" }, { 10, "", "DP2" }, { 11, "USB IMIX Port 1", "iMix" },
        { 12, "Vestax PC-CONTROLLER", "" }, { 13, "", "BCD3000" }, { 14, "", "FMDJ9303" }, { 15, "", "O2" },
        { 16, "", "" }, { 17, "", "" }, { -1, "", "" },
    };
    // Port name and file name are independent: layout 12 has a port but no file, layout 10 a file
    // but no port. Numbers such as 17 and -1 must give two empty strings.
    for (auto [layout, port, file] : rows)
    {
        EXPECT_EQ (MidiControllersMappings::getControllerName ((Layout) layout), port) << layout;
        EXPECT_EQ (MidiControllersMappings::getMappingFileNameWithoutExtension ((Layout) layout), file) << layout;
    }
    EXPECT_STREQ (MidiControllersMappings::midiMappingFileExtension, "KeRu");
}

// The decoder each layout registers, under the device's name or, for the layouts that take
// no device, under the empty name.
TEST (ControllerLayouts, EachLayoutRegistersItsDecoder)
{
    miditest::Commands commands ({});
    auto set = miditest::makeSet (commands.manager);
    auto* registry = MidiControllersMappings::getInstance();

    struct Row
    {
        int layout;
        bool underEmptyName;
        int layoutValue; // -1: the default decoder
        int ticks;
        bool autoScratch;
        int jogs;
    };
    // Layout 5 has no row because it stores no decoder, which is checked after the loop. Layout 12
    // reports decoder layout 1, not 12. In the rows with -1 the ticks, autoScratch and jogs are
    // not compared, since the loop continues before reaching them.
    const Row rows[] = {
        { 0, false, 1, 400, false, 1 },  { 1, false, 1, 400, false, 1 },  { 2, false, 2, 128, false, 1 },
        { 3, false, 3, 128, false, 1 },  { 4, false, 4, 128, false, 1 },  { 6, false, 6, 128, false, 1 },
        { 7, false, 7, 128, false, 1 },  { 8, false, 8, 128, false, 1 },  { 9, false, 9, 128, true, 2 },
        { 10, false, 10, 75, false, 1 }, { 11, false, 11, 128, true, 2 }, { 12, true, 1, 400, false, 1 },
        { 13, true, -1, 128, false, 1 }, { 14, true, -1, 128, false, 1 }, { 15, true, -1, 128, false, 1 },
    };

    for (const auto& row : rows)
    {
        // A name per layout keeps a row from passing on a decoder that an earlier row stored in
        // the shared registry.
        const juce::String device = "device " + juce::String (row.layout);
        // Rows 13 to 15 depend on this: an unknown name answers with the default decoder too, so
        // without a planted one a registration that stored nothing would look the same.
        registry->setJogHandler (Layout::VCI100, {}); // something under the empty name to be replaced
        registry->registerMidiController ((Layout) row.layout, set.get(), 1, device, true);

        auto* decoder = registry->getJogHandlerFor (row.underEmptyName ? juce::String() : device);
        if (row.layoutValue < 0)
        {
            // Compares pointers: the default decoder itself must come back, not an equal one.
            EXPECT_EQ (decoder, registry->getDefaultJogHandler()) << row.layout;
            EXPECT_EQ (decoder->getLayout(), 16);
            continue;
        }
        EXPECT_EQ (decoder->getLayout(), row.layoutValue) << row.layout;
        EXPECT_EQ (decoder->getTicksPerTurn(), row.ticks) << row.layout;
        EXPECT_EQ (decoder->isAutoScratch(), row.autoScratch) << row.layout;
        EXPECT_EQ (decoder->getNumJogs(), row.jogs) << row.layout;
        EXPECT_EQ (decoder->getIdleInterval(), 100);
    }

    registry->registerMidiController (Layout::VCI100KSOldFirmware, set.get(), 1, "firmware", true);
    // This pointer is kept while the next line replaces the decoder under the same name. The
    // comparison after it relies on replaced decoders staying alive.
    auto* oldFirmware = registry->getJogHandlerFor ("firmware");
    registry->registerMidiController (Layout::VCI100KSNewFirmware, set.get(), 1, "firmware", true);
    EXPECT_TRUE (oldFirmware->decodesLike (*registry->getJogHandlerFor ("firmware"))) << "layouts 0 and 1 decode alike";
    EXPECT_EQ (typeid (*oldFirmware), typeid (VCI100JogHandler));

    registry->registerMidiController (Layout::VCM100, set.get(), 1, "firmware", true);
    EXPECT_EQ (registry->getJogHandlerFor ("firmware")->getLayout(), 1) << "the VCM-100 leaves the earlier decoder";

    // A null input is looked up like the empty name, so it gets the any-device decoder if there is
    // one.
    EXPECT_EQ (registry->getJogHandlerFor ("nobody named this"), registry->getDefaultJogHandler());
    EXPECT_EQ (registry->getJogHandlerFor ((juce::MidiInput*) nullptr), registry->getJogHandlerFor (juce::String()));
}

TEST (ControllerLayouts, AChannelOfZeroOrLessAddsNothing)
{
    miditest::Commands commands ({});
    auto set = miditest::makeSet (commands.manager);
    auto* registry = MidiControllersMappings::getInstance();

    // Device names not used by another test are essential here, because the check is that the
    // lookup falls through to the default. A name that already had a decoder would return that
    // one.
    for (int layout : { 0, 1, 2, 3, 4, 6, 7, 8, 9, 11 })
        for (int channel : { 0, -3 })
        {
            const juce::String device = "no channel " + juce::String (layout);
            registry->registerMidiController ((Layout) layout, set.get(), channel, device, true);
            EXPECT_EQ (registry->getJogHandlerFor (device), registry->getDefaultJogHandler()) << layout;
        }

    registry->registerMidiController (Layout::DP2, set.get(), 0, "dp2 without channel", true);
    EXPECT_EQ (registry->getJogHandlerFor ("dp2 without channel")->getLayout(), 10) << "the DP2 takes no channel";
}

TEST (ControllerLayouts, O2RowsAndLayoutsWithoutRows)
{
    miditest::Commands commands ({ o2Cue, o2PlayPause, o2Pitch });
    auto set = miditest::makeSet (commands.manager);
    auto* registry = MidiControllersMappings::getInstance();
    // A row bound to device X, there to show that registering with clearing removes it: one row,
    // minus one, plus the three O2 rows gives 3.
    set->addMidiEvent (o2Cue, MidiEvent (5, 1, -1, MidiEvent::continuousController, "X"));

    // The device name X selects which rows are cleared. The new rows do not take it over: they
    // answer to "any input" below and go away when the empty name is cleared.
    registry->registerMidiController (Layout::O2, set.get(), 0, "X", true);
    EXPECT_EQ (set->getNumMidiEvents(), 3) << "X's row went, the three O2 rows came, whatever the channel";

    const auto commandFor = [&] (const juce::MidiMessage& m) {
        return set->findCommandForMidiEvent (MidiEvent (m, false, "any input"));
    };
    EXPECT_EQ (commandFor (juce::MidiMessage::noteOn (16, 0, (juce::uint8) 127)), o2Cue);
    // The row is stored as a note-on, and a stored note-on without velocity sensitivity also
    // matches the release of its note.
    EXPECT_EQ (commandFor (juce::MidiMessage::noteOff (16, 0)), o2Cue) << "press and release";
    EXPECT_EQ (commandFor (juce::MidiMessage::noteOn (16, 1, (juce::uint8) 3)), o2PlayPause);
    EXPECT_EQ (commandFor (juce::MidiMessage::controllerEvent (16, 73, 9)), o2Pitch);
    // The same controller on channel 15 finds no row, and 0 is the answer for no command.
    EXPECT_EQ (commandFor (juce::MidiMessage::controllerEvent (15, 73, 9)), 0);
    EXPECT_EQ (registry->getJogHandlerFor (juce::String()), registry->getDefaultJogHandler());

    // Clearing is off here, so a changed count could come only from rows being added. 40 stands
    // for a number outside the known layouts.
    for (auto layout : { Layout::BCD3000, Layout::FMDJ9303, Layout::NoController, (Layout) 40 })
    {
        registry->registerMidiController (layout, set.get(), 1, "X", false);
        EXPECT_EQ (set->getNumMidiEvents(), 3) << (int) layout;
    }

    registry->registerMidiController (Layout::NoController, set.get(), 1, "", true);
    EXPECT_EQ (set->getNumMidiEvents(), 0) << "clearing the empty name removes the any-device rows";
}

TEST (ControllerLayouts, PortNamesChooseALayout)
{
    miditest::Commands commands ({ o2Cue });
    auto set = miditest::makeSet (commands.manager);
    auto* registry = MidiControllersMappings::getInstance();
    set->addMidiEvent (o2Cue, MidiEvent (5, 1, -1, MidiEvent::continuousController, "Somebody"));

    // Layouts 0, 1, 5 and 12 share this port name. The name alone must lead to the one registered
    // under the empty name, whose decoder reports layout 1.
    registry->registerMidiController ("Vestax PC-CONTROLLER", set.get(), false);
    EXPECT_EQ (set->getNumMidiEvents(), 1) << "without clearing";
    EXPECT_EQ (registry->getJogHandlerFor (juce::String())->getLayout(), 1) << "the reduced VCI-100 layout, under the empty name";

    registry->registerMidiController ("USB IMIX Port 1", set.get(), false);
    EXPECT_EQ (registry->getJogHandlerFor (juce::String())->getLayout(), 11) << "the iMix for any device";

    // Clearing through the port name overload is wider than through a layout: the row of
    // "Somebody" goes although that device was never named in the call. The decoders are not
    // cleared with the rows.
    registry->registerMidiController ("Some Other Port", set.get(), true);
    EXPECT_EQ (set->getNumMidiEvents(), 0) << "clearing first removes every row";
    EXPECT_EQ (registry->getJogHandlerFor (juce::String())->getLayout(), 11) << "another name changes nothing";
}

TEST (ControllerLayouts, AReplacedDecoderStaysUsable)
{
    auto* registry = MidiControllersMappings::getInstance();
    registry->setJogHandler (Layout::DP2, "replaced");
    // Held across both replacements below. Callers keep such raw pointers, so replacing a decoder
    // must not destroy the old object.
    auto* first = registry->getJogHandlerFor ("replaced");
    registry->setJogHandler (Layout::TotalControl, "replaced");
    EXPECT_EQ (registry->getJogHandlerFor ("replaced")->getLayout(), 9);
    registry->setJogHandler (Layout::BCD3000, "replaced");
    EXPECT_EQ (registry->getJogHandlerFor ("replaced"), registry->getDefaultJogHandler())
        << "a layout of the default decoder stores the default in its place";

    // A MIDI thread that got the first decoder before it was replaced still decodes.
    EXPECT_EQ (first->internalGetTickIncrementFor (69, 0.0), 5.0);
    EXPECT_EQ (first->getLayout(), 10);
}
} // namespace
