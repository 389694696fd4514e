/*
 * Checks the built-in MIDI controller layouts in two ways. Text tables are parsed into rows of a
 * command word and a MIDI event, expectedRows picks the rows for a layout, and checkRows compares
 * them with the mapping set after a registration. The remaining tests register a layout, feed raw
 * MIDI messages to the set, run the message loop and look at what reached the recording target.
 * The fixture's command list is built from the same tables, and the mappings registry is one
 * instance used by all the tests, so device names must be kept apart between steps.
 */
#include <gtest/gtest.h>

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "support/midi_CommandFixtures.h"

#include <map>
#include <optional>

// The built-in layouts against their tables, written down here as data in the tables'
// own notation, then messages through the set's entry point to the recording target.

namespace
{
using namespace orva;
using Layout = MidiControllersMappings::MidiController;
using Words = ParametersCommandsManager;
using miditest::controller;
using miditest::noteOff;
using miditest::noteOn;

//==============================================================================
// Tables: "note N", "note-off N", "CC N", "=V" a velocity-sensitive row of velocity V;
// targets deck A, deck B, deck D (the deck applied for), focused deck, mixer, beat
// matcher, media rack, or command (a plain command id); "a / b" the deck B row's id, and
// "a / b / c" the ids for deck channels 2, 3 and 0. The name column is not read.

// Deck A event | Deck B event | Target | Id | Name | Action
const char* const vci100ksTable = R"(
| CC 14 | CC 15 | deck A / deck B | 49 | Pitch Value | 12 |
| note 12 =127 | note 13 =127 | deck A / deck B | 49 | Pitch Reset | 0 |
| note 51 | note 55 | deck A / deck B | 11 | Cue | 7 |
| note 50 =127 | note 54 =127 | deck A / deck B | 254 | Play / Pause | 5 |
| note 66 =127 | note 67 =127 | deck A / deck B | 47 | Next Pitch Mode | 6 |
| note 68 =127 | note 69 =127 | deck A / deck B | 45 | Reverse | 5 |
| note 53 =127 | note 57 =127 | deck A / deck B | 8 | Auto Loop Trigger | 6 |
| note 72 =127 | note 73 =127 | mixer | 22 / 40 | Cue - channel A / Cue - channel B | 5 |
| CC 20 | CC 24 | mixer | 8 / 26 | Gain A / Gain B | 13 |
| note 14 =127 | note 18 =127 | mixer | 8 / 26 | Gain A / Gain B | 0 |
| CC 21 | CC 25 | mixer | 18 / 36 | Treble Gain A / Treble Gain B | 13 |
| note 15 =127 | note 19 =127 | mixer | 18 / 36 | Treble Gain A / Treble Gain B | 0 |
| CC 22 | CC 26 | mixer | 14 / 32 | Middle Gain A / Middle Gain B | 13 |
| note 16 =127 | note 20 =127 | mixer | 14 / 32 | Middle Gain A / Middle Gain B | 0 |
| CC 23 | CC 27 | mixer | 10 / 28 | Bass Gain A / Bass Gain B | 13 |
| note 17 =127 | note 21 =127 | mixer | 10 / 28 | Bass Gain A / Bass Gain B | 0 |
| CC 12 | CC 13 | mixer | 6 / 24 | Volume A / Volume B | 15 |
| CC 7 | | mixer | 1 | Master Volume | 15 |
| CC 88 | | mixer | 2 | Cue Volume | 15 |
| CC 8 | | mixer | 3 | Crossfader | 15 |
| note 70 =127 | note 71 =127 | beat matcher | 1 / 2 | Match A with B / Match B with A | 6 |
| note 98 =127 | | focused deck | 3 | Loop In | 6 |
| note 99 =127 | | focused deck | 4 | Loop Out | 6 |
| note 100 =127 | | focused deck | 5 | Reloop | 6 |
| note 101 =127 | | focused deck | 7 | Auto Loop - | 6 |
| note 102 =127 | | focused deck | 6 | Auto Loop + | 6 |
| CC 16 | CC 17 | deck A / deck B | 57 | Jog Scratch | 15 |
| note 48 | note 49 | deck A / deck B | 58 | Jog Scratch Start / Stop with force mode | 7 |
| CC 18 | CC 19 | deck A / deck B | 62 | Jog Stutter | 15 |
| note 107 =127 | note 108 =127 | deck A / deck B | 60 | Jog Stutter Stop | 6 |
| note 75 | | focused deck | 21 | Locator Shift | 7 |
| note 84 | | focused deck | 15 | Locator 1 | 7 |
| note 87 | | focused deck | 16 | Locator 2 | 7 |
| note 90 | | focused deck | 17 | Locator 3 | 7 |
| note 74 | note 76 | deck A / deck B | 21 | Locator Shift | 7 |
| note 83 | note 85 | deck A / deck B | 15 | Locator 1 | 7 |
| note 86 | note 88 | deck A / deck B | 16 | Locator 2 | 7 |
| note 89 | note 91 | deck A / deck B | 17 | Locator 3 | 7 |
| note 104 =127 | | command | 0x30001 | Focus on Next Player | |
| note 103 =127 | | command | 0x30002 | Focus on Previous Player | |
| note 93 =127 | | command | 0x20055 | nextInSelectedPane | |
| note 92 =127 | | command | 0x20056 | previousInSelectedPane | |
| note 96 =127 | note 97 =127 | command | 0x20058 / 0x20059 | selectA / selectB | |
| note 94 | | command | 0x20065 | shift | |
| note 58 =127 | note 60 =127 | deck A / deck B | 31 | Bend Up | 6 |
| note 59 =127 | note 61 =127 | deck A / deck B | 32 | Bend Down | 6 |
| note-off 58 =0 | note-off 60 =0 | deck A / deck B | 37 | Bend Off | 6 |
| note-off 59 =0 | note-off 61 =0 | deck A / deck B | 37 | Bend Off | 6 |
)";

// Expected for layout 12, on MIDI channel 1 with an empty device name. It is not a subset of the
// table above: cue is id 12 on notes 52 and 56 here, but id 11 on notes 51 and 55 there, while
// notes 51 and 55 here carry Cue Play at velocity 127. Six lines with both events filled give the
// 12 rows the count test expects.
const char* const vci100Table = R"(
| CC 14 | CC 15 | deck A / deck B | 49 | Pitch Value | 12 |
| note 12 =127 | note 13 =127 | deck A / deck B | 49 | Pitch Reset | 0 |
| note 52 | note 56 | deck A / deck B | 12 | Cue | 7 |
| note 50 =127 | note 54 =127 | deck A / deck B | 254 | Play / Pause | 5 |
| note 53 =127 | note 57 =127 | deck A / deck B | 13 | Cue Set | 6 |
| note 51 =127 | note 55 =127 | deck A / deck B | 14 | Cue Play | 6 |
)";

// Event | Target | Id | Name | Action
const char* const cdj400Table = R"(
| CC 29 | deck D | 49 | Pitch Value | 14 |
| note 1 | deck D | 11 | Cue | 7 |
| note 0 =127 | deck D | 254 | Play / Pause | 5 |
| note 17 =127 | deck D | 47 | Next Pitch Mode | 6 |
| note 33 =127 | deck D | 45 | Reverse | 5 |
| note 18 =127 | deck D | 46 | Vinyl Mode | 5 |
| note 6 =127 | deck D | 3 | Loop In | 6 |
| note 7 =127 | deck D | 4 | Loop Out | 6 |
| note 8 =127 | deck D | 5 | Reloop | 6 |
| note 23 =127 | deck D | 7 | Auto Loop - | 6 |
| note 22 =127 | deck D | 6 | Auto Loop + | 6 |
| note 3 | deck D | 27 | Smart Seek Backward | 7 |
| note 2 | deck D | 26 | Smart Seek Forward | 7 |
| note 16 =127 | deck D | 50 | Next Pitch Range | 6 |
| CC 16 | deck D | 57 | Jog Scratch | 15 |
| note 32 | deck D | 56 | Jog Scratch Start / Stop | 7 |
| note 11 | deck D | 22 | locatorKey | 7 |
| note 10 | deck D | 23 | locatorTimedAction | 7 |
| CC 79 | media rack | 1 | browseInSelectedPane | 15 |
| note 51 =127 | command | 0x20058 / 0x20059 / 0x20060 | selectA / selectB / selectFocus | |
| note 34 | command | 0x20065 | shift | |
| note 50 =127 | command | 0x20064 | backInSelectedPane | |
| CC 48 | deck D | 38 | Pitch Bend | 15 |
)";

// Serves layouts 6, 7 and 8, which differ in the deck channel alone. The two beat matcher lines
// hold three ids, so note 42 stands for id 4 on deck channel 2, id 5 on channel 3 and id 6 on
// channel 0. The "=0" on note 7 makes that row answer a release and not a press.
const char* const scs1dTable = R"(
| CC 0 | deck D | 49 | Pitch Value | 13 |
| note 43 | deck D | 11 | Cue | 7 |
| note 41 =127 | deck D | 254 | Play / Pause | 5 |
| note 6 =127 | deck D | 50 | Next Pitch Range | 6 |
| CC 2 | deck D | 57 | Jog Scratch | 15 |
| note 127 | deck D | 56 | Jog Scratch Start / Stop | 7 |
| note 46 | deck D | 26 | Smart Seek Forward | 7 |
| note 47 | deck D | 27 | Smart Seek Backward | 7 |
| note 7 =0 | deck D | 49 | Pitch Reset | 0 |
| note 64 =127 | command | 0x30001 | Focus on Next Player | |
| note 32 | deck D | 15 | Locator 1 | 7 |
| note 33 | deck D | 16 | Locator 2 | 7 |
| note 34 | deck D | 17 | Locator 3 | 7 |
| note 48 | deck D | 18 | Unset Locator 1 | 6 |
| note 49 | deck D | 19 | Unset Locator 2 | 6 |
| note 50 | deck D | 20 | Unset Locator 3 | 6 |
| note 35 | deck D | 8 | Auto Loop Trigger | 6 |
| note 51 =127 | deck D | 7 | Auto Loop - | 6 |
| note 42 =127 | beat matcher | 4 / 5 / 6 | Sync A with B / Sync B with A / Sync Focused Player on the other | 6 |
| note 40 =127 | beat matcher | 1 / 2 / 3 | Match A with B / Match B with A / Match Focused Player with the other | 6 |
)";

// Deck A event | Deck B event | Target | Id | Name | Action
const char* const vcm100Table = R"(
| CC 14 | CC 15 | deck A / deck B | 49 | Pitch Value | 12 |
| note 52 | note 56 | deck A / deck B | 11 | Cue | 7 |
| note 51 =127 | note 55 =127 | deck A / deck B | 14 | Cue Play | 6 |
| note 53 =127 | note 57 =127 | deck A / deck B | 13 | Cue Set | 6 |
| note 50 =127 | note 54 =127 | deck A / deck B | 254 | Play / Pause | 5 |
| note 72 =127 | note 73 =127 | mixer | 22 / 40 | Cue - channel A / Cue - channel B | 5 |
| CC 28 | CC 29 | mixer | 8 / 26 | Gain A / Gain B | 13 |
| CC 20 | CC 24 | mixer | 18 / 36 | Treble Gain A / Treble Gain B | 13 |
| CC 21 | CC 25 | mixer | 14 / 32 | Middle Gain A / Middle Gain B | 13 |
| CC 23 | CC 27 | mixer | 10 / 28 | Bass Gain A / Bass Gain B | 13 |
| CC 12 | CC 13 | mixer | 6 / 24 | Volume A / Volume B | 15 |
| CC 7 | | mixer | 1 | Master Volume | 15 |
| CC 88 | | mixer | 2 | Cue Volume | 15 |
| CC 8 | | mixer | 3 | Crossfader | 15 |
| note 70 =127 | note 71 =127 | beat matcher | 1 / 2 | Match A with B / Match B with A | 6 |
| note 93 =127 | | command | 0x20055 | nextInSelectedPane | |
| note 92 =127 | | command | 0x20056 | previousInSelectedPane | |
| note 96 =127 | note 97 =127 | command | 0x20058 / 0x20059 | selectA / selectB | |
| note 94 | | command | 0x20065 | shift | |
| note 109 =127 | note 111 =127 | deck A / deck B | 31 | Bend Up | 6 |
| note 110 =127 | note 112 =127 | deck A / deck B | 32 | Bend Down | 6 |
| note-off 109 =0 | note-off 111 =0 | deck A / deck B | 37 | Bend Off | 6 |
| note-off 110 =0 | note-off 112 =0 | deck A / deck B | 37 | Bend Off | 6 |
| note 100 | | focused deck | 21 | Locator Shift | 7 |
| note 98 | | focused deck | 15 | Locator 1 | 7 |
| note 99 | | focused deck | 16 | Locator 2 | 7 |
| note 101 | | focused deck | 17 | Locator 3 | 7 |
| note 66 =127 | note 67 =127 | deck A / deck B | 8 | Auto Loop Trigger | 6 |
)";

// The numbers do not rise from deck A to deck B throughout: the jog is CC 25 for deck A and CC 24
// for deck B, and Kill Middle is note 85 for A and 81 for B. The bend rows have no velocity, so
// press and release go to the same command and no Bend Off rows are needed, unlike in the VCI-100
// and VCM-100 tables.
const char* const totalControlTable = R"(
| CC 11 | CC 12 | deck A / deck B | 49 | Pitch Value | 15 |
| note 51 | note 60 | deck A / deck B | 11 | Cue | 7 |
| note 59 =127 | note 68 =127 | deck A / deck B | 14 | Cue Play | 6 |
| note 67 =127 | note 76 =127 | deck A / deck B | 254 | Play / Pause | 5 |
| CC 2 | CC 6 | deck A / deck B | 10 | Auto Loop Control (inverted) | 15 |
| note 57 =127 | note 61 =127 | deck A / deck B | 8 | Auto Loop Trigger | 6 |
| note 66 | note 70 | deck A / deck B | 31 | Bend Up | 7 |
| note 65 | note 69 | deck A / deck B | 32 | Bend Down | 7 |
| note 56 =127 | note 63 =127 | beat matcher | 1 / 2 | Match A with B / Match B with A | 6 |
| CC 13 | CC 14 | mixer | 8 / 26 | Gain A / Gain B | 15 |
| CC 16 | CC 17 | mixer | 18 / 36 | Treble Gain A / Treble Gain B | 15 |
| CC 18 | CC 19 | mixer | 14 / 32 | Middle Gain A / Middle Gain B | 15 |
| CC 20 | CC 21 | mixer | 10 / 28 | Bass Gain A / Bass Gain B | 15 |
| CC 8 | CC 9 | mixer | 6 / 24 | Volume A / Volume B | 15 |
| note 83 =127 | note 84 =127 | mixer | 13 / 31 | Kill Bass A / Kill Bass B | 5 |
| note 85 =127 | note 81 =127 | mixer | 17 / 35 | Kill Middle A / Kill Middle B | 5 |
| note 80 =127 | note 82 =127 | mixer | 21 / 39 | Kill Treble A / Kill Treble B | 5 |
| note 48 =127 | note 55 =127 | mixer | 22 / 40 | Cue - channel A / Cue - channel B | 5 |
| CC 10 | | mixer | 3 | Crossfader | 14 |
| note 64 =127 | note 71 =127 | deck A / deck B | 47 | Next Pitch Mode | 6 |
| CC 23 | | mixer | 1 | Master Volume | 15 |
| CC 15 | | mixer | 2 | Cue Volume | 15 |
| CC 25 | CC 24 | deck A / deck B | 57 | Jog Scratch | 15 |
| CC 3 | CC 7 | deck A / deck B | 28 | Smart Seek Control | 15 |
| note 58 =127 | note 62 =127 | deck A / deck B | 29 | Smart Seek Length Inc | 6 |
| note 73 =127 | note 77 =127 | deck A / deck B | 45 | Reverse | 5 |
| note 74 =127 | note 78 =127 | deck A / deck B | 46 | Vinyl Mode | 5 |
| note 49 | note 53 | deck A / deck B | 22 | locatorKey | 7 |
| note 50 =127 | note 54 =127 | deck A / deck B | 25 | delocatorKey | 6 |
| CC 0 | CC 4 | deck A / deck B | 24 | locatorControl | 15 |
| note 75 =127 | note 52 =127 | command | 0x20058 / 0x20059 | selectA / selectB | |
| note 79 =127 | | command | 0x20057 | select | |
| note 72 | | command | 0x20065 | shift | |
| CC 26 | | media rack | 1 | browseInSelectedPane | 15 |
| CC 1 | CC 5 | deck A / deck B | 63 | Display Zoom | 15 |
)";

// MIDI channel | Event | Target | Id | Name | Action: the deck A rows.
const char* const dp2DeckATable = R"(
| 1 | CC 18 | deck A | 49 | Pitch Value | 15 |
| 1 | note 25 | deck A | 11 | Cue | 7 |
| 4 | note 25 =127 | deck A | 14 | Cue Play | 6 |
| 1 | note 9 =127 | deck A | 13 | Cue Set | 6 |
| 1 | note 54 =127 | deck A | 45 | Reverse | 5 |
| 1 | note 26 =127 | deck A | 254 | Play / Pause | 5 |
| 1 | note 24 =127 | deck A | 5 | Reloop | 6 |
| 1 | note 22 =127 | deck A | 3 | Loop In | 6 |
| 1 | note 23 =127 | deck A | 4 | Loop Out | 6 |
| 1 | CC 9 | deck A | 9 | Auto Loop Control | 15 |
| 1 | note 28 =127 | deck A | 8 | Auto Loop Trigger | 6 |
| 1 | note 60 | deck A | 31 | Bend Up | 7 |
| 1 | note 59 | deck A | 32 | Bend Down | 7 |
| 4 | note 60 | deck A | 35 | Fine Bend Up | 7 |
| 4 | note 59 | deck A | 36 | Fine Bend Down | 7 |
| 1 | note 56 =127 | beat matcher | 1 | Match A with B | 6 |
| 4 | note 56 =127 | beat matcher | 4 | Sync A with B | 6 |
| 1 | CC 1 | mixer | 7 | Gain A Inc/Dec | 15 |
| 1 | note 27 =127 | mixer | 8 | Gain A | 0 |
| 1 | CC 19 | mixer | 18 | Treble Gain A | 15 |
| 1 | CC 20 | mixer | 14 | Middle Gain A | 15 |
| 1 | CC 21 | mixer | 10 | Bass Gain A | 15 |
| 1 | CC 22 | mixer | 6 | Volume A | 15 |
| 1 | note 69 =127 | mixer | 9 | Mute A | 5 |
| 1 | note 70 =127 | mixer | 21 | Kill Treble A | 5 |
| 1 | note 71 =127 | mixer | 17 | Kill Middle A | 5 |
| 1 | note 72 =127 | mixer | 13 | Kill Bass A | 5 |
| 1 | note 53 =127 | mixer | 22 | Cue - channel A | 5 |
| 1 | note 57 =127 | deck A | 47 | Next Pitch Mode | 6 |
| 4 | note 57 =127 | deck A | 48 | Previous Pitch Mode | 6 |
| 1 | note 58 =127 | deck A | 50 | Next Pitch Range | 6 |
| 4 | note 58 =127 | deck A | 51 | Previous Pitch Range | 6 |
| 1 | note 21 | deck A | 26 | Smart Seek Forward | 7 |
| 1 | note 13 | deck A | 27 | Smart Seek Backward | 7 |
| 4 | note 13 =127 | deck A | 30 | Smart Seek Length Dec | 6 |
| 4 | note 21 =127 | deck A | 29 | Smart Seek Length Inc | 6 |
| 1 | note 52 =127 | deck A | 46 | Vinyl Mode | 5 |
| 1 | note 80 | deck A | 56 | Jog Scratch Start / Stop | 7 |
| 1 | CC 25 | deck A | 57 | Jog Scratch | 15 |
| 1 | note 10 | deck A | 15 | Locator 1 | 7 |
| 1 | note 11 | deck A | 16 | Locator 2 | 7 |
| 1 | note 12 | deck A | 17 | Locator 3 | 7 |
| 4 | note 10 =127 | deck A | 18 | Unset Locator 1 | 6 |
| 4 | note 11 =127 | deck A | 19 | Unset Locator 2 | 6 |
| 4 | note 12 =127 | deck A | 20 | Unset Locator 3 | 6 |
| 1 | note 51 =127 | deck A | 64 | Display Mode | 6 |
| 1 | CC 17 | deck A | 63 | Display Zoom | 15 |
| 1 | note 29 =127 | deck A | 63 | Display Zoom | 0 |
| 1 | note 61 =127 | command | 0x20058 | selectA |  |
| 4 | note 61 =127 | command | 0x20058 | selectA |  |
| 1 | note 55 | command | 0x20065 | shift |  |
)";

// Event | Target | Id | Name | Action, on MIDI channel 3.
const char* const dp2MixerTable = R"(
| CC 5 | mixer | 3 | Crossfader | 15 |
| CC 4 | mixer | 1 | Master Volume | 15 |
| CC 3 | mixer | 2 | Cue Volume | 15 |
| note 1 =127 | command | 0x20057 | select |  |
| CC 1 | media rack | 2 | alternativeBrowseInSelectedPane | 15 |
)";

// Deck A event | Deck B event | Target | Id | Name | Action; with the two mends: the
// release of note 22 ends its bend, and the releases of notes 2 and 30 release the shift.
const char* const iMixTable = R"(
| CC 68 | CC 64 | deck A / deck B | 49 | Pitch Value | 15 |
| note 13 | note 48 | deck A / deck B | 11 | Cue | 7 |
| note 3 =127 | note 52 =127 | deck A / deck B | 45 | Reverse | 5 |
| note 20 =127 | note 55 =127 | deck A / deck B | 254 | Play / Pause | 5 |
| note 1 =127 | note 36 =127 | deck A / deck B | 3 | Loop In | 6 |
| note 8 =127 | note 43 =127 | deck A / deck B | 4 | Loop Out | 6 |
| note 15 =127 | note 50 =127 | deck A / deck B | 5 | Reloop | 6 |
| note 22 =7 | | deck A | 31 | Bend Up | 6 |
| note 14 =7 | | deck A | 32 | Bend Down | 6 |
| note-off 14 =0 | | deck A | 37 | Bend Off | 6 |
| note-off 22 =0 | | deck A | 37 | Bend Off | 6 |
| note 29 | | deck B | 31 | Bend Up | 7 |
| note 49 | | deck B | 32 | Bend Down | 7 |
| note 7 =127 | note 56 =127 | beat matcher | 4 / 5 | Sync A with B / Sync B with A | 6 |
| note 5 =127 | note 12 =127 | beat matcher | 1 / 2 | Match A with B / Match B with A | 6 |
| CC 72 | CC 75 | mixer | 8 / 26 | Gain A / Gain B | 15 |
| CC 69 | CC 76 | mixer | 18 / 36 | Treble Gain A / Treble Gain B | 15 |
| CC 70 | CC 74 | mixer | 14 / 32 | Middle Gain A / Middle Gain B | 15 |
| CC 71 | CC 73 | mixer | 10 / 28 | Bass Gain A / Bass Gain B | 15 |
| CC 67 | CC 66 | mixer | 6 / 24 | Volume A / Volume B | 15 |
| note 21 =127 | note 42 =127 | mixer | 13 / 31 | Kill Bass A / Kill Bass B | 5 |
| note 28 =127 | note 35 =127 | mixer | 17 / 35 | Kill Middle A / Kill Middle B | 5 |
| note 32 =127 | note 39 =127 | mixer | 21 / 39 | Kill Treble A / Kill Treble B | 5 |
| note 17 =127 | note 24 =127 | mixer | 22 / 40 | Cue - channel A / Cue - channel B | 5 |
| CC 65 | | mixer | 3 | Crossfader | 14 |
| note 27 =127 | note 34 =127 | deck A / deck B | 47 | Next Pitch Mode | 6 |
| note 6 =127 | note 41 =127 | deck A / deck B | 46 | Vinyl Mode | 5 |
| note 82 =65 | note 83 =65 | deck A / deck B | 57 | Jog Scratch | 15 |
| note 82 =63 | note 83 =63 | deck A / deck B | 57 | Jog Scratch | 15 |
| note 81 =65 | | command | 0x20055 | nextInSelectedPane | |
| note 81 =63 | | command | 0x20056 | previousInSelectedPane | |
| note 10 =127 | note 45 =127 | command | 0x20058 / 0x20059 | selectA / selectB | |
| note 80 =65 | | command | 0x20055 | nextInSelectedPane | |
| note 80 =63 | | command | 0x20056 | previousInSelectedPane | |
| note 2 =127 | | command | 0x20065 | shift | |
| note-off 2 =0 | | command | 0x20065 | shift | |
| note 30 =127 | | command | 0x20065 | shift | |
| note-off 30 =0 | | command | 0x20065 | shift | |
)";

// Expected for layout 15, on MIDI channel 16 with an empty device name. Its targets are all the
// focused deck, so singleRows can read it without being given a deck channel.
const char* const o2Table = R"(
| note 0 | focused deck | 12 | Cue | 7 |
| note 1 | focused deck | 254 | Play / Pause | 5 |
| CC 73 | focused deck | 49 | Pitch Value | 15 |
)";

// One mapping the set must hold: the event that triggers it and the command it invokes.
struct Row
{
    // Parameter words are stored with a value byte of 0. The value of a knob or fader is put in
    // when a message arrives, so rows in the set are compared with that byte still at zero.
    juce::CommandID command;
    MidiEvent event;
};

// Turns one event cell into a MidiEvent, or into nothing if the cell is blank. Blank cells are how
// the two-deck tables say that a control exists once. singleRows and dp2Rows dereference the
// result without testing it, so their tables need an event in every line.
std::optional<MidiEvent> parseEvent (juce::String text, int midiChannel, const juce::String& device)
{
    text = text.trim();
    if (text.isEmpty())
        return std::nullopt;
    // Splitting keeps empty tokens, so the words of an event must be one space apart. With two
    // spaces, "note  12" would give an empty second word and the number would read as 0.
    auto words = juce::StringArray::fromTokens (text, " ", "");
    // A third word means the row matches on velocity. "note 12 =127" has three words and gives
    // velocity 127 once the equals sign is cut off; "note 51" has two and gives velocity 0 with
    // the flag off. The flag is what separates "note 7" from "note 7 =0", since both carry
    // velocity 0.
    const bool sensitive = words.size() > 2;
    const int velocity = sensitive ? words[2].substring (1).getIntValue() : 0;
    const int number = words[1].getIntValue();
    // A controller number goes in the first argument and a note number in the third, with -1 in
    // the place that does not apply.
    if (words[0] == "CC")
        return MidiEvent (number, midiChannel, -1, MidiEvent::continuousController, device);
    const auto kind = words[0] == "note-off" ? MidiEvent::noteOff : MidiEvent::noteOn;
    // A mistyped kind is reported here but still built as a note-on, so the run goes on and may
    // show further mismatches for the same line.
    EXPECT_TRUE (words[0] == "note" || words[0] == "note-off") << text;
    return MidiEvent (-1, midiChannel, number, kind, device, sensitive, velocity);
}

// Gives the channel byte for each name in a target cell, in the order written. "deck A / deck B"
// yields 2 and 3, while "mixer" yields the single entry 1. The caller takes the front for deck A
// and the back for deck B, which works for both forms because front and back of one entry are the
// same.
std::vector<int> parseTargets (const juce::String& text, int deckChannel)
{
    // These are the channel bytes of a parameter word. The -1 for "command" is not a channel: it
    // tells commandOf that the id is already a complete command.
    static const std::map<juce::String, int> channels = { { "deck A", 2 },       { "deck B", 3 },  { "focused deck", 0 },
                                                          { "mixer", 1 },        { "beat matcher", 4 },
                                                          { "media rack", 5 },   { "command", -1 } };
    std::vector<int> result;
    for (auto part : juce::StringArray::fromTokens (text, "/", ""))
    {
        part = part.trim();
        if (part == "deck D")
            result.push_back (deckChannel);
        else
        {
            // The expectation names the unknown target in the output; the lookup after it then
            // throws, so a misspelt target ends the test instead of producing a wrong row.
            EXPECT_EQ (channels.count (part), 1u) << part;
            result.push_back (channels.at (part));
        }
    }
    return result;
}

std::vector<int> parseIds (const juce::String& text)
{
    std::vector<int> ids;
    for (auto part : juce::StringArray::fromTokens (text, "/", ""))
    {
        part = part.trim();
        // The prefix decides the base. Read as decimal, "0x20058" would stop at the x and give 0,
        // so the plain command ids need the hexadecimal path, while parameter ids such as "22 /
        // 40" are decimal.
        ids.push_back (part.startsWith ("0x") ? part.substring (2).getHexValue32() : part.getIntValue());
    }
    return ids;
}

// Packs action, channel and id into one command word, with the value byte at 0. For the deck A
// pitch fader the action is 12, the channel 2 and the id 49, or 0x31, which gives 0xFC023100. A
// negative channel returns the id unchanged, so the blank action cell of a plain command is not
// looked at.
juce::CommandID commandOf (int channel, int id, const juce::String& action)
{
    if (channel < 0)
        return (juce::CommandID) id;
    return Words::makeParameterCommand ((unsigned char) action.trim().getIntValue(), (unsigned char) channel,
                                        (unsigned char) id, 0);
}

// Splits a table into lines of cells. The raw strings begin and end with a line that has no bar,
// and such lines are skipped without a word, so a table line that loses its leading bar would
// vanish too. The row counts in the first test are there to notice that.
std::vector<juce::StringArray> cellsOf (const char* table)
{
    std::vector<juce::StringArray> lines;
    for (auto line : juce::StringArray::fromLines (table))
    {
        line = line.trim();
        if (! line.startsWith ("|"))
            continue;
        // The outer bars are cut off first; left in, they would add an empty cell at the front and
        // shift every index. Blank cells between bars are kept, so index 5 is the action even when
        // the deck B event is blank. Cells keep their surrounding spaces, which the parsers trim.
        auto cells = juce::StringArray::fromTokens (line.substring (1, line.length() - 1), "|", "");
        lines.push_back (cells);
    }
    return lines;
}

/** Lines of a deck A event, a deck B event, target, id, name and action. */
std::vector<Row> pairRows (const char* table, int midiChannel, const juce::String& device)
{
    std::vector<Row> rows;
    for (const auto& c : cellsOf (table))
    {
        // The -1 is the channel for "deck D", a name the two-deck tables do not use. If one did,
        // its rows would turn into plain commands.
        const auto targets = parseTargets (c[2], -1);
        const auto ids = parseIds (c[3]);
        // Deck A takes the first target and id, deck B the last. For "mixer | 22 / 40" both rows
        // get channel 1, with ids 22 and 40. For "deck A / deck B | 49" the id is shared and the
        // channels are 2 and 3.
        if (auto a = parseEvent (c[0], midiChannel, device))
            rows.push_back ({ commandOf (targets.front(), ids.front(), c[5]), *a });
        if (auto b = parseEvent (c[1], midiChannel, device))
            rows.push_back ({ commandOf (targets.back(), ids.back(), c[5]), *b });
    }
    return rows;
}

/** Lines of an event, target, id, name and action; three ids are by deck channel. */
std::vector<Row> singleRows (const char* table, int midiChannel, const juce::String& device, int deckChannel = -1)
{
    std::vector<Row> rows;
    for (const auto& c : cellsOf (table))
    {
        const auto ids = parseIds (c[2]);
        int id = ids.front();
        if (ids.size() == 3)
        {
            // A line with three ids has no meaning for a deck channel outside 2, 3 and 0, so it is
            // dropped. Lines with one id are kept whatever the channel is, and this is why a
            // caller testing such a channel has to filter the "deck D" rows itself.
            if (deckChannel != 2 && deckChannel != 3 && deckChannel != 0)
                continue;
            id = ids[deckChannel == 2 ? 0 : deckChannel == 3 ? 1 : 2];
        }
        rows.push_back ({ commandOf (parseTargets (c[1], deckChannel).front(), id, c[4]), *parseEvent (c[0], midiChannel, device) });
    }
    return rows;
}

/** The DP2: the deck A rows as listed, their deck B twins, the mixer section's rows. */
std::vector<Row> dp2Rows (const juce::String& device)
{
    // Deck B's mixer parameters and beat-matcher commands, as the mixer and matcher list them.
    const std::map<int, int> mixerB = { { 7, 25 }, { 8, 26 }, { 18, 36 }, { 14, 32 }, { 10, 28 }, { 6, 24 },
                                        { 9, 27 }, { 21, 39 }, { 17, 35 }, { 13, 31 }, { 22, 40 } };
    // Lookups in both maps use at(), so a mixer or beat matcher line added to the deck A table
    // without its deck B partner here throws instead of passing unnoticed. In the mixer map the
    // partner is 18 higher throughout, as in 7 and 25 or 22 and 40.
    const std::map<int, int> matcherB = { { 1, 2 }, { 4, 5 } };

    std::vector<Row> a, b;
    for (const auto& c : cellsOf (dp2DeckATable))
    {
        // This table has the MIDI channel in its first column, so the event, target and id sit one
        // cell further right than in singleRows. The action is again at index 5, as in the
        // two-deck tables.
        const int midiChannel = c[0].trim().getIntValue();
        const int target = parseTargets (c[2], -1).front();
        const int id = parseIds (c[3]).front();
        a.push_back ({ commandOf (target, id, c[5]), *parseEvent (c[1], midiChannel, device) });

        // Deck rows move from channel 2 to 3 with the same id, while mixer and matcher rows keep
        // their channel and change the id. Of the plain commands, 0x20058 becomes 0x20059 and
        // shift stays as it is, so both halves of the unit trigger the same shift.
        int targetB = target, idB = id;
        if (target == 2)
            targetB = 3;
        else if (target == 1)
            idB = mixerB.at (id);
        else if (target == 4)
            idB = matcherB.at (id);
        else if (id == 0x20058)
            idB = 0x20059;
        // Deck B sends on the MIDI channel after deck A's: rows on 1 and 4 get twins on 2 and 5.
        // Channel 3 is left for the mixer section, so the three groups cannot share an event. The
        // 51 table lines doubled plus 5 mixer rows make 107.
        b.push_back ({ commandOf (targetB, idB, c[5]), *parseEvent (c[1], midiChannel + 1, device) });
    }
    a.insert (a.end(), b.begin(), b.end());
    const auto mixer = singleRows (dp2MixerTable, 3, device);
    a.insert (a.end(), mixer.begin(), mixer.end());
    return a;
}

/** The rows a layout applied on the MIDI channel for the device must leave in an empty set. */
std::vector<Row> expectedRows (int layout, int midiChannel, const juce::String& device)
{
    // Layouts 10, 12 and 15 have their MIDI channels fixed, so the one passed in is ignored for
    // them. The others need a channel above 0 and add nothing without one.
    const bool takesChannel = layout != 10 && layout != 12 && layout != 15;
    if (takesChannel && midiChannel <= 0)
        return {};
    switch (layout)
    {
        case 0:
        case 1: return pairRows (vci100ksTable, midiChannel, device);
        case 2: return singleRows (cdj400Table, midiChannel, device, 2);
        case 3: return singleRows (cdj400Table, midiChannel, device, 3);
        case 4: return singleRows (cdj400Table, midiChannel, device, 0);
        case 5: return pairRows (vcm100Table, midiChannel, device);
        case 6: return singleRows (scs1dTable, midiChannel, device, 2);
        case 7: return singleRows (scs1dTable, midiChannel, device, 3);
        case 8: return singleRows (scs1dTable, midiChannel, device, 0);
        case 9: return pairRows (totalControlTable, midiChannel, device);
        case 10: return dp2Rows (device);
        case 11: return pairRows (iMixTable, midiChannel, device);
        // The device name passed in is dropped here and for layout 15: their rows are stored under
        // an empty name. Layouts 13, 14 and 16 fall to the default and have no rows.
        case 12: return pairRows (vci100Table, 1, {});
        case 15: return singleRows (o2Table, 16, {});
        default: return {};
    }
}

// Compares status, both data bytes, the velocity flag and the device name one by one, so a row
// under the wrong device or with the wrong velocity does not count as found. The iMix table needs
// this much: note 81 at velocity 65 and at 63 are two rows with different commands.
bool sameEvent (const MidiEvent& a, const MidiEvent& b)
{
    return a.getStatus() == b.getStatus() && a.byteAt (1) == b.byteAt (1) && a.byteAt (2) == b.byteAt (2)
           && a.isVelocitySensitive() == b.isVelocitySensitive() && a.getDeviceName() == b.getDeviceName();
}

/** Every word and id of every layout, and the media rack's and focus commands. */
std::vector<juce::CommandID> everyCommand()
{
    // The list given to the fixture's command setup. Going through all the layouts matters beyond
    // the rows themselves: the scratch start and stop words with id 56 are absent from the iMix
    // and TOTAL CONTROL tables, yet their scratch tests expect those words, which come in here
    // through tables such as the CDJ-400's.
    std::vector<juce::CommandID> ids = { 0x30001, 0x30002 };
    // The plain command ids run from 0x20050 to 0x20059 and go on at 0x20060, with 0x2005A to
    // 0x2005F left out, hence two loops.
    for (int id = 0x20050; id <= 0x20059; ++id)
        ids.push_back (id);
    for (int id = 0x20060; id <= 0x20065; ++id)
        ids.push_back (id);
    for (int layout = 0; layout <= 16; ++layout)
        for (const auto& row : expectedRows (layout, 1, "all"))
            if (std::find (ids.begin(), ids.end(), row.command) == ids.end())
                ids.push_back (row.command);
    return ids;
}

struct LayoutFixture : public ::testing::Test
{
    // Must stay above the set, which is built from its manager. Members are constructed in the
    // order they are declared and destroyed in reverse, so the set is gone before the manager it
    // was made with.
    miditest::Commands commands { everyCommand() };
    std::unique_ptr<MidiMappingSet> set = miditest::makeSet (commands.manager);
    MidiControllersMappings* registry = MidiControllersMappings::getInstance();

    void checkRows (const std::vector<Row>& expected, const juce::String& context)
    {
        // The size catches surplus rows and the loop catches missing or altered ones. Together
        // they prove an exact match as long as the expected events are all different, which the
        // first test checks for each layout.
        EXPECT_EQ (set->getNumMidiEvents(), (int) expected.size()) << context;
        for (const auto& row : expected)
        {
            const auto events = set->getMidiEventsAssignedToCommand (row.command);
            EXPECT_TRUE (std::any_of (events.begin(), events.end(), [&] (const MidiEvent& e) { return sameEvent (e, row.event); }))
                << context << ": " << juce::String::toHexString ((int) row.command) << row.event.toString();
        }
    }

    /** Runs ticks until the target has seen the count of invocations, then a few more. */
    const std::vector<miditest::Invocation>& dispatchUntil (size_t count, int settleMs = 3 * MidiMappingSet::dispatchIntervalMs)
    {
        // The result of the wait is not examined here; if too little arrives, the caller's size
        // check fails. The extra time afterwards lets a surplus invocation show up. With a count
        // of 0 the wait ends at once, and that extra time is the whole test. The returned
        // reference is the target's live list, so clearing the list empties it.
        miditest::runMessageLoopUntil ([&] { return commands.target.invocations.size() >= count; });
        miditest::runMessageLoop (settleMs);
        return commands.target.invocations;
    }
};

//==============================================================================
using LayoutRows = LayoutFixture;

TEST_F (LayoutRows, EveryLayoutAddsExactlyItsRowsAndDecoder)
{
    // Indexed by layout value, 0 to 16. The numbers are written out instead of taken from the
    // tables, so that a line lost from a table is caught even if the same row is missing from the
    // layout.
    const int counts[] = { 79, 79, 23, 23, 23, 46, 20, 20, 20, 64, 107, 61, 12, 0, 0, 3, 0 };
    // Layout value of the decoder, -1 for the default one, 0 for none registered.
    const int decoders[] = { 1, 1, 2, 3, 4, 0, 6, 7, 8, 9, 10, 11, 1, -1, -1, -1, 0 };
    // Layouts 12 to 15 register their decoder under an empty device name, so the lookup further
    // down has to ask for that name and not for the device passed in.
    const auto underEmptyName = [] (int layout) { return layout >= 12 && layout <= 15; };

    for (int layout = 0; layout <= 16; ++layout)
        for (int midiChannel : { 3, 0 })
        {
            // A fresh name for each pass. The registry outlives the pass, and with a repeated name
            // the lookup could return a decoder registered by an earlier layout.
            const juce::String device = "validation " + juce::String (layout) + "/" + juce::String (midiChannel);
            const juce::String context = "layout " + juce::String (layout) + " on channel " + juce::String (midiChannel);
            set->clearAllMidiEvents();
            // Puts a known, wrong decoder under the empty name. Layouts 13, 14 and 15 are expected
            // to end with the default decoder, and without this step they would pass even if they
            // registered nothing.
            registry->setJogHandler (Layout::DP2, {}); // to be replaced by the layouts of the empty name

            const auto expected = expectedRows (layout, midiChannel, device);
            const bool adds = midiChannel > 0 || layout == 10 || layout == 12 || layout == 15;
            EXPECT_EQ ((int) expected.size(), adds ? counts[layout] : 0) << context << ": the table's own count";
            // Two expected rows with equal events would make the size and presence checks in
            // checkRows ambiguous, so each pair is compared before the set is looked at.
            for (size_t i = 0; i < expected.size(); ++i)
                for (size_t j = i + 1; j < expected.size(); ++j)
                    EXPECT_FALSE (expected[i].event == expected[j].event) << context << ": two rows of one event";

            registry->registerMidiController ((Layout) layout, set.get(), midiChannel, device, false);
            checkRows (expected, context);

            auto* decoder = registry->getJogHandlerFor (underEmptyName (layout) ? juce::String() : device);
            // Layouts 0 to 9 and 11 register nothing when the MIDI channel is 0, so the default
            // decoder is expected then. Layout 5 has a 0 in the list and gives the default on
            // either channel. Layout 0 is listed as 1: both VCI-100 firmware layouts end with the
            // decoder of layout 1.
            const bool registers = decoders[layout] != 0 && (midiChannel > 0 || ! (layout < 10 || layout == 11));
            if (! registers || decoders[layout] < 0)
                EXPECT_EQ (decoder, registry->getDefaultJogHandler()) << context;
            else
                EXPECT_EQ (decoder->getLayout(), decoders[layout]) << context;
        }
}

// Applying layout 1 over layout 0 for the same device must leave 79 rows, not 158. Two DP2 units
// are the opposite case: their events are equal except for the device name, and all 214 rows must
// stay side by side.
TEST_F (LayoutRows, LayoutsZeroAndOneAreIdenticalAndUnitsDoNotCollide)
{
    registry->registerMidiController (Layout::VCI100KSOldFirmware, set.get(), 2, "V", true);
    registry->registerMidiController (Layout::VCI100KSNewFirmware, set.get(), 2, "V", true);
    checkRows (expectedRows (1, 2, "V"), "layout 1 over layout 0");

    set->clearAllMidiEvents();
    registry->registerDP2 (set.get(), "one DP2");
    registry->registerDP2 (set.get(), "another DP2");
    auto both = expectedRows (10, 0, "one DP2");
    const auto other = expectedRows (10, 0, "another DP2");
    both.insert (both.end(), other.begin(), other.end());
    checkRows (both, "two DP2 units");
}

// A deck channel other than 2, 3 and 0 names no deck: only the rows of fixed targets
// remain, and no decoder is registered.
TEST_F (LayoutRows, OneDeckLayoutsForAnotherDeckChannel)
{
    // The 7 is the deck channel and the 1 the MIDI channel. The expected rows are derived from the
    // focused-deck layout by keeping plain commands and media rack rows, which leaves CC 79, note
    // 34 and note 50 once the load command of note 51 is taken out.
    registry->registerCDJ400 (set.get(), 7, 1, "CDJ on 7");
    const auto cdj = expectedRows (4, 1, "CDJ on 7");
    std::vector<Row> fixed;
    std::copy_if (cdj.begin(), cdj.end(), std::back_inserter (fixed), [] (const Row& row) {
        return ! Words::isParameterCommand (row.command) || Words::getDeviceChannelId (row.command) == 5;
    });
    std::erase_if (fixed, [] (const Row& row) { return row.command == 0x20060; }); // note 51 loads no deck
    ASSERT_EQ (fixed.size(), 3u);
    checkRows (fixed, "CDJ-400 on deck channel 7");
    EXPECT_EQ (registry->getJogHandlerFor ("CDJ on 7"), registry->getDefaultJogHandler());

    set->clearAllMidiEvents();
    registry->registerSCS1D (set.get(), 7, 1, "SCS1D on 7");
    // Just the focus command remains: the other lines of the table either target the deck itself
    // or choose their id by deck channel, and channel 7 has neither.
    checkRows ({ { 0x30001, MidiEvent (-1, 1, 64, MidiEvent::noteOn, "SCS1D on 7", true, 127) } }, "SCS1D on deck channel 7");
    EXPECT_EQ (registry->getJogHandlerFor ("SCS1D on 7"), registry->getDefaultJogHandler());
}

TEST_F (LayoutRows, PortNamesGiveTheReducedVCI100AndTheIMixForAnyDevice)
{
    registry->registerMidiController ("Vestax PC-CONTROLLER", set.get(), true);
    checkRows (expectedRows (12, 0, {}), "Vestax PC-CONTROLLER");
    // The set is not cleared in between, so this also requires the second registration to replace
    // the first. CC 14 from the reduced VCI-100 has no counterpart in the iMix table and would
    // otherwise be left over and spoil the count.
    registry->registerMidiController ("USB IMIX Port 1", set.get(), true);
    checkRows (expectedRows (11, 1, {}), "USB IMIX Port 1");
}

//==============================================================================
struct Expect
{
    juce::CommandID command;
    // True for a press. It is false for a release and for controller messages, and also for a row
    // that matches a note-on of velocity 0, such as the SCS1D pitch reset.
    bool keyDown;
    bool anyValue = false; // a jog command whose value depends on the time between messages
};

struct Case
{
    const char* what;
    int layout;
    // The channel the layout is applied on, not the one the messages use. The DP2 cases pass 0
    // because that layout brings its own channels, and their messages are sent on 1 to 5.
    int midiChannel;
    std::vector<juce::MidiMessage> messages;
    std::vector<Expect> expected;
};

// Unlike commandOf this can set the value byte, which is the low byte of the word. Action 15,
// channel 2, id 57 and value 150 give 0xFF023996, the word written out in the DP2 jog case.
juce::CommandID word (int action, int channel, int id, int value = 0)
{
    return Words::makeParameterCommand ((unsigned char) action, (unsigned char) channel, (unsigned char) id, (unsigned char) value);
}

using LayoutMessages = LayoutFixture;

// Sends the messages of each case through the set and compares command, order and press state with
// what the target recorded. Messages that match no row are part of several cases, so a list of
// expectations shorter than the list of messages is intended.
TEST_F (LayoutMessages, MessagesReachTheirCommandWords)
{
    // Fader and knob values arrive doubled up to 8 bits: 64 gives 128 and 127 gives 255. Jog
    // values go through a decoder, and are not mirrored: 94 gives 152 but 34 gives 103. A row with
    // "=127" ignores other velocities, so the bend case has four messages and three results, the
    // note-on of velocity 100 being dropped. A row without a velocity takes press and release, as
    // with the SCS1D auto loop trigger.
    const Case cases[] = {
        { "VCI-100 pitch fader", 0, 1, { controller (1, 14, 0), controller (1, 14, 64) },
          { { (juce::CommandID) 0xFC023100, false }, { (juce::CommandID) 0xFC023180, false } } },
        { "VCI-100 bend, ended by a note-off or a note-on of velocity 0", 1, 1,
          { noteOn (1, 58, 127), noteOff (1, 58), noteOn (1, 58, 0), noteOn (1, 58, 100) },
          { { word (6, 2, 31), true }, { word (6, 2, 37), false }, { word (6, 2, 37), false } } },
        { "VCI-100 focus on next player", 0, 1, { noteOn (1, 104, 127), noteOn (1, 104, 90) }, { { 0x30001, true } } },
        { "VCI-100 jogs of decks A and B", 0, 1, { controller (1, 16, 94), controller (1, 17, 34) },
          { { word (15, 2, 57, 152), false }, { word (15, 3, 57, 103), false } } },
        { "VCI-100 forced scratch", 0, 1, { noteOn (1, 48, 127), noteOff (1, 48), noteOn (1, 49, 127) },
          { { word (7, 2, 58), true }, { word (7, 2, 58), false }, { word (7, 3, 58), true } } },
        { "VCI-100 shift", 0, 1, { noteOn (1, 94, 127), noteOff (1, 94) }, { { 0x20065, true }, { 0x20065, false } } },
        { "VCI-100 EQ knob and its reset", 0, 5, { controller (5, 21, 127), noteOn (5, 15, 127) },
          { { word (13, 1, 18, 255), false }, { word (0, 1, 18), true } } },
        { "CDJ-400 deck A", 2, 1, { noteOn (1, 51, 127), controller (1, 29, 0), controller (1, 48, 64) },
          { { 0x20058, true }, { word (14, 2, 49), false }, { word (15, 2, 38, 128), false } } },
        { "CDJ-400 deck B", 3, 1, { noteOn (1, 51, 127), controller (1, 16, 70) },
          { { 0x20059, true }, { word (15, 3, 57), false, true } } },
        { "CDJ-400 focused deck", 4, 1, { noteOn (1, 51, 127), noteOn (1, 50, 127), noteOn (1, 34, 127) },
          { { 0x20060, true }, { 0x20064, true }, { 0x20065, true } } },
        { "SCS1D pitch reset on a release only", 6, 2, { noteOn (2, 7, 127), noteOn (2, 7, 0), noteOff (2, 7) },
          { { word (0, 2, 49), false }, { word (0, 2, 49), false } } },
        { "SCS1D deck A sync and match", 6, 2, { noteOn (2, 42, 127), noteOn (2, 40, 127) },
          { { word (6, 4, 4), true }, { word (6, 4, 1), true } } },
        { "SCS1D deck B sync and match", 7, 2, { noteOn (2, 42, 127), noteOn (2, 40, 127) },
          { { word (6, 4, 5), true }, { word (6, 4, 2), true } } },
        { "SCS1D focused sync and match, focus", 8, 2, { noteOn (2, 42, 127), noteOn (2, 40, 127), noteOn (2, 64, 127) },
          { { word (6, 4, 6), true }, { word (6, 4, 3), true }, { 0x30001, true } } },
        { "SCS1D auto loop trigger, press and release", 7, 2, { noteOn (2, 35, 127), noteOff (2, 35) },
          { { word (6, 3, 8), true }, { word (6, 3, 8), false } } },
        { "VCM-100 pitch, gain, bend and locator", 5, 1,
          { controller (1, 15, 127), controller (1, 28, 64), noteOn (1, 109, 127), noteOff (1, 109), noteOn (1, 98, 127),
            noteOff (1, 98) },
          { { word (12, 3, 49, 255), false }, { word (13, 1, 8, 128), false }, { word (6, 2, 31), true },
            { word (6, 2, 37), false }, { word (7, 0, 15), true }, { word (7, 0, 15), false } } },
        { "TOTAL CONTROL crossfader", 9, 1, { controller (1, 10, 0) }, { { (juce::CommandID) 0xFE010300, false } } },
        { "DP2 gain nudge and browse, by MIDI channel", 10, 0, { controller (1, 1, 127), controller (3, 1, 0) },
          { { word (15, 1, 7, 255), false }, { word (15, 5, 2), false } } },
        { "DP2 deck B twin", 10, 0, { controller (2, 1, 127), noteOn (2, 61, 127), noteOn (5, 56, 127) },
          { { word (15, 1, 25, 255), false }, { 0x20059, true }, { word (6, 4, 5), true } } },
        { "DP2 jog of 5 ticks", 10, 0, { controller (1, 25, 69) }, { { (juce::CommandID) 0xFF023996, false } } },
        { "DP2 bend and fine bend", 10, 0, { noteOn (1, 60, 127), noteOn (4, 60, 127) },
          { { word (7, 2, 31), true }, { word (7, 2, 35), true } } },
        { "iMix crossfader and browse", 11, 1, { controller (1, 65, 0), noteOn (1, 81, 65), noteOn (1, 80, 63) },
          { { word (14, 1, 3), false }, { 0x20055, true }, { 0x20056, true } } },
        { "iMix jog and browse notes of other velocities", 11, 1,
          { noteOn (1, 82, 64), noteOn (1, 83, 66), noteOn (1, 81, 127), noteOn (1, 80, 1) }, {} },
        { "iMix deck A bend ends on its release", 11, 1, { noteOn (1, 22, 7), noteOff (1, 22) },
          { { word (6, 2, 31), true }, { word (6, 2, 37), false } } },
        { "iMix shift is released", 11, 1, { noteOn (1, 2, 127), noteOff (1, 2), noteOn (1, 30, 127), noteOff (1, 30) },
          { { 0x20065, true }, { 0x20065, false }, { 0x20065, true }, { 0x20065, false } } },
    };

    for (const auto& c : cases)
    {
        set->clearAllMidiEvents();
        // The target keeps its list for the whole test, so without this the invocations of the
        // previous case would be counted again.
        commands.target.invocations.clear();
        registry->registerMidiController ((Layout) c.layout, set.get(), c.midiChannel, "unit", true);
        for (const auto& message : c.messages)
            set->handleIncomingMidiMessageFrom ("unit", message);

        const auto& seen = dispatchUntil (c.expected.size());
        EXPECT_EQ (seen.size(), c.expected.size()) << c.what;
        // The loop below runs over what was seen and indexes the expectations with the same
        // number, so unequal sizes would read past the end.
        if (seen.size() != c.expected.size())
            continue;
        for (size_t i = 0; i < seen.size(); ++i)
        {
            const auto& e = c.expected[i];
            // The first form leaves the value byte out of the comparison, for the jog whose value
            // depends on timing. The second compares the whole word and prints it in hexadecimal,
            // so a mismatch can be read byte by byte as action, channel, id and value.
            if (e.anyValue)
                EXPECT_TRUE (Words::areTheSameParameterCommand (seen[i].commandId, e.command)) << c.what << " #" << i;
            else
                EXPECT_EQ (juce::String::toHexString ((int) seen[i].commandId), juce::String::toHexString ((int) e.command))
                    << c.what << " #" << i;
            EXPECT_EQ (seen[i].keyDown, e.keyDown) << c.what << " #" << i;
            EXPECT_EQ (seen[i].method, MidiMappingSet::invokedFromMidi) << c.what;
        }
    }
}

//==============================================================================
using LayoutScratch = LayoutFixture;

// With a finger on the platter the turns go into the deck's jog sum and no jog command is sent,
// though the table has a row for CC 2. The two invocations seen are the press and release of note
// 127.
TEST_F (LayoutScratch, SCS1DTouchThenTurnsFillTheDeckSumWithoutJogCommands)
{
    registry->registerMidiController (Layout::SCS1DDeckB, set.get(), 1, "SCS1D", true);
    set->handleIncomingMidiMessageFrom ("SCS1D", noteOn (1, 127, 127));
    for (int i = 0; i < 6; ++i)
        set->handleIncomingMidiMessageFrom ("SCS1D", controller (1, 2, 63));
    // Read before the message loop has run, so this also shows that the sum is filled while a
    // message is being handled and not at dispatch. Six turns of 10.417 make 62.502, with a
    // tolerance of 0.001 for each turn.
    EXPECT_NEAR (set->takeJogDelta (3), 6 * 10.417, 6 * 0.001);

    set->handleIncomingMidiMessageFrom ("SCS1D", noteOff (1, 127));
    const auto& seen = dispatchUntil (2);
    ASSERT_EQ (seen.size(), 2u) << "the touch and its release; no jog command";
    EXPECT_EQ (seen[0].commandId, word (7, 3, 56));
    EXPECT_TRUE (seen[0].keyDown);
    EXPECT_FALSE (seen[1].keyDown);
}

/** Presses, releases and jog commands of a deck's scratch seen by the target. */
struct ScratchCount
{
    int presses = 0, releases = 0, jogCommands = 0;
};

// Counts for one deck, so a test can also show that the other deck stayed quiet. Start and stop is
// action 7 with id 56 and is compared as a whole word; the jog is action 15 with id 57 and is
// matched without its value byte, which changes with the movement.
ScratchCount countScratch (const std::vector<miditest::Invocation>& seen, int deckChannel)
{
    ScratchCount count;
    for (const auto& s : seen)
    {
        const bool touch = s.commandId == word (7, deckChannel, 56);
        count.presses += touch && s.keyDown ? 1 : 0;
        count.releases += touch && ! s.keyDown ? 1 : 0;
        count.jogCommands += Words::areTheSameParameterCommand (s.commandId, word (15, deckChannel, 57)) ? 1 : 0;
    }
    return count;
}

// The iMix sends its jog as notes: for deck B, note 83 with velocity 65 is forward and 63 is back.
// It has no touch control, so the press and release counted here do not come from a mapped row but
// follow from the movement itself.
TEST_F (LayoutScratch, IMixDeckBMovementFillsItsSumAndIsReleasedOnDeckB)
{
    registry->registerMidiController (Layout::IMix, set.get(), 1, "IMIX", true);
    for (int i = 0; i < 4; ++i)
    {
        set->handleIncomingMidiMessageFrom ("IMIX", noteOn (1, 83, 65));
        // The 20 ms gap is well under the 100 ms after which the scratch is released, so the
        // messages count as one movement. The sum must survive these runs of the loop, as it is
        // read after all five messages: four forward less one back leaves 3 times 10.417, or
        // 31.251.
        miditest::runMessageLoop (20);
    }
    set->handleIncomingMidiMessageFrom ("IMIX", noteOn (1, 83, 63));
    EXPECT_NEAR (set->takeJogDelta (3), 3 * 10.417, 3 * 0.001) << "four forward, one back";
    EXPECT_EQ (set->takeJogDelta (2), 0.0);

    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] { return countScratch (commands.target.invocations, 3).releases > 0; }));
    // Runs on for longer than the 100 ms release delay, so that a second release would still be
    // counted below.
    miditest::runMessageLoop (150);
    const auto count = countScratch (commands.target.invocations, 3);
    EXPECT_GE (count.presses, 1);
    EXPECT_EQ (count.releases, 1) << "one release, 100 ms after the last message";
    EXPECT_EQ (count.jogCommands, 0);
    EXPECT_EQ (countScratch (commands.target.invocations, 2).presses, 0) << "deck A untouched";
}

// Turns both jogs in alternation, deck A on CC 25 and deck B on CC 24, to show that each deck has
// its own press and release. In contrast to the iMix and the SCS1D, jog commands are expected to
// reach the target here.
TEST_F (LayoutScratch, TotalControlJogsBothDecksWithAutoScratch)
{
    registry->registerMidiController (Layout::TotalControl, set.get(), 1, "TC", true);
    for (int i = 0; i < 3; ++i)
    {
        set->handleIncomingMidiMessageFrom ("TC", controller (1, 25, 1));
        set->handleIncomingMidiMessageFrom ("TC", controller (1, 24, 127));
        miditest::runMessageLoop (30);
    }
    // Waits for both decks, since stopping at the first release could leave the other deck's still
    // to come and make its count 0.
    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] {
        return countScratch (commands.target.invocations, 2).releases > 0 && countScratch (commands.target.invocations, 3).releases > 0;
    }));
    miditest::runMessageLoop (150);
    for (int deck : { 2, 3 })
    {
        // Three rounds 30 ms apart give three presses per deck, but a single release, because no
        // gap is long enough to end the scratch between rounds.
        const auto count = countScratch (commands.target.invocations, deck);
        EXPECT_EQ (count.presses, 3) << "a press with each message, deck channel " << deck;
        EXPECT_EQ (count.releases, 1) << deck;
        EXPECT_GE (count.jogCommands, 1) << deck;
    }
}
} // namespace
