// The deck panel's commands: their texts, flags and default keys, the two lists a panel
// publishes, and what each one does.

#include "orva/engine/main/orva_CommandCategories.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/player/orva_PlayerComponent.h"
#include "orva/ui/player/orva_TempoEditor.h"
#include "orva/ui/player/orva_WaveformView.h"

namespace orva
{
namespace
{
using Words = ParametersCommandsManager;

// Looks the text up in the installed translation. JUCE hands the text back unchanged when it has
// no mapping for it, so the English words in the table double as the fallback.
juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

// Keeps a command out of the key editor while leaving it available to other callers, such as MIDI.
constexpr int hidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
// Asks JUCE to invoke the command on key release as well as on press. The two smart seek rows, 26
// and 27, need this because internalPerform stops the seek on the release.
constexpr int keyUpDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

/** Texts and flags of one parameter byte; channel- or action-dependent rows are patched
    in fillCommandInfo. */
struct CommandRow
{
    // Matched against getDeviceParameterId, so it must be unique here: findRow returns the first
    // hit.
    int id;
    const char* shortName;
    const char* description;
    // The starting value only. fillCommandInfo replaces it for ids 31 to 36 and for id 49 with
    // action 0.
    int flags;
};

// clang-format off
const CommandRow commandRows[] = {
    { 1, "Play", "Play", hidden },
    { 2, "Pause", "Pause", hidden },
    { 3, "Loop In", "Loop In", 0 },
    { 4, "Loop Out", "Loop Out", 0 },
    { 5, "Reloop", "Reloop", 0 },
    { 6, "Auto Loop Increment", "Auto Loop +", 0 },
    { 7, "Auto Loop Decrement", "Auto Loop -", 0 },
    { 8, "Auto Loop Trigger", "Auto Loop Trigger", 0 },
    { 9, "Auto Loop Control", "Auto Loop Control", hidden },
    { 10, "Auto Loop Control (inverted)", "Auto Loop Control (inverted)", hidden },
    { 11, "Cue", "Cue", hidden },
    { 12, "Cue", "Cue", 0 },
    { 13, "Cue Set", "Cue Set", 0 },
    { 14, "Cue Play", "Cue Play", 0 },
    { 15, "Locator 1", "Locator 1", 0 },
    { 16, "Locator 2", "Locator 2", 0 },
    { 17, "Locator 3", "Locator 3", 0 },
    { 18, "Unset Locator 1", "Unset Locator 1", 0 },
    { 19, "Unset Locator 2", "Unset Locator 2", 0 },
    { 20, "Unset Locator 3", "Unset Locator 3", 0 },
    { 21, "Locator Shift", "Locator Shift", hidden },
    { 22, "locatorKey", "locatorKey", hidden },
    { 23, "locatorTimedAction", "locatorTimedAction", hidden },
    { 24, "locatorControl", "locatorControl", hidden },
    { 25, "delocatorKey", "delocatorKey", hidden },
    { 26, "Smart Seek Forward", "Smart Seek Forward", keyUpDown },
    { 27, "Smart Seek Backward", "Smart Seek Backward", keyUpDown },
    { 28, "Smart Seek Control", "Smart Seek Control", hidden },
    { 29, "Smart Seek Length Inc", "Smart Seek Length Inc", 0 },
    { 30, "Smart Seek Length Dec", "Smart Seek Length Dec", 0 },
    { 31, "Pitch Bend Up", "Bend Up", 0 },
    { 32, "Pitch Bend Down", "Bend Down", 0 },
    { 33, "Coarse Pitch Bend Up", "Coarse Bend Up", 0 },
    { 34, "Coarse Pitch Bend Down", "Coarse Bend Down", 0 },
    { 35, "Fine Pitch Bend Up", "Fine Bend Up", 0 },
    { 36, "Fine Pitch Bend Down", "Fine Bend Down", 0 },
    { 37, "Pitch Bend Off", "Bend Off", hidden },
    { 38, "Pitch Bend", "Pitch Bend", hidden },
    { 39, "Pitch Increment", "Pitch +", 0 },
    { 40, "Pitch Decrement", "Pitch -", 0 },
    { 41, "Fine Pitch Increment", "Fine Pitch +", 0 },
    { 42, "Fine Pitch Decrement", "Fine Pitch -", 0 },
    { 43, "Coarse Pitch Increment", "Coarse Pitch +", 0 },
    { 44, "Coarse Pitch Decrement", "Coarse Pitch -", 0 },
    { 45, "Reverse", "Reverse", 0 },
    { 46, "Vinyl Mode", "Vinyl Mode On/Off", 0 },
    { 47, "Next Pitch Mode", "Next Pitch Mode", 0 },
    { 48, "Previous Pitch Mode", "Previous Pitch Mode", 0 },
    { 49, "Pitch Value", "Pitch Value", hidden },
    { 50, "Next Pitch Range", "Next Pitch Range", hidden },
    { 51, "Previous Pitch Range", "Previous Pitch Range", hidden },
    { 52, "Jog Forward", "Jog Forward", hidden },
    { 53, "Jog Backward", "Jog Backward", hidden },
    { 54, "Jog Scratch Start", "Jog Scratch Start", hidden },
    { 55, "Jog Scratch Stop", "Jog Scratch Stop", hidden },
    { 56, "Jog Scratch Start / Stop", "Jog Scratch Start / Stop", hidden },
    { 57, "Jog Scratch", "Jog Scratch", hidden },
    { 58, "Jog Scratch Start / Stop with force mode", "Jog Scratch Start / Stop with force mode", hidden },
    { 59, "Jog Stutter Start", "Jog Stutter Start", hidden },
    { 60, "Jog Stutter Stop", "Jog Stutter Stop", hidden },
    { 61, "Jog Stutter Start / Stop", "Jog Stutter Start / Stop", hidden },
    { 62, "Jog Stutter", "Jog Stutter", hidden },
    { 63, "Display Zoom", "Display Zoom", hidden },
    { 64, "Display Mode", "Display Mode", hidden },
    { 65, "Tap Tempo", "Tap Tempo", 0 },
    { 254, "Play / Pause", "Play / Pause", 0 },
};
// clang-format on

const CommandRow* findRow (int id)
{
    // A linear scan is enough for a table this short, and the rows need no particular order.
    for (const auto& row : commandRows)
        if (row.id == id)
            return &row;
    // Null makes fillCommandInfo leave the caller's info untouched.
    return nullptr;
}

/** (action, parameter) pairs; the channel is filled in by the caller. */
struct Entry
{
    // One parameter may appear with several actions, and each pair becomes a command id of its
    // own: parameter 49 is listed with actions 15, 14, 13, 12 and 0.
    unsigned char action, parameter;
};

// clang-format off
const Entry focusedList[] = {
    { 5, 254 },
    { 6, 1 }, { 6, 2 }, { 6, 3 }, { 6, 4 }, { 6, 5 }, { 6, 7 }, { 6, 6 }, { 6, 8 },
    { 15, 9 }, { 15, 10 },
    { 7, 11 }, { 7, 12 },
    { 6, 13 }, { 6, 14 },
    { 7, 15 }, { 7, 16 }, { 7, 17 },
    { 6, 18 }, { 6, 19 }, { 6, 20 },
    { 7, 21 }, { 7, 22 }, { 7, 23 },
    { 15, 24 },
    { 6, 25 },
    { 7, 31 }, { 7, 32 },
    { 15, 38 },
    { 6, 31 }, { 6, 32 },
    { 6, 37 },
    { 6, 39 }, { 0, 40 }, { 6, 41 }, { 0, 42 }, { 6, 43 }, { 0, 44 },
    { 5, 45 }, { 5, 46 },
    { 6, 47 }, { 6, 48 },
    { 15, 49 }, { 14, 49 }, { 13, 49 }, { 12, 49 }, { 0, 49 },
    { 6, 52 }, { 6, 53 },
    { 5, 54 }, { 5, 55 },
    { 7, 56 }, { 7, 58 },
    { 15, 57 },
    { 6, 59 }, { 6, 60 },
    { 7, 61 },
    { 15, 62 },
    { 6, 50 }, { 6, 51 },
    { 7, 27 }, { 7, 26 },
    { 15, 28 },
    { 6, 29 }, { 6, 30 },
    { 15, 63 }, { 0, 63 },
    { 6, 64 }, { 6, 65 },
};

// Not a copy of the focused list: it adds the coarse and fine bends 33 to 36, each with actions 7
// and 6, and it lists 40, 42 and 44 with action 6 where the focused list has action 0. A change to
// one list therefore does not carry over to the other.
const Entry ownListHead[] = {
    { 5, 254 },
    { 6, 1 }, { 6, 2 }, { 6, 3 }, { 6, 4 }, { 6, 5 },
    { 6, 7 }, { 6, 6 }, { 6, 8 },
    { 15, 9 }, { 15, 10 },
    { 7, 11 }, { 7, 12 },
    { 6, 13 }, { 6, 14 },
    { 7, 15 }, { 7, 16 }, { 7, 17 },
    { 6, 18 }, { 6, 19 }, { 6, 20 },
    { 7, 21 }, { 7, 22 }, { 7, 23 },
    { 15, 24 },
    { 6, 25 },
    { 7, 31 }, { 7, 32 }, { 6, 31 }, { 6, 32 },
    { 7, 33 }, { 7, 34 }, { 6, 33 }, { 6, 34 },
    { 7, 35 }, { 7, 36 }, { 6, 35 }, { 6, 36 },
    { 15, 38 },
    { 6, 37 },
    { 6, 39 }, { 6, 40 }, { 6, 41 }, { 6, 42 }, { 6, 43 }, { 6, 44 },
    { 5, 45 }, { 5, 46 },
    { 6, 47 }, { 6, 48 },
    { 15, 49 }, { 14, 49 }, { 13, 49 }, { 12, 49 }, { 0, 49 },
    { 6, 52 }, { 6, 53 },
    { 5, 54 }, { 5, 55 },
    { 7, 56 }, { 7, 58 },
    { 15, 57 },
    { 6, 59 }, { 6, 60 },
    { 7, 61 },
    { 15, 62 },
    { 6, 50 }, { 6, 51 },
};
// Both seek blocks hold the same five pairs and differ only in their order, which
// getOwnCommandList picks by channel.
const Entry ownSeekA[] = { { 15, 28 }, { 6, 29 }, { 6, 30 }, { 7, 27 }, { 7, 26 } };
const Entry ownSeekB[] = { { 7, 27 }, { 7, 26 }, { 15, 28 }, { 6, 29 }, { 6, 30 } };
const Entry ownListTail[] = { { 0, 63 }, { 15, 63 }, { 6, 64 }, { 6, 65 } };
// clang-format on

template <size_t N>
void append (juce::Array<juce::CommandID>& list, const Entry (&entries)[N], unsigned char channel)
{
    // The order of the array is the order in the published list. internalPerform later reads
    // action, parameter and value back out of such an id.
    for (const auto& e : entries)
        list.add (Words::makeParameterCommand (e.action, channel, e.parameter, 0));
}

/** Keypad plus and minus as X11 delivers them: "+" and 0xAD, never the framework's
    keypad codes. */
constexpr int x11KeypadPlus = '+';
constexpr int x11KeypadMinus = 0xAD;

// Adds to the defaults already present, so repeated calls give one command several keys.
void addKey (juce::ApplicationCommandInfo& info, int code, int modifiers)
{
    info.addDefaultKeypress (code, juce::ModifierKeys (modifiers));
}

// Lets JUCE parse a textual key, which may include modifiers, as in "shift + c".
void addLetter (juce::ApplicationCommandInfo& info, const char* description)
{
    info.defaultKeypresses.add (juce::KeyPress::createFromDescription (description));
}

/** A keypad key as the framework names it and, on Linux, as X11 delivers it. */
void addKeypad (juce::ApplicationCommandInfo& info, bool plus, int modifiers)
{
    // On Linux the command ends up with two default keys, this one and the X11 one below, both
    // with the same modifiers. Elsewhere it gets this one alone.
    addKey (info, plus ? juce::KeyPress::numberPadAdd : juce::KeyPress::numberPadSubtract, modifiers);
#if JUCE_LINUX
    addKey (info, plus ? x11KeypadPlus : x11KeypadMinus, modifiers);
#endif
}

// Called for focus commands only. The action matters just for ids 31, 32 and 49, which are
// published with more than one action; the other cases go by id alone.
void addDefaultKeys (juce::ApplicationCommandInfo& info, int id, unsigned char action)
{
    switch (id)
    {
        case 3: addLetter (info, "i"); break;
        case 4: addLetter (info, "o"); break;
        case 5: addLetter (info, "l"); break;
        case 6: addLetter (info, "k"); break;
        case 7: addLetter (info, "j"); break;
        case 8: addLetter (info, "u"); break;
        case 12: addLetter (info, "c"); break;
        case 13: addLetter (info, "shift + c"); break;
        case 14: addKey (info, juce::KeyPress::returnKey, 0); break;
        case 15: addKey (info, juce::KeyPress::F1Key, 0); break;
        case 16: addKey (info, juce::KeyPress::F2Key, 0); break;
        case 17: addKey (info, juce::KeyPress::F3Key, 0); break;
        case 18: addKey (info, juce::KeyPress::F1Key, shift); break;
        case 19: addKey (info, juce::KeyPress::F2Key, shift); break;
        case 20: addKey (info, juce::KeyPress::F3Key, shift); break;
        case 26: addKey (info, juce::KeyPress::rightKey, ctrl); break;
        case 27: addKey (info, juce::KeyPress::leftKey, ctrl); break;
        case 29: addKey (info, juce::KeyPress::upKey, ctrl); break;
        case 30: addKey (info, juce::KeyPress::downKey, ctrl); break;
        // The focused list holds this id with actions 7 and 6. Only action 7 gets the key,
        // otherwise one key press would be bound to two commands.
        case 31: if (action == 7) addLetter (info, "x"); break;
        case 32: if (action == 7) addLetter (info, "w"); break;
        case 39: addKeypad (info, true, 0); break;
        case 40: addKeypad (info, false, 0); break;
        case 41: addKeypad (info, true, shift); break;
        case 42: addKeypad (info, false, shift); break;
        case 43: addKeypad (info, true, ctrl); break;
        case 44: addKeypad (info, false, ctrl); break;
        case 45: addKey (info, juce::KeyPress::backspaceKey, 0); break;
        case 46: addLetter (info, "v"); break;
        case 47: addLetter (info, "p"); break;
        case 48: addLetter (info, "shift + p"); break;
        case 49:
            // Action 0 is the pitch reset. The other four actions listed for this id set a pitch
            // value and get no key.
            if (action == 0)
            {
                addKey (info, '0', shift);
#if JUCE_LINUX
                // Shift + "0" arrives as ")" on a US layout.
                addKey (info, ')', shift);
#endif
            }
            break;
        case 65: addLetter (info, "t"); break;
        case 254: addKey (info, juce::KeyPress::spaceKey, 0); break;
        default: break;
    }
}
} // namespace

// Uses channel 0 whichever panel asks, so both decks publish identical ids for the focused
// commands.
juce::Array<juce::CommandID> PlayerComponent::getFocusedCommandList()
{
    juce::Array<juce::CommandID> list;
    append (list, focusedList, 0);
    return list;
}

// Unlike the focused list, these ids carry the deck's own channel, so the same pair yields
// different commands for deck A and deck B. Channel 3 takes its seek block in its own order; any
// other channel takes the deck A order.
juce::Array<juce::CommandID> PlayerComponent::getOwnCommandList (unsigned char deviceId)
{
    juce::Array<juce::CommandID> list;
    append (list, ownListHead, deviceId);
    if (deviceId == 3)
        append (list, ownSeekB, deviceId);
    else
        append (list, ownSeekA, deviceId);
    append (list, ownListTail, deviceId);
    return list;
}

// Copies the table row, patches the few texts and flags that depend on the channel or action, then
// writes the result to info. An id without a row leaves info as it came in.
void PlayerComponent::fillCommandInfo (juce::CommandID c, juce::ApplicationCommandInfo& info, bool focused)
{
    const int id = Words::getDeviceParameterId (c);
    const auto action = Words::getAction (c);
    const auto* row = findRow (id);
    if (row == nullptr)
        return;

    juce::String shortName (row->shortName);
    juce::String description (row->description);
    int flags = row->flags;

    // The first matching branch wins. For example, id 49 with action 0 becomes a visible "Pitch
    // Reset", while with action 15 it stays the hidden "Pitch Value"; id 33 is hidden with action
    // 6 and shown with action 7.
    if (id == 5 && focused)
        shortName = description = "Loop";
    else if (id == 8 && focused)
        description = "Auto Loop";
    else if (id == 49 && action == 0)
    {
        shortName = description = "Pitch Reset";
        flags = 0;
    }
    else if (id == 50 && focused)
        shortName = description = "Change Pitch Range";
    else if (id >= 31 && id <= 36)
        flags = action == 6 ? hidden : 0;

    // Focus is tested first because a panel also describes channel 0 commands, which must not land
    // in its own deck's category.
    const char* category = focused ? CommandCategories::focusedDevice
                           : getDeviceChannelId() == 3 ? CommandCategories::playerB
                                                       : CommandCategories::playerA;
    // The zero passed as flags is a placeholder: the next statement stores the real ones. The raw
    // text pointers stay valid because both strings live until the end of the method.
    info.setInfo (tr (shortName.toRawUTF8()), tr (description.toRawUTF8()), category, 0);
    info.flags = flags;

    // Only the focus channel gets default keys. If the decks' own commands had them too, the space
    // bar, for instance, would be bound to both decks and the focused one at once.
    if (focused)
        addDefaultKeys (info, id, action);
}

void PlayerComponent::focusedPlayerGetCommandInfo (juce::CommandID c, juce::ApplicationCommandInfo& info)
{
    fillCommandInfo (c, info, true);
}

// The panel answers for two channels, and the channel inside the id decides which wording,
// category and keys apply.
void PlayerComponent::internalGetCommandInfo (juce::CommandID c, juce::ApplicationCommandInfo& info)
{
    if (Words::isFocusCommand (c))
        focusedPlayerGetCommandInfo (c, info);
    else
        fillCommandInfo (c, info, false);
}

//==============================================================================
void PlayerComponent::clickIfEnabled (juce::Button* button)
{
    // A slot may have refused its button, which leaves the pointer null. A disabled button is
    // skipped so that a command cannot do more than the mouse could.
    if (button != nullptr && button->isEnabled())
        button->triggerClick();
}

// Steps the seek length by handing its slider a made-up mouse press, so the slider's own click
// handling does the work. Commands 29 and 30 differ only in the button flag passed here, left or
// right.
void PlayerComponent::sendSeekLengthClick (int modifierFlags)
{
    // The event is a single click at the origin with no drag and zero times; the slider is both
    // the target and the originator.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys (modifierFlags),
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                              juce::MouseInputSource::defaultTiltY, seekLength, seekLength, juce::Time (0), {}, juce::Time (0), 1,
                              false);
    seekLength->mouseDown (e);
}

// Returns 1 to 3, or 0 when nothing is selected. Callers must handle 0 before using the result as
// an index.
int PlayerComponent::selectedLocatorNumber() const noexcept
{
    // The null test matters because an empty slot is null too: without it, "nothing selected"
    // would match the first empty slot.
    for (int n = 1; n <= 3; ++n)
        if (selectedLocator != nullptr && selectedLocator == locators[(size_t) (n - 1)])
            return n;
    return 0;
}

// Expects n from 1 to 3, without a check, and all three locator buttons present. It sets each
// highlight, so exactly one stays lit.
void PlayerComponent::selectLocator (int n)
{
    selectedLocator = locators[(size_t) (n - 1)];
    for (int k = 1; k <= 3; ++k)
        locators[(size_t) (k - 1)]->setHighlighted (k == n);
}

void PlayerComponent::selectNextLocator()
{
    const auto n = selectedLocatorNumber();
    // Wraps upwards: 1 gives 2, 2 gives 3, and 3 gives 3 % 3 + 1 = 1. With no selection it starts
    // at 1.
    selectLocator (n == 0 ? 1 : n % 3 + 1);
}

void PlayerComponent::selectPreviousLocator()
{
    const auto n = selectedLocatorNumber();
    // Wraps downwards without going negative: 1 gives 2 % 3 + 1 = 3, 2 gives 3 % 3 + 1 = 1, and 3
    // gives 4 % 3 + 1 = 2. With no selection it starts at 3.
    selectLocator (n == 0 ? 3 : (n + 1) % 3 + 1);
}

// Handles press and release of locator n (1 to 3). With shift held the key clears the locator on
// release; otherwise press and release go to the controller as a pair.
void PlayerComponent::locatorKey (int n, bool press)
{
    auto& marked = pressedWithShift[(size_t) (n - 1)];
    if (locatorShiftHeld)
    {
        // The mark remembers that the controller was not told of this press. If shift is let go
        // before the key, the release below finds the mark and is swallowed instead of reaching
        // the controller without its press.
        if (press)
            marked = true;
        else
            delocators[(size_t) (n - 1)]->triggerClick();
        return;
    }
    if (press)
    {
        // Cleared on each unshifted press, since a mark from an earlier shifted press would
        // otherwise swallow this one's release.
        marked = false;
        controller.locatorTriggerDown (locators[(size_t) (n - 1)]);
    }
    else if (! marked)
        controller.locatorTriggerUp (locators[(size_t) (n - 1)]);
}

// Throws away jog movement that has gathered but will not be used, by taking the sums and ignoring
// the result. Left in place, it would be added to the next scratch.
void PlayerComponent::resetJogAccumulators()
{
    if (mappingSet == nullptr)
        return;
    // Only the two deck channels are drained here; the focus channel is treated separately below.
    const auto channel = getDeviceChannelId();
    if (channel == 2 || channel == 3)
        mappingSet->takeJogDelta (channel);
    // Channel 0 is shared by the panels, so only a panel whose focus indicator is on may empty it.
    // Otherwise an unfocused deck would discard movement meant for the focused one.
    if (focusIndicator->getCurrentState() != 0)
        mappingSet->takeJogDelta (0);
}

// Starts or stops a jog scratch. Where the deck does not allow scratching, the same gesture starts
// or stops stuttering instead.
void PlayerComponent::jogScratchStartStop (bool press)
{
    auto* processor = deck->getPlayerAudioProcessor();
    // The callback is one static function for all panels, so only the data pointer tells whether
    // this panel holds the scratch. Both have to match.
    const bool ours = deck->scratchRelativeCallback.load() == &PlayerComponent::getScratchRelativeCallback
                      && deck->scratchRelativeCallbackData.load() == this;
    if (press)
    {
        if (deck->isScratchingAllowed())
        {
            // Claim first, then set the glide size, then start. A refused claim leaves the deck as
            // it is.
            if (deck->claimScratch (&PlayerComponent::getScratchRelativeCallback, this))
            {
                if (processor != nullptr)
                    processor->setScratchMinGlideSize (PlayerAudioProcessor::defaultMidiScratchMinGlideSize);
                deck->startScratching (false);
            }
            return;
        }
        // Repeated presses do not restart a stutter that is already running.
        if (! deck->isStuttering())
            deck->startStuttering (false);
        return;
    }

    // The release goes by who holds the scratch and not by whether scratching is allowed now, so a
    // change of vinyl mode between press and release does not by itself skip the stop.
    if (ours)
    {
        // Stops before giving up the claim, so the scratch is not left running without its owner.
        if (deck->isScratching())
            deck->stopScratching();
        deck->releaseScratch();
        if (processor != nullptr)
            processor->setScratchMinGlideSize (PlayerAudioProcessor::defaultMidiScratchMinGlideSize);
    }
    else if (! deck->isScratchingAllowed() && deck->isStuttering())
        deck->stopStuttering();
}

// Applies v as a temporary pitch bend for one jog step. Cumulative bending is turned off first, so
// that the steps do not add up.
void PlayerComponent::nudge (float v)
{
    if (auto* processor = deck->getPlayerAudioProcessor())
    {
        processor->setCumulativePicthBend (false);
        processor->setParameter (PlayerAudioProcessor::pitchBendIndex, v);
    }
    // Started after each step, even without a processor, so the bend is handed to the deck's bend
    // timer and needs no matching release command.
    deck->startTimer (Player::bendTimerId, Player::bendTimer);
}

void PlayerComponent::jogScratch (float v)
{
    // Maps v from 0..1 to -512..+512 ms: 0 gives -512, 0.5 gives 0 and 0.75 gives -512 + 768 =
    // +256.
    const double delta = -maxScratchDeltaInMilliseconds + v * 2.0 * maxScratchDeltaInMilliseconds;
    if (deck->isScratchingAllowed())
    {
        const bool ours = deck->scratchRelativeCallback.load() == &PlayerComponent::getScratchRelativeCallback
                          && deck->scratchRelativeCallbackData.load() == this;
        // While this panel's scratch runs, the audio thread collects the movement through
        // getScratchRelativeCallback. Emptying the sums here would steal movement from it.
        if (deck->isScratching() && ours)
            return;
        // Scratching is allowed but this panel is not doing it, so the movement is dropped and
        // cannot cause a jump when a scratch starts later.
        resetJogAccumulators();
        return;
    }
    // Stuttering is tested before playing, so a stuttering deck is moved and not bent. A deck
    // doing neither ignores the jog.
    if (deck->isStuttering())
        deck->seekRelative (delta, false, true);
    else if (deck->isPlaying())
        nudge (v);
    // This step was already taken from v, so the gathered sums would count it a second time.
    resetJogAccumulators();
}

// Turns a jog step into a bend while playing, a seek while stuttering, and otherwise the start of
// a stutter.
void PlayerComponent::jogStutter (float v)
{
    // Vinyl mode goes off first, because the other stutter commands, 59 and 61, start a stutter
    // only where scratching is not allowed.
    if (deck->isScratchingAllowed())
        deck->setVinylMode (PlayerAudioProcessor::vinylOff);
    // The product is formed in double before the division, so the two integers are not divided by
    // each other. v = 0.5 gives 0, v = 0.75 gives 2.5 * 1818 / 128, about 35.5, and v = 1 gives
    // about 71.
    const double t = (10.0 * v - 5.0) * jogStutterNumerator / jogStutterDenominator;
    // Playing comes first here, the reverse of jogScratch. Multiplying t by its absolute value
    // squares the distance but keeps the direction: about 35.5 becomes about 1261 and about 71
    // becomes about 5043, so fast turns travel much further. When idle, the first step only starts
    // the stutter and its movement is not used.
    if (deck->isPlaying())
        nudge (v);
    else if (deck->isStuttering())
        deck->seekRelative (t * std::abs (t), false, true);
    else
        deck->startStuttering (false);
}

// Everything the command needs is packed into its id; only the press state comes from the
// invocation. The result tells whether the id was handled, not whether the deck changed.
bool PlayerComponent::internalPerform (const InvocationInfo& info)
{
    const auto c = info.commandID;
    const int id = Words::getDeviceParameterId (c);
    const auto action = Words::getAction (c);
    const float v = Words::getNormalizedParameterValue (c);
    const int b = Words::getParameterValue (c);
    const bool press = info.isKeyDown;
    // May be null, so each use is guarded.
    auto* processor = deck->getPlayerAudioProcessor();

    // Run before every bend command, 31 to 38, so that each sets the bend afresh instead of adding
    // to the last one.
    const auto noCumulativeBend = [processor]
    {
        if (processor != nullptr)
            processor->setCumulativePicthBend (false);
    };

    switch (id)
    {
        case 1:
            // Play and Pause leave the deck alone while a locator is cue playing, because that
            // playback belongs to the held locator.
            if (! controller.locatorIsCuePlaying() && ! deck->isPlaying())
                deck->play();
            return true;
        case 2:
            if (! controller.locatorIsCuePlaying())
                deck->pause();
            return true;
        case 3: loopIn->triggerClick(); return true;
        case 4: loopOut->triggerClick(); return true;
        case 5: loop->triggerClick(); return true;
        case 6: clickIfEnabled (autoLoopIncrement); return true;
        case 7: clickIfEnabled (autoLoopDecrement); return true;
        case 8: controller.triggerActiveAutoLoopButton(); return true;
        case 9:
        case 10:
            // The timer limits the rate: a turning knob sends many values, and those arriving
            // while it runs are dropped. The first one acts at once.
            if (! isTimerRunning (autoLoopControlTimer))
            {
                // Id 10 mirrors id 9: a value of 0.8 lengthens the loop for 9 and shortens it for
                // 10. Exactly 0.5 changes nothing but still starts the timer.
                const bool extend = id == 9 ? v > 0.5f : v < 0.5f;
                const bool shrink = id == 9 ? v < 0.5f : v > 0.5f;
                if (extend)
                    clickIfEnabled (autoLoopIncrement);
                else if (shrink)
                    clickIfEnabled (autoLoopDecrement);
                startTimer (autoLoopControlTimer, 100);
            }
            return true;
        case 11:
            // The release is tested first, so it ends in cuePause whatever the press did. Unlike
            // id 12, a press during a stutter sets the cue point and pauses there instead of
            // playing from the cue.
            if (! press)
                deck->cuePause (0);
            else if (cueSetPending)
                deck->setCuePoint (0, -1.0);
            else if (deck->isStuttering())
            {
                deck->setCuePoint (0, -1.0);
                deck->cuePause (0);
            }
            else
                deck->cuePlay (0);
            return true;
        case 12:
            if (! press)
                deck->cuePause (0);
            else if (cueSetPending)
                deck->setCuePoint (0, -1.0);
            else
                deck->cuePlay (0);
            return true;
        case 13: deck->setCuePoint (0, -1.0); return true;
        case 14: deck->playFromCue (0); return true;
        case 15:
        case 16:
        // Ids 15 to 17 become locator numbers 1 to 3. The delocator case below subtracts 18
        // instead, because it needs an index from 0 to 2.
        case 17: locatorKey (id - 14, press); return true;
        case 18:
        case 19:
        case 20: delocators[(size_t) (id - 18)]->triggerClick(); return true;
        // Does nothing by itself; locatorKey reads the flag at each press and release.
        case 21: locatorShiftHeld = press; return true;
        case 22:
            // Falls back to locator 1 so that the controller gets a real button.
            if (selectedLocator == nullptr)
                selectLocator (1);
            if (press)
                controller.locatorTriggerDown (selectedLocator);
            else
                controller.locatorTriggerUp (selectedLocator);
            return true;
        case 23:
            if (press)
            {
                // Tells a tap from a hold of 500 ms. Timer callbacks share the message thread, so
                // none can run between this line and the clearing of the flag.
                startTimer (locatorHoldTimer, 500);
                locatorHoldFired = false;
            }
            else
            {
                // Stopping the timer keeps a short tap from counting as a hold later. A tap moves
                // to the next locator; after a hold that fired, the release only clears the flag.
                stopTimer (locatorHoldTimer);
                if (locatorHoldFired)
                    locatorHoldFired = false;
                else
                    selectNextLocator();
            }
            return true;
        case 24:
            // Rate limited like the auto loop knob, but with 300 ms, so that one turn does not
            // race through the three locators.
            if (! isTimerRunning (locatorControlTimer))
            {
                if (v > 0.5f)
                    selectPreviousLocator();
                else if (v < 0.5f)
                    selectNextLocator();
                startTimer (locatorControlTimer, 300);
                // Both selection calls already set the highlight; this covers a value of exactly
                // 0.5, where the selection stays as it was.
                if (selectedLocator != nullptr)
                    selectedLocator->setHighlighted (true);
            }
            return true;
        case 25:
            // Needed before the index below: with no selection selectedLocatorNumber returns 0,
            // and 0 - 1 would index outside the array.
            if (selectedLocator == nullptr)
                selectLocator (1);
            delocators[(size_t) (selectedLocatorNumber() - 1)]->triggerClick();
            return true;
        case 26:
        case 27:
            // The first argument is true for backward, id 27. The seek lasts from press to
            // release.
            if (press)
                deck->smartSeek (id == 27, true, 1.0);
            else
                deck->stopSmartSeeking();
            return true;
        case 28:
            // At most one step per 200 ms: below 0.5 seeks forward, above it backward.
            if (! isTimerRunning (smartSeekControlTimer))
            {
                if (v < 0.5f)
                    deck->smartSeek (false, false, 1.0);
                else if (v > 0.5f)
                    deck->smartSeek (true, false, 1.0);
                // A knob sends no release, so the seek is ended straight away.
                deck->stopSmartSeeking();
                startTimer (smartSeekControlTimer, 200);
            }
            return true;
        case 29: sendSeekLengthClick (juce::ModifierKeys::leftButtonModifier); return true;
        case 30: sendSeekLengthClick (juce::ModifierKeys::rightButtonModifier); return true;
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        {
            noCumulativeBend();
            // Odd ids bend up and even ids bend down. A momentary 34, for example, bends down with
            // the coarse intensity, and its release ends the bend.
            const bool up = id % 2 == 1;
            const auto intensity = action != Device::momentaryAction ? Player::normalBend
                                   : id <= 32                        ? Player::normalBend
                                   : id <= 34                        ? Player::coarseBend
                                                                     : Player::fineBend;
            if (action == Device::momentaryAction && ! press)
                deck->bendOff();
            else if (up)
                deck->bendUp (false, intensity);
            else
                deck->bendDown (false, intensity);
            return true;
        }
        case 37:
            noCumulativeBend();
            deck->bendOff();
            return true;
        case 38:
            noCumulativeBend();
            // Compares the raw value, since the centre is the exact integer 128: 127 already bends
            // down and 129 bends up.
            if (b == 128)
                deck->bendOff();
            else if (b < 128)
                deck->bendDown (true, Player::normalBend);
            else
                deck->bendUp (true, Player::normalBend);
            return true;
        case 39: deck->pitchUp (PlayerAudioProcessor::pitchStepUp, false); return true;
        case 40: deck->pitchDown (PlayerAudioProcessor::pitchStepDown, false); return true;
        case 41: deck->pitchUp (PlayerAudioProcessor::pitchStepFineUp, false); return true;
        case 42: deck->pitchDown (PlayerAudioProcessor::pitchStepFineDown, false); return true;
        case 43: deck->pitchUp (PlayerAudioProcessor::pitchStepCoarseUp, false); return true;
        case 44: deck->pitchDown (PlayerAudioProcessor::pitchStepCoarseDown, false); return true;
        case 45: deck->setReverse (! deck->isReverse()); return true;
        case 46:
            // Toggles from what the button shows, which follows the deck through its
            // notifications.
            deck->setVinylMode (vinyl->getToggleState() ? PlayerAudioProcessor::vinylOff : PlayerAudioProcessor::vinylOn);
            return true;
        case 47:
        case 48:
        {
            const auto n = pitchModeSelector->getNumberOfStates();
            const auto s = pitchModeSelector->getCurrentState();
            // Steps through the selector's states with wrap-around. Adding n before subtracting 1
            // keeps state 0 from going below zero: with n = 3, state 0 steps back to (0 + 3 - 1) %
            // 3 = 2. The deck is set, not the selector, which follows by notification.
            const auto next = id == 47 ? (s + 1) % n : (s + n - 1) % n;
            deck->setPitchMode (selectorStateToPitchMode (next));
            return true;
        }
        case 49:
            // Action 0 is the reset and ignores the value; the other listed actions set the pitch
            // from it.
            if (action == 0)
                deck->resetPitch();
            else
                deck->setPitch (v);
            return true;
        case 50: controller.selectNextPitchRange(); return true;
        case 51: controller.selectPreviousPitchRange(); return true;
        case 56: jogScratchStartStop (press); return true;
        case 57: jogScratch (v); return true;
        case 58:
            // Forces vinyl mode on before the shared start, so that the press can scratch where it
            // would otherwise stutter. The release does not touch the mode.
            if (press && ! deck->isScratchingAllowed())
                deck->setVinylMode (PlayerAudioProcessor::vinylOn);
            jogScratchStartStop (press);
            return true;
        case 59:
            // Does nothing where scratching is allowed or a stutter already runs, so repeated
            // starts are harmless.
            if (! deck->isScratchingAllowed() && ! deck->isStuttering())
                deck->startStuttering (false);
            return true;
        case 60:
            if (deck->isStuttering())
                deck->stopStuttering();
            return true;
        case 61:
            if (press)
            {
                if (! deck->isScratchingAllowed() && ! deck->isStuttering())
                    deck->startStuttering (false);
            }
            else
                deck->stopStuttering();
            return true;
        case 62: jogStutter (v); return true;
        case 63:
            // Action 0 resets the zoom whatever the value. Otherwise only the side of 0.5 counts,
            // and exactly 0.5 does nothing.
            if (action == 0)
                zoomReset->triggerClick();
            else if (v > 0.5f)
                zoomIn->triggerClick();
            else if (v < 0.5f)
                zoomOut->triggerClick();
            return true;
        case 64: scrollMode->triggerClick(); return true;
        case 65: deck->tempoTapper.tap(); return true;
        case 254:
            // While a locator is cue playing, this ends that playback instead of toggling the
            // deck.
            if (controller.locatorIsCuePlaying())
                controller.stopLocatorCuePlay();
            else
                deck->playPause();
            return true;
        default:
            // Reports an id with no case here as not handled.
            return false;
    }
}
} // namespace orva
