#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "orva/midi/orva_ParametersCommandsManager.h"

// The large built-in layouts: fixed tables of rows, each row one event bound to one
// command word (or application command id), then the layout's jog decoder.

namespace orva
{
namespace
{
using Words = ParametersCommandsManager;

enum class Kind : unsigned char
{
    none,
    note,
    noteOff,
    cc
};

/** An event of a row: velocity -1 is a row that ignores the velocity. */
struct Ev
{
    Kind kind = Kind::none;
    int number = 0;
    int velocity = -1;
};

constexpr Ev cc (int number) { return { Kind::cc, number, -1 }; }
constexpr Ev note (int number, int velocity = -1) { return { Kind::note, number, velocity }; }
constexpr Ev noteOff (int number, int velocity) { return { Kind::noteOff, number, velocity }; }
constexpr Ev none {};

// Device channels of the command words; a plain command id has none.
constexpr int focusedDeck = 0, mixer = 1, deckA = 2, deckB = 3, beatMatcher = 4, mediaRack = 5;
constexpr int plainCommand = -1;
constexpr int deckD = -2; // the deck a one-deck layout is applied for

/** One row, or a pair of rows when the second event is given. */
struct Line
{
    Ev a;
    Ev b;
    int channelA;
    int channelB;
    int idA;
    int idB;
    int action;
};

constexpr Line decks (Ev a, Ev b, int id, int action) { return { a, b, deckA, deckB, id, id, action }; }
constexpr Line mix (Ev a, Ev b, int idA, int idB, int action) { return { a, b, mixer, mixer, idA, idB, action }; }
constexpr Line match (Ev a, Ev b, int idA, int idB, int action) { return { a, b, beatMatcher, beatMatcher, idA, idB, action }; }
constexpr Line commands (Ev a, Ev b, int idA, int idB) { return { a, b, plainCommand, plainCommand, idA, idB, 0 }; }
constexpr Line one (Ev a, int channel, int id, int action) { return { a, none, channel, channel, id, id, action }; }
constexpr Line command (Ev a, int id) { return { a, none, plainCommand, plainCommand, id, id, 0 }; }

// Media rack and focus commands.
constexpr int focusOnNextPlayer = 0x30001, focusOnPreviousPlayer = 0x30002;
constexpr int nextInSelectedPane = 0x20055, previousInSelectedPane = 0x20056, select = 0x20057;
constexpr int selectA = 0x20058, selectB = 0x20059, selectFocus = 0x20060;
constexpr int backInSelectedPane = 0x20064, shift = 0x20065;

juce::CommandID commandFor (int channel, int id, int action)
{
    if (channel == plainCommand)
        return (juce::CommandID) id;
    return Words::makeParameterCommand ((unsigned char) action, (unsigned char) channel, (unsigned char) id, 0);
}

MidiEvent eventFor (Ev ev, int midiChannel, const juce::String& deviceName)
{
    const bool sensitive = ev.velocity >= 0;
    const int velocity = sensitive ? ev.velocity : 0;
    switch (ev.kind)
    {
        case Kind::cc: return MidiEvent (ev.number, midiChannel, -1, MidiEvent::continuousController, deviceName);
        case Kind::noteOff: return MidiEvent (-1, midiChannel, ev.number, MidiEvent::noteOff, deviceName, sensitive, velocity);
        case Kind::note:
        case Kind::none: break;
    }
    return MidiEvent (-1, midiChannel, ev.number, MidiEvent::noteOn, deviceName, sensitive, velocity);
}

void addRow (MidiMappingSet* set, juce::CommandID command, Ev ev, int midiChannel, const juce::String& deviceName)
{
    set->addMidiEvent (command, eventFor (ev, midiChannel, deviceName), -1);
}

template <size_t N>
void addLines (MidiMappingSet* set, const Line (&lines)[N], int midiChannel, const juce::String& deviceName,
               int deckChannel = deckD)
{
    const auto resolve = [deckChannel] (int channel) { return channel == deckD ? deckChannel : channel; };
    for (const auto& line : lines)
    {
        addRow (set, commandFor (resolve (line.channelA), line.idA, line.action), line.a, midiChannel, deviceName);
        if (line.b.kind != Kind::none)
            addRow (set, commandFor (resolve (line.channelB), line.idB, line.action), line.b, midiChannel, deviceName);
    }
}

//==============================================================================
constexpr Line vci100ksLines[] = {
    decks (cc (14), cc (15), 49, 12),                         // Pitch Value
    decks (note (12, 127), note (13, 127), 49, 0),            // Pitch Reset
    decks (note (51), note (55), 11, 7),                      // Cue
    decks (note (50, 127), note (54, 127), 254, 5),           // Play / Pause
    decks (note (66, 127), note (67, 127), 47, 6),            // Next Pitch Mode
    decks (note (68, 127), note (69, 127), 45, 5),            // Reverse
    decks (note (53, 127), note (57, 127), 8, 6),             // Auto Loop Trigger
    mix (note (72, 127), note (73, 127), 22, 40, 5),          // Cue - channel A / B
    mix (cc (20), cc (24), 8, 26, 13),                        // Gain
    mix (note (14, 127), note (18, 127), 8, 26, 0),           // Gain reset
    mix (cc (21), cc (25), 18, 36, 13),                       // Treble Gain
    mix (note (15, 127), note (19, 127), 18, 36, 0),          //   reset
    mix (cc (22), cc (26), 14, 32, 13),                       // Middle Gain
    mix (note (16, 127), note (20, 127), 14, 32, 0),          //   reset
    mix (cc (23), cc (27), 10, 28, 13),                       // Bass Gain
    mix (note (17, 127), note (21, 127), 10, 28, 0),          //   reset
    mix (cc (12), cc (13), 6, 24, 15),                        // Volume
    one (cc (7), mixer, 1, 15),                               // Master Volume
    one (cc (88), mixer, 2, 15),                              // Cue Volume
    one (cc (8), mixer, 3, 15),                               // Crossfader
    match (note (70, 127), note (71, 127), 1, 2, 6),          // Match A with B / B with A
    one (note (98, 127), focusedDeck, 3, 6),                  // Loop In
    one (note (99, 127), focusedDeck, 4, 6),                  // Loop Out
    one (note (100, 127), focusedDeck, 5, 6),                 // Reloop
    one (note (101, 127), focusedDeck, 7, 6),                 // Auto Loop -
    one (note (102, 127), focusedDeck, 6, 6),                 // Auto Loop +
    decks (cc (16), cc (17), 57, 15),                         // Jog Scratch
    decks (note (48), note (49), 58, 7),                      // Jog Scratch Start / Stop with force mode
    decks (cc (18), cc (19), 62, 15),                         // Jog Stutter
    decks (note (107, 127), note (108, 127), 60, 6),          // Jog Stutter Stop
    one (note (75), focusedDeck, 21, 7),                      // Locator Shift
    one (note (84), focusedDeck, 15, 7),                      // Locator 1
    one (note (87), focusedDeck, 16, 7),                      // Locator 2
    one (note (90), focusedDeck, 17, 7),                      // Locator 3
    decks (note (74), note (76), 21, 7),                      // Locator Shift
    decks (note (83), note (85), 15, 7),                      // Locator 1
    decks (note (86), note (88), 16, 7),                      // Locator 2
    decks (note (89), note (91), 17, 7),                      // Locator 3
    command (note (104, 127), focusOnNextPlayer),
    command (note (103, 127), focusOnPreviousPlayer),
    command (note (93, 127), nextInSelectedPane),
    command (note (92, 127), previousInSelectedPane),
    commands (note (96, 127), note (97, 127), selectA, selectB),
    command (note (94), shift),
    decks (note (58, 127), note (60, 127), 31, 6),            // Bend Up
    decks (note (59, 127), note (61, 127), 32, 6),            // Bend Down
    decks (noteOff (58, 0), noteOff (60, 0), 37, 6),          // Bend Off
    decks (noteOff (59, 0), noteOff (61, 0), 37, 6),          // Bend Off
};

constexpr Line vci100Lines[] = {
    decks (cc (14), cc (15), 49, 12),                         // Pitch Value
    decks (note (12, 127), note (13, 127), 49, 0),            // Pitch Reset
    decks (note (52), note (56), 12, 7),                      // Cue
    decks (note (50, 127), note (54, 127), 254, 5),           // Play / Pause
    decks (note (53, 127), note (57, 127), 13, 6),            // Cue Set
    decks (note (51, 127), note (55, 127), 14, 6),            // Cue Play
};

// The CDJ-400's deck rows; its note 51 row takes its command from the deck channel.
constexpr Line cdj400Lines[] = {
    one (cc (29), deckD, 49, 14),                             // Pitch Value
    one (note (1), deckD, 11, 7),                             // Cue
    one (note (0, 127), deckD, 254, 5),                       // Play / Pause
    one (note (17, 127), deckD, 47, 6),                       // Next Pitch Mode
    one (note (33, 127), deckD, 45, 5),                       // Reverse
    one (note (18, 127), deckD, 46, 5),                       // Vinyl Mode
    one (note (6, 127), deckD, 3, 6),                         // Loop In
    one (note (7, 127), deckD, 4, 6),                         // Loop Out
    one (note (8, 127), deckD, 5, 6),                         // Reloop
    one (note (23, 127), deckD, 7, 6),                        // Auto Loop -
    one (note (22, 127), deckD, 6, 6),                        // Auto Loop +
    one (note (3), deckD, 27, 7),                             // Smart Seek Backward
    one (note (2), deckD, 26, 7),                             // Smart Seek Forward
    one (note (16, 127), deckD, 50, 6),                       // Next Pitch Range
    one (cc (16), deckD, 57, 15),                             // Jog Scratch
    one (note (32), deckD, 56, 7),                            // Jog Scratch Start / Stop
    one (note (11), deckD, 22, 7),                            // locatorKey
    one (note (10), deckD, 23, 7),                            // locatorTimedAction
    one (cc (79), mediaRack, 1, 15),                          // browseInSelectedPane
};

constexpr Line cdj400LastLines[] = {
    command (note (34), shift),
    command (note (50, 127), backInSelectedPane),
    one (cc (48), deckD, 38, 15),                             // Pitch Bend
};

// The SCS1D's deck rows; its two beat-matcher rows take their command from the deck channel.
constexpr Line scs1dLines[] = {
    one (cc (0), deckD, 49, 13),                              // Pitch Value
    one (note (43), deckD, 11, 7),                            // Cue
    one (note (41, 127), deckD, 254, 5),                      // Play / Pause
    one (note (6, 127), deckD, 50, 6),                        // Next Pitch Range
    one (cc (2), deckD, 57, 15),                              // Jog Scratch
    one (note (127), deckD, 56, 7),                           // Jog Scratch Start / Stop
    one (note (46), deckD, 26, 7),                            // Smart Seek Forward
    one (note (47), deckD, 27, 7),                            // Smart Seek Backward
    one (note (7, 0), deckD, 49, 0),                          // Pitch Reset
    command (note (64, 127), focusOnNextPlayer),
    one (note (32), deckD, 15, 7),                            // Locator 1
    one (note (33), deckD, 16, 7),                            // Locator 2
    one (note (34), deckD, 17, 7),                            // Locator 3
    one (note (48), deckD, 18, 6),                            // Unset Locator 1
    one (note (49), deckD, 19, 6),                            // Unset Locator 2
    one (note (50), deckD, 20, 6),                            // Unset Locator 3
    one (note (35), deckD, 8, 6),                             // Auto Loop Trigger
    one (note (51, 127), deckD, 7, 6),                        // Auto Loop -
};

constexpr Line vcm100Lines[] = {
    decks (cc (14), cc (15), 49, 12),                         // Pitch Value
    decks (note (52), note (56), 11, 7),                      // Cue
    decks (note (51, 127), note (55, 127), 14, 6),            // Cue Play
    decks (note (53, 127), note (57, 127), 13, 6),            // Cue Set
    decks (note (50, 127), note (54, 127), 254, 5),           // Play / Pause
    mix (note (72, 127), note (73, 127), 22, 40, 5),          // Cue - channel A / B
    mix (cc (28), cc (29), 8, 26, 13),                        // Gain
    mix (cc (20), cc (24), 18, 36, 13),                       // Treble Gain
    mix (cc (21), cc (25), 14, 32, 13),                       // Middle Gain
    mix (cc (23), cc (27), 10, 28, 13),                       // Bass Gain
    mix (cc (12), cc (13), 6, 24, 15),                        // Volume
    one (cc (7), mixer, 1, 15),                               // Master Volume
    one (cc (88), mixer, 2, 15),                              // Cue Volume
    one (cc (8), mixer, 3, 15),                               // Crossfader
    match (note (70, 127), note (71, 127), 1, 2, 6),          // Match A with B / B with A
    command (note (93, 127), nextInSelectedPane),
    command (note (92, 127), previousInSelectedPane),
    commands (note (96, 127), note (97, 127), selectA, selectB),
    command (note (94), shift),
    decks (note (109, 127), note (111, 127), 31, 6),          // Bend Up
    decks (note (110, 127), note (112, 127), 32, 6),          // Bend Down
    decks (noteOff (109, 0), noteOff (111, 0), 37, 6),        // Bend Off
    decks (noteOff (110, 0), noteOff (112, 0), 37, 6),        // Bend Off
    one (note (100), focusedDeck, 21, 7),                     // Locator Shift
    one (note (98), focusedDeck, 15, 7),                      // Locator 1
    one (note (99), focusedDeck, 16, 7),                      // Locator 2
    one (note (101), focusedDeck, 17, 7),                     // Locator 3
    decks (note (66, 127), note (67, 127), 8, 6),             // Auto Loop Trigger
};

constexpr Line totalControlLines[] = {
    decks (cc (11), cc (12), 49, 15),                         // Pitch Value
    decks (note (51), note (60), 11, 7),                      // Cue
    decks (note (59, 127), note (68, 127), 14, 6),            // Cue Play
    decks (note (67, 127), note (76, 127), 254, 5),           // Play / Pause
    decks (cc (2), cc (6), 10, 15),                           // Auto Loop Control (inverted)
    decks (note (57, 127), note (61, 127), 8, 6),             // Auto Loop Trigger
    decks (note (66), note (70), 31, 7),                      // Bend Up
    decks (note (65), note (69), 32, 7),                      // Bend Down
    match (note (56, 127), note (63, 127), 1, 2, 6),          // Match A with B / B with A
    mix (cc (13), cc (14), 8, 26, 15),                        // Gain
    mix (cc (16), cc (17), 18, 36, 15),                       // Treble Gain
    mix (cc (18), cc (19), 14, 32, 15),                       // Middle Gain
    mix (cc (20), cc (21), 10, 28, 15),                       // Bass Gain
    mix (cc (8), cc (9), 6, 24, 15),                          // Volume
    mix (note (83, 127), note (84, 127), 13, 31, 5),          // Kill Bass
    mix (note (85, 127), note (81, 127), 17, 35, 5),          // Kill Middle
    mix (note (80, 127), note (82, 127), 21, 39, 5),          // Kill Treble
    mix (note (48, 127), note (55, 127), 22, 40, 5),          // Cue - channel A / B
    one (cc (10), mixer, 3, 14),                              // Crossfader
    decks (note (64, 127), note (71, 127), 47, 6),            // Next Pitch Mode
    one (cc (23), mixer, 1, 15),                              // Master Volume
    one (cc (15), mixer, 2, 15),                              // Cue Volume
    decks (cc (25), cc (24), 57, 15),                         // Jog Scratch
    decks (cc (3), cc (7), 28, 15),                           // Smart Seek Control
    decks (note (58, 127), note (62, 127), 29, 6),            // Smart Seek Length Inc
    decks (note (73, 127), note (77, 127), 45, 5),            // Reverse
    decks (note (74, 127), note (78, 127), 46, 5),            // Vinyl Mode
    decks (note (49), note (53), 22, 7),                      // locatorKey
    decks (note (50, 127), note (54, 127), 25, 6),            // delocatorKey
    decks (cc (0), cc (4), 24, 15),                           // locatorControl
    commands (note (75, 127), note (52, 127), selectA, selectB),
    command (note (79, 127), select),
    command (note (72), shift),
    one (cc (26), mediaRack, 1, 15),                          // browseInSelectedPane
    decks (cc (1), cc (5), 63, 15),                           // Display Zoom
};

/** A DP2 deck A row: its deck B twin is derived from it. */
struct Dp2Line
{
    int midiChannel;
    Ev ev;
    int channel;
    int id;
    int action;
};

constexpr Dp2Line dp2DeckALines[] = {
    { 1, cc (18), deckA, 49, 15 },                            // Pitch Value
    { 1, note (25), deckA, 11, 7 },                           // Cue
    { 4, note (25, 127), deckA, 14, 6 },                      // Cue Play
    { 1, note (9, 127), deckA, 13, 6 },                       // Cue Set
    { 1, note (54, 127), deckA, 45, 5 },                      // Reverse
    { 1, note (26, 127), deckA, 254, 5 },                     // Play / Pause
    { 1, note (24, 127), deckA, 5, 6 },                       // Reloop
    { 1, note (22, 127), deckA, 3, 6 },                       // Loop In
    { 1, note (23, 127), deckA, 4, 6 },                       // Loop Out
    { 1, cc (9), deckA, 9, 15 },                              // Auto Loop Control
    { 1, note (28, 127), deckA, 8, 6 },                       // Auto Loop Trigger
    { 1, note (60), deckA, 31, 7 },                           // Bend Up
    { 1, note (59), deckA, 32, 7 },                           // Bend Down
    { 4, note (60), deckA, 35, 7 },                           // Fine Bend Up
    { 4, note (59), deckA, 36, 7 },                           // Fine Bend Down
    { 1, note (56, 127), beatMatcher, 1, 6 },                 // Match A with B
    { 4, note (56, 127), beatMatcher, 4, 6 },                 // Sync A with B
    { 1, cc (1), mixer, 7, 15 },                              // Gain A Inc/Dec
    { 1, note (27, 127), mixer, 8, 0 },                       // Gain A
    { 1, cc (19), mixer, 18, 15 },                            // Treble Gain A
    { 1, cc (20), mixer, 14, 15 },                            // Middle Gain A
    { 1, cc (21), mixer, 10, 15 },                            // Bass Gain A
    { 1, cc (22), mixer, 6, 15 },                             // Volume A
    { 1, note (69, 127), mixer, 9, 5 },                       // Mute A
    { 1, note (70, 127), mixer, 21, 5 },                      // Kill Treble A
    { 1, note (71, 127), mixer, 17, 5 },                      // Kill Middle A
    { 1, note (72, 127), mixer, 13, 5 },                      // Kill Bass A
    { 1, note (53, 127), mixer, 22, 5 },                      // Cue - channel A
    { 1, note (57, 127), deckA, 47, 6 },                      // Next Pitch Mode
    { 4, note (57, 127), deckA, 48, 6 },                      // Previous Pitch Mode
    { 1, note (58, 127), deckA, 50, 6 },                      // Next Pitch Range
    { 4, note (58, 127), deckA, 51, 6 },                      // Previous Pitch Range
    { 1, note (21), deckA, 26, 7 },                           // Smart Seek Forward
    { 1, note (13), deckA, 27, 7 },                           // Smart Seek Backward
    { 4, note (13, 127), deckA, 30, 6 },                      // Smart Seek Length Dec
    { 4, note (21, 127), deckA, 29, 6 },                      // Smart Seek Length Inc
    { 1, note (52, 127), deckA, 46, 5 },                      // Vinyl Mode
    { 1, note (80), deckA, 56, 7 },                           // Jog Scratch Start / Stop
    { 1, cc (25), deckA, 57, 15 },                            // Jog Scratch
    { 1, note (10), deckA, 15, 7 },                           // Locator 1
    { 1, note (11), deckA, 16, 7 },                           // Locator 2
    { 1, note (12), deckA, 17, 7 },                           // Locator 3
    { 4, note (10, 127), deckA, 18, 6 },                      // Unset Locator 1
    { 4, note (11, 127), deckA, 19, 6 },                      // Unset Locator 2
    { 4, note (12, 127), deckA, 20, 6 },                      // Unset Locator 3
    { 1, note (51, 127), deckA, 64, 6 },                      // Display Mode
    { 1, cc (17), deckA, 63, 15 },                            // Display Zoom
    { 1, note (29, 127), deckA, 63, 0 },                      // Display Zoom reset
    { 1, note (61, 127), plainCommand, selectA, 0 },
    { 4, note (61, 127), plainCommand, selectA, 0 },
    { 1, note (55), plainCommand, shift, 0 },
};

/** The deck B twin of a deck A row: channels 2 and 5, deck B, the mixer's B parameter
    (18 on), the beat matcher's B command and selectB; the shift stays. */
Dp2Line dp2DeckBLine (Dp2Line line)
{
    line.midiChannel += 1;
    switch (line.channel)
    {
        case deckA: line.channel = deckB; break;
        case mixer: line.id += 18; break;
        case beatMatcher: line.id += 1; break;
        case plainCommand: line.id = line.id == selectA ? selectB : line.id; break;
        default: break;
    }
    return line;
}

constexpr Line dp2MixerLines[] = {
    one (cc (5), mixer, 3, 15),                               // Crossfader
    one (cc (4), mixer, 1, 15),                               // Master Volume
    one (cc (3), mixer, 2, 15),                               // Cue Volume
    command (note (1, 127), select),
    one (cc (1), mediaRack, 2, 15),                           // alternativeBrowseInSelectedPane
};

constexpr Line iMixLines[] = {
    decks (cc (68), cc (64), 49, 15),                         // Pitch Value
    decks (note (13), note (48), 11, 7),                      // Cue
    decks (note (3, 127), note (52, 127), 45, 5),             // Reverse
    decks (note (20, 127), note (55, 127), 254, 5),           // Play / Pause
    decks (note (1, 127), note (36, 127), 3, 6),              // Loop In
    decks (note (8, 127), note (43, 127), 4, 6),              // Loop Out
    decks (note (15, 127), note (50, 127), 5, 6),             // Reloop
    one (note (22, 7), deckA, 31, 6),                         // Bend Up
    one (note (14, 7), deckA, 32, 6),                         // Bend Down
    one (noteOff (14, 0), deckA, 37, 6),                      // Bend Off
    // Note 22's bend lasts until a Bend Off: its release must end it as note 14's does.
    one (noteOff (22, 0), deckA, 37, 6),                      // Bend Off
    one (note (29), deckB, 31, 7),                            // Bend Up
    one (note (49), deckB, 32, 7),                            // Bend Down
    match (note (7, 127), note (56, 127), 4, 5, 6),           // Sync A with B / B with A
    match (note (5, 127), note (12, 127), 1, 2, 6),           // Match A with B / B with A
    mix (cc (72), cc (75), 8, 26, 15),                        // Gain
    mix (cc (69), cc (76), 18, 36, 15),                       // Treble Gain
    mix (cc (70), cc (74), 14, 32, 15),                       // Middle Gain
    mix (cc (71), cc (73), 10, 28, 15),                       // Bass Gain
    mix (cc (67), cc (66), 6, 24, 15),                        // Volume
    mix (note (21, 127), note (42, 127), 13, 31, 5),          // Kill Bass
    mix (note (28, 127), note (35, 127), 17, 35, 5),          // Kill Middle
    mix (note (32, 127), note (39, 127), 21, 39, 5),          // Kill Treble
    mix (note (17, 127), note (24, 127), 22, 40, 5),          // Cue - channel A / B
    one (cc (65), mixer, 3, 14),                              // Crossfader
    decks (note (27, 127), note (34, 127), 47, 6),            // Next Pitch Mode
    decks (note (6, 127), note (41, 127), 46, 5),             // Vinyl Mode
    decks (note (82, 65), note (83, 65), 57, 15),             // Jog Scratch
    decks (note (82, 63), note (83, 63), 57, 15),             // Jog Scratch
    command (note (81, 65), nextInSelectedPane),
    command (note (81, 63), previousInSelectedPane),
    commands (note (10, 127), note (45, 127), selectA, selectB),
    command (note (80, 65), nextInSelectedPane),
    command (note (80, 63), previousInSelectedPane),
    command (note (2, 127), shift),
    // The shift's releases release the shift (a key-up), so it never sticks.
    command (noteOff (2, 0), shift),
    command (note (30, 127), shift),
    command (noteOff (30, 0), shift),
};

bool isDeckChannel (unsigned char deckChannel)
{
    return deckChannel == deckA || deckChannel == deckB || deckChannel == focusedDeck;
}

/** 0, 1, 2 for deck channels 2, 3, 0. */
int deckIndex (unsigned char deckChannel)
{
    return deckChannel == deckA ? 0 : deckChannel == deckB ? 1 : 2;
}
} // namespace

void MidiControllersMappings::registerVCI100KS (MidiMappingSet* set, int midiChannel, bool oldFirmware,
                                                const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    addLines (set, vci100ksLines, midiChannel, deviceName);
    setJogHandler (oldFirmware ? VCI100KSOldFirmware : VCI100KSNewFirmware, deviceName);
}

void MidiControllersMappings::registerVCI100 (MidiMappingSet* set)
{
    addLines (set, vci100Lines, 1, {});
    setJogHandler (VCI100, {});
}

void MidiControllersMappings::registerCDJ400 (MidiMappingSet* set, unsigned char deckChannel, int midiChannel,
                                              const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    addLines (set, cdj400Lines, midiChannel, deviceName, deckChannel);
    if (isDeckChannel (deckChannel))
    {
        constexpr int selects[] = { selectA, selectB, selectFocus };
        addRow (set, selects[deckIndex (deckChannel)], note (51, 127), midiChannel, deviceName);
    }
    addLines (set, cdj400LastLines, midiChannel, deviceName, deckChannel);

    if (isDeckChannel (deckChannel))
        setJogHandler (deckChannel == deckA ? CDJ400DeckA : deckChannel == deckB ? CDJ400DeckB : CDJ400FocusedDeck,
                       deviceName);
}

void MidiControllersMappings::registerSCS1D (MidiMappingSet* set, unsigned char deckChannel, int midiChannel,
                                             const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    addLines (set, scs1dLines, midiChannel, deviceName, deckChannel);
    if (! isDeckChannel (deckChannel))
        return;

    // Sync and match of the deck with the other one: 4/5/6 and 1/2/3 for decks A, B, focused.
    const int index = deckIndex (deckChannel);
    addRow (set, commandFor (beatMatcher, 4 + index, 6), note (42, 127), midiChannel, deviceName);
    addRow (set, commandFor (beatMatcher, 1 + index, 6), note (40, 127), midiChannel, deviceName);
    setJogHandler (deckChannel == deckA ? SCS1DDeckA : deckChannel == deckB ? SCS1DDeckB : SCS1DFocusedDeck, deviceName);
}

void MidiControllersMappings::registerVCM100 (MidiMappingSet* set, int midiChannel, const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    // The VCM-100 has no jog: the decoder registry is not touched.
    addLines (set, vcm100Lines, midiChannel, deviceName);
}

void MidiControllersMappings::registerTotalControl (MidiMappingSet* set, int midiChannel, const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    addLines (set, totalControlLines, midiChannel, deviceName);
    setJogHandler (TotalControl, deviceName);
}

void MidiControllersMappings::registerDP2 (MidiMappingSet* set, const juce::String& deviceName)
{
    const auto add = [&] (const Dp2Line& line) {
        addRow (set, commandFor (line.channel, line.id, line.action), line.ev, line.midiChannel, deviceName);
    };
    for (const auto& line : dp2DeckALines)
        add (line);
    for (const auto& line : dp2DeckALines)
        add (dp2DeckBLine (line));
    addLines (set, dp2MixerLines, 3, deviceName);
    setJogHandler (DP2, deviceName);
}

void MidiControllersMappings::registerIMIX (MidiMappingSet* set, int midiChannel, const juce::String& deviceName)
{
    if (midiChannel <= 0)
        return;
    addLines (set, iMixLines, midiChannel, deviceName);
    setJogHandler (IMix, deviceName);
}
} // namespace orva
