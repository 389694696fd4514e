// The deck panels as the session makes them, over the session's real decks and the real
// collection, with tracks written at test time; blocks, where a test needs them, come
// from a thread that runs AudioIO's device callback. Commands reach the panels as the
// session hands them on (Device::perform), through the real command manager or the
// program's MIDI mapping set.

#include "orva/engine/main/orva_CommandCategories.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiControllerJogHandler.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_ColouredTooltipWindow.h"
#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/components/orva_PitchDisplay.h"
#include "orva/ui/components/orva_TimeDisplay.h"
#include "orva/ui/player/orva_FocusIndicator.h"
#include "orva/ui/player/orva_PeakView.h"
#include "orva/ui/player/orva_PlayerComponent.h"
#include "orva/ui/player/orva_TempoEditor.h"
#include "orva/ui/player/orva_WaveformView.h"
#include "orva/ui/utility/orva_Blinker.h"
#include "orva/ui/player/orva_BeatMatcherComponent.h"
#include "orva/ui/utility/orva_Box.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/midi_CommandFixtures.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Registered while the program's static variables are initialised, before googletest starts
// running. Googletest deletes the object at the end, so this pointer is not an owner.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::PlayerComponent;
using PAP = orva::PlayerAudioProcessor;
using Words = orva::ParametersCommandsManager;
using playertest::pump;
using playertest::pumpUntil;

/** The pitch mode and range as the deck's processor holds them. */
int pitchModeOf (orva::Player& p) { return (int) std::lround (p.getPlayerAudioProcessor()->getParameter (PAP::pitchModeIndex) * 2.0f); }
int pitchRangeOf (orva::Player& p) { return (int) std::lround (p.getPlayerAudioProcessor()->getParameter (PAP::pitchRangeIndex) * 5.0f); }

// Builds by hand what the command manager would hand to a target. isKeyDown is what tells the
// press of a held control from its release, so a test of such a control performs the same word
// twice, with true and then with false.
juce::ApplicationCommandTarget::InvocationInfo invocation (juce::CommandID c, bool keyDown = true)
{
    juce::ApplicationCommandTarget::InvocationInfo info (c);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    info.isKeyDown = keyDown;
    return info;
}

// Packs a command as the hex values in these tests show it: F and the action, then one byte each
// for channel, parameter and value. Action 6, channel 2, parameter 40 gives 0xF6022800. Channel 0
// addresses the focused deck, 2 deck A and 3 deck B. The casts cut larger numbers to a byte.
juce::CommandID word (int action, int channel, int parameter, int value = 0)
{
    return Words::makeParameterCommand ((unsigned char) action, (unsigned char) channel, (unsigned char) parameter,
                                        (unsigned char) value);
}

/** "a:p a:p ..." as words of one channel. */
juce::Array<juce::CommandID> wordsOf (const juce::String& text, int channel)
{
    // "5:254" on channel 2 becomes word (5, 2, 254), with value 0. Empty tokens are skipped, so
    // the double spaces that arise where the lists are joined add no words; the order of the text
    // is the order of the result.
    juce::Array<juce::CommandID> list;
    for (const auto& token : juce::StringArray::fromTokens (text, " ", ""))
        if (token.isNotEmpty())
            list.add (word (token.upToFirstOccurrenceOf (":", false, false).getIntValue(), channel,
                            token.fromFirstOccurrenceOf (":", false, false).getIntValue()));
    return list;
}

// Finds the two deck panels in a whole session and drives them by calling perform() on them
// directly. The slots of the session own the panels, so panelA and panelB are plain observers:
// once a test empties a slot or resets the session, the matching pointer must not be used again.
class PanelTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the session, so the panels can be looked up only after it. A
        // missing panel ends the set-up at the assertion, before a test could call through a null
        // pointer.
        DeckTest::SetUp();
        panelA = panel (0);
        panelB = panel (1);
        ASSERT_NE (panelA, nullptr);
        ASSERT_NE (panelB, nullptr);
        deckB = orva::getPlayer (1);
        // The constructors' asynchronous notifications (pitch, pitch range) land.
        playertest::settle();
    }

    PlayerComponent* panel (int index)
    {
        // Both a missing slot and a slot holding some other component come back as null, so
        // callers have one case to check.
        auto* slot = session->getSessionBox().findSlot (index == 0 ? "playerA" : "playerB");
        return slot != nullptr ? dynamic_cast<PlayerComponent*> (slot->getComponent()) : nullptr;
    }

    // Goes to the panel without the command manager and returns whether the panel accepted the
    // word. The default is a press with no release after it, which is enough for the trigger words
    // of action 6.
    bool perform (PlayerComponent* p, juce::CommandID c, bool keyDown = true) { return p->perform (invocation (c, keyDown)); }

    /** Press and release, as a key of a momentary control gives them. */
    void hit (PlayerComponent* p, juce::CommandID c)
    {
        // Press and release follow each other without a turn of the message loop, so no timer can
        // fire between them and the panel sees a short press. For an empty locator that is the way
        // to store the current position.
        perform (p, c, true);
        perform (p, c, false);
    }

    /** A track on deck A, its analysis done, blocks running. */
    void loadDeckA (double seconds = 8.0)
    {
        // The seek length the panels show, from the deck; the tests start it at "CD".
        panelA->getSeekLengthSlider()->setValue (0.0, juce::sendNotificationSync);
        // The blocks have to run before the load: without a device the opened source is not
        // adopted by the deck. Waiting for the analysis afterwards keeps its late notices from
        // falling into the middle of a test.
        blocks.start (1000);
        ASSERT_TRUE (deck->open (locatorOf (writeTone ("a.wav", seconds)), false, true));
        waitForAnalysis();
    }

    /** Seeks the stopped deck A and waits for the audio thread to take the seek: a loop
        point or a locator set before then would take the old position. */
    void seekDeckA (double ms)
    {
        // The stopped deck moves when a block takes the request, not when seekTo() returns. The
        // wait accepts a position within 5 ms, tighter than the 30 ms that the locator checks
        // allow, so a missed seek is reported here and not as a wrong locator.
        deck->seekTo (ms, false, true);
        EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - ms) < 5.0; }, 5000))
            << "the seek to " << ms << " ms landed at " << deck->getCurrentPositionInMilliseconds();
    }

    PlayerComponent* panelA = nullptr;
    PlayerComponent* panelB = nullptr;
    orva::Player* deckB = nullptr;
};

//==============================================================================
TEST_F (PanelTest, EveryWidgetSitsInItsSlotInBothLayoutsButTheLabel)
{
    for (auto* p : { panelA, panelB })
    {
        SCOPED_TRACE (p->getName());
        auto* pb = p->getPlayerBox();
        auto* cb = p->getControllerBox();
        ASSERT_NE (pb, nullptr);
        ASSERT_NE (cb, nullptr);

        struct Row
        {
            orva::ComponentBox* box;
            const char* slot;
            juce::Component* widget;
        };
        // The check is by identity: the component in the slot must be the one that the panel's
        // getter returns, so a widget in the wrong slot fails even when it is of the right type.
        // Rows with pb look in the player box, rows with cb in the controller box. SCOPED_TRACE
        // names the slot on a failure, since the assertion's own text would be the same for the
        // whole table.
        const Row rows[] = {
            { pb, "playPauseSlot", p->getPlayPauseButton() },
            { pb, "cuePauseSlot", p->getCuePauseButton() },
            { pb, "cuePlaySlot", p->getCuePlayButton() },
            { pb, "resetSlot", p->getFocusIndicator() },
            { pb, "scratchMode", p->getVinylButton() },
            { pb, "zoomIn", p->getZoomInButton() },
            { pb, "zoomOut", p->getZoomOutButton() },
            { pb, "zoomReset", p->getZoomResetButton() },
            { pb, "scrollMode", p->getScrollModeButton() },
            { pb, "infoSlot", (juce::Component*) p->getInfoDisplay() },
            { pb, "elapsedTime", p->getElapsedTimeDisplay() },
            { pb, "remainingTime", p->getRemainingTimeDisplay() },
            { pb, "bendUp", p->getBendUpButton() },
            { pb, "bendDown", p->getBendDownButton() },
            { pb, "pitchReset", p->getPitchResetButton() },
            { pb, "finePitchUp", p->getPitchIncrementButton() },
            { pb, "finePitchDown", p->getPitchDecrementButton() },
            { pb, "pitchDisplay", p->getPitchDisplay() },
            { pb, "pitchSlider", p->getPitchSlider() },
            { pb, "pitchMode", p->getPitchModeSelector() },
            { pb, "bpmDisplay", p->getBpmDisplay() },
            { pb, "peakview", p->getPeakView() },
            { pb, "waveform", p->getWaveformView() },
            { cb, "reverse", p->getReverseButton() },
            { cb, "sync", p->getSyncButton() },
            { cb, "match", p->getMatchButton() },
            { cb, "pitchRangeSelector", p->getPitchRangeSelector() },
            { cb, "locator1", p->getLocatorButton (1) },
            { cb, "locator2", p->getLocatorButton (2) },
            { cb, "locator3", p->getLocatorButton (3) },
            { cb, "delocator1", p->getDelocatorButton (1) },
            { cb, "delocator2", p->getDelocatorButton (2) },
            { cb, "delocator3", p->getDelocatorButton (3) },
            { cb, "loopOnOff", p->getLoopButton() },
            { cb, "loopIn", p->getLoopInButton() },
            { cb, "autoLoopDecrementButton", p->getAutoLoopDecrementButton() },
            { cb, "autoLoopIncrementButton", p->getAutoLoopIncrementButton() },
            { cb, "loopOut", p->getLoopOutButton() },
            { pb, "seekForward", p->getSeekForwardButton() },
            { pb, "seekBackward", p->getSeekBackwardButton() },
            { pb, "seekLength", p->getSeekLengthSlider() },
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.slot);
            ASSERT_NE (row.widget, nullptr);
            auto* slot = row.box->findSlot (row.slot);
            ASSERT_NE (slot, nullptr);
            EXPECT_EQ (slot->getComponent(), row.widget);
        }

        EXPECT_EQ (cb->findSlot ("pitchRangeLabel"), nullptr) << "no layout has the label's slot";
        EXPECT_EQ (pb->findSlot ("pitchRangeLabel"), nullptr);

        auto* row = cb->findSlot ("beatButtons")->getComponent();
        ASSERT_NE (dynamic_cast<orva::ArrayBox*> (row), nullptr);
        ASSERT_EQ (row->getNumChildComponents(), 8);
        // The lengths double from one button to the next, so button i stands for 2 to the power i
        // - 3 beats: index 0 is 1/8, index 3 is 1 and index 7 is 16.
        const char* labels[] = { "1/8", "1/4", "1/2", "1", "2", "4", "8", "16" };
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ (row->getChildComponent (i), p->getBeatButton (i));
            EXPECT_EQ (p->getBeatButton (i)->getName(), labels[i]);
            // The radio group lets the framework switch the other buttons off when one is switched
            // on. A click does not toggle a button by itself, so its light is set by code that
            // knows the loop's length and not by the mouse.
            EXPECT_EQ (p->getBeatButton (i)->getRadioGroupId(), 1234);
            EXPECT_FALSE (p->getBeatButton (i)->getClickingTogglesState());
        }

        EXPECT_NE (dynamic_cast<orva::FocusIndicator*> (p->getFocusIndicator()), nullptr);
        EXPECT_TRUE (p->isAcceptingFocusCommands());
        EXPECT_EQ (p->findColour (juce::TooltipWindow::textColourId), p->getPlayerColour()) << "tooltips in the deck colour";
        EXPECT_EQ (p->getRemainingTimeDisplay()->getKindColour (orva::mainColourKind), p->getPlayerColour());
        EXPECT_EQ (p->getElapsedTimeDisplay()->getKindColour (orva::mainColourKind), orva::ksGrey());
        EXPECT_EQ (p->getPitchDisplay()->getKindColour (orva::mainColourKind), p->getPlayerColour());
        // The display and the deck must share one tapper object; an equal copy would not see the
        // taps that the Tap Tempo word makes on the deck.
        EXPECT_EQ (p->getBpmDisplay()->getTapper(), &p->getPlayer()->tempoTapper);
        EXPECT_EQ (p->getScrollModeButton()->getToggleState(),
                   p->getWaveformView()->getScrollMode() == orva::MultiScrollFunction::pagedScroll);

        // The constructor's settings reached the deck.
        EXPECT_EQ (p->getPitchModeSelector()->getCurrentState(), 2u);
        EXPECT_EQ (pitchModeOf (*p->getPlayer()), (int) PAP::hybrid);
        EXPECT_NEAR (p->getPitchSlider()->getValue(), 0.5, 1e-6);
        EXPECT_DOUBLE_EQ (p->getPitchSlider()->getInterval(), PAP::finePitchIncrement);
        EXPECT_EQ (p->getPitchRangeSelector()->getSelectedId(), 1);
        EXPECT_EQ (p->getVinylButton()->getCurrentState(), 0u);
        EXPECT_DOUBLE_EQ (p->getPitchDisplay()->getCurrentPitch(), 1.0);
        EXPECT_TRUE (p->getVinylButton()->getClickingTogglesState());
        EXPECT_TRUE (p->getLoopButton()->getClickingTogglesState());
        EXPECT_NE (p->getAcceptCursor(), juce::MouseCursor()) << "the drag cursors have their pictures";
        EXPECT_NE (p->getRefuseCursor(), juce::MouseCursor());
    }

    EXPECT_EQ (panelA->getName(), "Player A");
    EXPECT_EQ (panelB->getName(), "Player B");
    // These ids are the channel byte of a panel's own words, so word (6, 2, 1) reaches deck A and
    // word (6, 3, 1) deck B. A change here would shift the command numbers of both decks.
    EXPECT_EQ (panelA->getDeviceChannelId(), 2);
    EXPECT_EQ (panelB->getDeviceChannelId(), 3);
    EXPECT_EQ (panelA->getPlayerColour(), orva::ksYellow());
    EXPECT_EQ (panelB->getPlayerColour(), orva::ksRed());
    EXPECT_TRUE (panelA->isLeftDeck());
    EXPECT_FALSE (panelB->isLeftDeck());
    EXPECT_EQ (panelA->getPlayer(), orva::getPlayer (0));
    EXPECT_EQ (panelB->getPlayer(), orva::getPlayer (1));
    auto* registry = Words::getInstance();
    ASSERT_NE (registry, nullptr);
    // The cast goes to the base that the registry stores. With several bases the address of the
    // Device part can differ from that of the panel, so the comparison has to be made on Device
    // pointers.
    EXPECT_EQ (registry->getDevice (2), static_cast<orva::Device*> (panelA)) << registry->getNumDevices() << " " << registry->getDeviceName (2);
    EXPECT_EQ (registry->getDevice (3), static_cast<orva::Device*> (panelB));
}

TEST_F (PanelTest, BelowThreeHundredAndSixPixelsTheControllerSectionIsHidden)
{
    // One pixel decides. At 305 the player box takes the whole height; at 306 the controller
    // section gets its 44 pixels at the bottom and the player box keeps 262, which together make
    // 306 again.
    panelA->setSize (468, 305);
    EXPECT_FALSE (panelA->getControllerBox()->isVisible());
    EXPECT_EQ (panelA->getPlayerBox()->getBounds(), juce::Rectangle<int> (0, 0, 468, 305));

    panelA->setSize (468, 306);
    EXPECT_TRUE (panelA->getControllerBox()->isVisible());
    EXPECT_EQ (panelA->getPlayerBox()->getBounds(), juce::Rectangle<int> (0, 0, 468, 262));
    EXPECT_EQ (panelA->getControllerBox()->getBounds(), juce::Rectangle<int> (0, 262, 468, 44));
}

//==============================================================================
TEST_F (PanelTest, TheTwoListsHoldTheirWordsInOrder)
{
    // The first list is for the focus channel, the second for a deck's own one. The own list has
    // eight more words, the coarse and fine bends 33 to 36 with actions 7 and 6, which explains 77
    // against 69. The parameters 40, 42 and 44 have action 0 in the focus list and 6 in the own
    // one, so the two cannot be made from each other by changing the channel.
    const juce::String focused = "5:254 6:1 6:2 6:3 6:4 6:5 6:7 6:6 6:8 15:9 15:10 7:11 7:12 6:13 6:14 7:15 7:16 7:17 "
                                 "6:18 6:19 6:20 7:21 7:22 7:23 15:24 6:25 7:31 7:32 15:38 6:31 6:32 6:37 6:39 0:40 6:41 "
                                 "0:42 6:43 0:44 5:45 5:46 6:47 6:48 15:49 14:49 13:49 12:49 0:49 6:52 6:53 5:54 5:55 7:56 "
                                 "7:58 15:57 6:59 6:60 7:61 15:62 6:50 6:51 7:27 7:26 15:28 6:29 6:30 15:63 0:63 6:64 6:65";
    const juce::String ownHead = "5:254 6:1 6:2 6:3 6:4 6:5 6:7 6:6 6:8 15:9 15:10 7:11 7:12 6:13 6:14 7:15 7:16 7:17 "
                                 "6:18 6:19 6:20 7:21 7:22 7:23 15:24 6:25 7:31 7:32 6:31 6:32 7:33 7:34 6:33 6:34 7:35 "
                                 "7:36 6:35 6:36 15:38 6:37 6:39 6:40 6:41 6:42 6:43 6:44 5:45 5:46 6:47 6:48 15:49 14:49 "
                                 "13:49 12:49 0:49 6:52 6:53 5:54 5:55 7:56 7:58 15:57 6:59 6:60 7:61 15:62 6:50 6:51 ";
    const juce::String tail = " 0:63 15:63 6:64 6:65";

    const auto expectedFocused = wordsOf (focused, 0);
    // The two decks hold the same words in a different order near the end: deck A lists the seek
    // length words before 7:27 and 7:26, deck B after them. The arrays are compared in order, so
    // this difference is part of what is held fixed.
    const auto expectedA = wordsOf (ownHead + "15:28 6:29 6:30 7:27 7:26" + tail, 2);
    const auto expectedB = wordsOf (ownHead + "7:27 7:26 15:28 6:29 6:30" + tail, 3);
    ASSERT_EQ (expectedFocused.size(), 69);
    ASSERT_EQ (expectedA.size(), 77);

    for (auto* p : { panelA, panelB })
    {
        SCOPED_TRACE (p->getName());
        juce::Array<juce::CommandID> all, own;
        // Despite its name getAllCommands() gives just the words of the focus channel, the same
        // for both panels; the words of the panel's own channel come from getNonFocusedCommands().
        // Both calls add to the array they are given.
        p->getAllCommands (all);
        p->getNonFocusedCommands (own);
        EXPECT_EQ (all, expectedFocused);
        EXPECT_EQ (own, p == panelA ? expectedA : expectedB);
    }

    // 0x28 is 40, so these are one and the same control on three channels. The focus word carries
    // action 0 where the decks' own words carry 6, and saved mappings that hold such numbers
    // depend on it.
    EXPECT_TRUE (expectedFocused.contains ((juce::CommandID) 0xF0002800u)) << "the focused Pitch - is action 0";
    EXPECT_TRUE (expectedA.contains ((juce::CommandID) 0xF6022800u));
    EXPECT_TRUE (expectedB.contains ((juce::CommandID) 0xF6032800u));
}

/** The keys of a command's info, as "code/modifiers" texts. */
juce::StringArray keysOf (const juce::ApplicationCommandInfo& info)
{
    juce::StringArray keys;
    for (const auto& k : info.defaultKeypresses)
        keys.add (juce::String::toHexString (k.getKeyCode()) + "/" + juce::String (k.getModifiers().getRawFlags()));
    return keys;
}

// Has to write a key exactly as keysOf() does, because the texts are compared: C with Shift is
// "43/1" in both, a plain C "43/0". The order of the keys counts as well.
juce::String key (int code, int modifiers = 0) { return juce::String::toHexString (code) + "/" + juce::String (modifiers); }

TEST_F (PanelTest, EveryWordHasItsTextsFlagsAndFocusKeys)
{
    constexpr int hidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
    constexpr int upDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
    const auto plus = key (juce::KeyPress::numberPadAdd);
    const auto minus = key (juce::KeyPress::numberPadSubtract);

    struct Row
    {
        PlayerComponent* panel;
        juce::CommandID command;
        const char* shortName;
        const char* description;
        const char* category;
        int flags;
        juce::StringArray keys;
    };
    // The flags and texts depend on the whole word and not just on its parameter. Pitch bend 31 is
    // shown to the key editor with action 7 and hidden with action 6, and parameter 49 is Pitch
    // Reset with action 0 but the hidden Pitch Value with action 15. Parameter 5 is called Loop on
    // the focus channel and Reloop on deck A's. Pitch Reset has a second key because Shift and 0
    // can arrive as a closing bracket.
    const Row rows[] = {
        { panelA, word (5, 0, 254), "Play / Pause", "Play / Pause", "Focused Player", upDown, { key (juce::KeyPress::spaceKey) } },
        { panelA, word (5, 2, 254), "Play / Pause", "Play / Pause", "Player A", upDown, {} },
        { panelB, word (5, 3, 254), "Play / Pause", "Play / Pause", "Player B", upDown, {} },
        { panelA, word (6, 0, 1), "Play", "Play", "Focused Player", hidden | upDown, {} },
        { panelA, word (6, 0, 3), "Loop In", "Loop In", "Focused Player", upDown, { key ('I') } },
        { panelA, word (6, 0, 5), "Loop", "Loop", "Focused Player", upDown, { key ('L') } },
        { panelA, word (6, 2, 5), "Reloop", "Reloop", "Player A", upDown, {} },
        { panelA, word (6, 0, 6), "Auto Loop Increment", "Auto Loop +", "Focused Player", upDown, { key ('K') } },
        { panelA, word (6, 0, 8), "Auto Loop Trigger", "Auto Loop", "Focused Player", upDown, { key ('U') } },
        { panelB, word (6, 3, 8), "Auto Loop Trigger", "Auto Loop Trigger", "Player B", upDown, {} },
        { panelA, word (15, 0, 10), "Auto Loop Control (inverted)", "Auto Loop Control (inverted)", "Focused Player", hidden | upDown, {} },
        { panelA, word (7, 0, 12), "Cue", "Cue", "Focused Player", upDown, { key ('C') } },
        { panelA, word (6, 0, 13), "Cue Set", "Cue Set", "Focused Player", upDown, { key ('C', shift) } },
        { panelA, word (6, 0, 14), "Cue Play", "Cue Play", "Focused Player", upDown, { key (juce::KeyPress::returnKey) } },
        { panelA, word (7, 0, 16), "Locator 2", "Locator 2", "Focused Player", upDown, { key (juce::KeyPress::F2Key) } },
        { panelA, word (6, 0, 20), "Unset Locator 3", "Unset Locator 3", "Focused Player", upDown, { key (juce::KeyPress::F3Key, shift) } },
        { panelA, word (7, 0, 22), "locatorKey", "locatorKey", "Focused Player", hidden | upDown, {} },
        { panelA, word (7, 0, 26), "Smart Seek Forward", "Smart Seek Forward", "Focused Player", upDown, { key (juce::KeyPress::rightKey, ctrl) } },
        { panelA, word (6, 0, 30), "Smart Seek Length Dec", "Smart Seek Length Dec", "Focused Player", upDown, { key (juce::KeyPress::downKey, ctrl) } },
        { panelA, word (7, 0, 31), "Pitch Bend Up", "Bend Up", "Focused Player", upDown, { key ('X') } },
        { panelA, word (6, 0, 31), "Pitch Bend Up", "Bend Up", "Focused Player", hidden | upDown, {} },
        { panelA, word (7, 0, 32), "Pitch Bend Down", "Bend Down", "Focused Player", upDown, { key ('W') } },
        { panelB, word (7, 3, 33), "Coarse Pitch Bend Up", "Coarse Bend Up", "Player B", upDown, {} },
        { panelB, word (6, 3, 36), "Fine Pitch Bend Down", "Fine Bend Down", "Player B", hidden | upDown, {} },
        { panelA, word (6, 0, 39), "Pitch Increment", "Pitch +", "Focused Player", upDown, { plus, key ('+') } },
        { panelA, word (0, 0, 40), "Pitch Decrement", "Pitch -", "Focused Player", upDown, { minus, key (0xAD) } },
        { panelB, word (6, 3, 40), "Pitch Decrement", "Pitch -", "Player B", upDown, {} },
        { panelA, word (6, 0, 41), "Fine Pitch Increment", "Fine Pitch +", "Focused Player", upDown, { key (juce::KeyPress::numberPadAdd, shift), key ('+', shift) } },
        { panelA, word (0, 0, 44), "Coarse Pitch Decrement", "Coarse Pitch -", "Focused Player", upDown,
          { key (juce::KeyPress::numberPadSubtract, ctrl), key (0xAD, ctrl) } },
        { panelA, word (5, 0, 45), "Reverse", "Reverse", "Focused Player", upDown, { key (juce::KeyPress::backspaceKey) } },
        { panelA, word (5, 0, 46), "Vinyl Mode", "Vinyl Mode On/Off", "Focused Player", upDown, { key ('V') } },
        { panelA, word (6, 0, 48), "Previous Pitch Mode", "Previous Pitch Mode", "Focused Player", upDown, { key ('P', shift) } },
        { panelA, word (0, 0, 49), "Pitch Reset", "Pitch Reset", "Focused Player", upDown, { key ('0', shift), key (')', shift) } },
        { panelA, word (15, 0, 49), "Pitch Value", "Pitch Value", "Focused Player", hidden | upDown, {} },
        { panelA, word (0, 2, 49), "Pitch Reset", "Pitch Reset", "Player A", upDown, {} },
        { panelA, word (6, 0, 50), "Change Pitch Range", "Change Pitch Range", "Focused Player", hidden | upDown, {} },
        { panelA, word (6, 2, 50), "Next Pitch Range", "Next Pitch Range", "Player A", hidden | upDown, {} },
        { panelA, word (5, 0, 54), "Jog Scratch Start", "Jog Scratch Start", "Focused Player", hidden | upDown, {} },
        { panelA, word (15, 0, 57), "Jog Scratch", "Jog Scratch", "Focused Player", hidden | upDown, {} },
        { panelA, word (7, 0, 58), "Jog Scratch Start / Stop with force mode", "Jog Scratch Start / Stop with force mode", "Focused Player",
          hidden | upDown, {} },
        { panelA, word (0, 0, 63), "Display Zoom", "Display Zoom", "Focused Player", hidden | upDown, {} },
        { panelA, word (6, 0, 65), "Tap Tempo", "Tap Tempo", "Focused Player", upDown, { key ('T') } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) row.command).toStdString());
        // The info starts out empty except for its command, so what is compared afterwards was
        // written by the panel. The trace gives the word in hex, in which its action, channel and
        // parameter can be read off.
        juce::ApplicationCommandInfo info (row.command);
        row.panel->getCommandInfo (row.command, info);
        EXPECT_EQ (info.shortName, row.shortName);
        EXPECT_EQ (info.description, row.description);
        EXPECT_EQ (info.categoryName, row.category);
        EXPECT_EQ (info.flags, row.flags);
        EXPECT_EQ (keysOf (info), row.keys);
    }

    // Every word of both lists of both panels: its channel's category, key up/down, and
    // keys only on the focus channel.
    for (auto* p : { panelA, panelB })
    {
        juce::Array<juce::CommandID> all, own;
        p->getAllCommands (all);
        p->getNonFocusedCommands (own);
        for (auto c : all)
        {
            juce::ApplicationCommandInfo info (c);
            p->getCommandInfo (c, info);
            EXPECT_EQ (info.categoryName, orva::CommandCategories::focusedDevice) << juce::String::toHexString ((int) c);
            EXPECT_TRUE (info.shortName.isNotEmpty());
            EXPECT_NE (info.flags & upDown, 0);
        }
        for (auto c : own)
        {
            juce::ApplicationCommandInfo info (c);
            p->getCommandInfo (c, info);
            EXPECT_EQ (info.categoryName, p == panelA ? "Player A" : "Player B") << juce::String::toHexString ((int) c);
            EXPECT_TRUE (info.shortName.isNotEmpty());
            EXPECT_NE (info.flags & upDown, 0);
            EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << "no key on an own channel";
        }
    }

    // Not its channel, not its byte: untouched.
    juce::ApplicationCommandInfo other (word (6, 3, 1));
    // A word of deck B's channel asked of deck A, and a parameter that no list contains, must
    // leave the info as it was. The empty short name shows that nothing was written.
    panelA->getCommandInfo (word (6, 3, 1), other);
    EXPECT_TRUE (other.shortName.isEmpty());
    juce::ApplicationCommandInfo unknown (word (6, 2, 100));
    panelA->getCommandInfo (word (6, 2, 100), unknown);
    EXPECT_TRUE (unknown.shortName.isEmpty());
}

TEST_F (PanelTest, EveryListedWordIsPerformedButTheFourJogWordsWithoutTheirMeaning)
{
    juce::Array<juce::CommandID> own;
    panelB->getNonFocusedCommands (own);
    for (auto c : own)
    {
        // The parameters 52 to 55 are in the list but answer false for the press and for the
        // release alike; the others answer true for both. The short pump after each word lets its
        // notices arrive before the next word acts on the same deck.
        const int id = Words::getDeviceParameterId (c);
        const bool expected = id < 52 || id > 55;
        SCOPED_TRACE (juce::String::toHexString ((int) c).toStdString());
        EXPECT_EQ (perform (panelB, c, true), expected);
        EXPECT_EQ (perform (panelB, c, false), expected);
        pump (5);
    }
    // Three ways to be refused: a parameter beyond the known ones, parameter 0, and a known
    // parameter on the other deck's channel. A focus word is then accepted by deck B although deck
    // A has the focus, so choosing the focused panel is the sender's task and not the panel's.
    EXPECT_FALSE (perform (panelB, word (6, 3, 100)));
    EXPECT_FALSE (perform (panelB, word (6, 3, 0)));
    EXPECT_FALSE (perform (panelB, word (6, 2, 1))) << "another deck's channel";
    EXPECT_TRUE (perform (panelB, word (6, 0, 37))) << "focus commands are accepted";
    pump (300);
}

//==============================================================================
TEST_F (PanelTest, CommandsDriveTheLoadedDeckAndTheWidgetsFollow)
{
    loadDeckA();
    auto* p = panelA;

    // A row acts once and then names the state that must follow. The functions capture by
    // reference and run inside this test, while the deck and the panel they use are alive.
    struct Row
    {
        const char* what;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    // The rows run in order on one deck, and many start from what an earlier row left, so they
    // cannot be moved freely. Some wrap round: the pitch mode goes from hybrid, state 2, to state
    // 0; the range goes from id 2 to 1 and then to 6; the seek length goes from 1 to 0 and then to
    // 8. Where a word is sent twice, the pump between lets the first result reach the panel.
    const Row rows[] = {
        { "Reverse: the deck and the button", [&] { perform (p, word (5, 2, 45)); },
          [&] { return deck->isReverse() && p->getReverseButton()->getToggleState(); } },
        { "Reverse again", [&] { perform (p, word (5, 2, 45)); },
          [&] { return ! deck->isReverse() && ! p->getReverseButton()->getToggleState(); } },
        { "Pitch Value 200: the byte's normalised value", [&] { perform (p, word (15, 2, 49, 200)); },
          [&] { return std::abs (p->getPitchSlider()->getValue() - Words::getNormalizedParameterValue (word (15, 2, 49, 200))) < 1e-4; } },
        { "Pitch Reset", [&] { perform (p, word (0, 2, 49)); },
          [&] { return std::abs (p->getPitchSlider()->getValue() - 0.5) < 1e-4 && p->getPitchDisplay()->getCurrentPitch() == 1.0; } },
        { "Pitch + one step", [&] { perform (p, word (6, 2, 39)); }, [&] { return p->getPitchDisplay()->getCurrentPitch() > 1.0; } },
        { "Pitch - one step back", [&] { perform (p, word (6, 2, 40)); },
          [&] { return std::abs (p->getPitchDisplay()->getCurrentPitch() - 1.0) < 1e-6; } },
        { "Vinyl Mode flips on", [&] { perform (p, word (5, 2, 46)); },
          [&] { return deck->isScratchingAllowed() && p->getVinylButton()->getToggleState(); } },
        { "Vinyl Mode flips off", [&] { perform (p, word (5, 2, 46)); },
          [&] { return ! deck->isScratchingAllowed() && ! p->getVinylButton()->getToggleState(); } },
        { "Next Pitch Mode from hybrid: speed", [&] { perform (p, word (6, 2, 47)); },
          [&] { return pitchModeOf (*deck) == PAP::resample && p->getPitchModeSelector()->getCurrentState() == 0u; } },
        { "Previous Pitch Mode: hybrid again", [&] { perform (p, word (6, 2, 48)); },
          [&] { return pitchModeOf (*deck) == PAP::hybrid && p->getPitchModeSelector()->getCurrentState() == 2u; } },
        { "Next Pitch Range: 6%", [&] { perform (p, word (6, 2, 50)); },
          [&] { return p->getPitchRangeSelector()->getSelectedId() == 2 && pitchRangeOf (*deck) == PAP::pitchRange6; } },
        { "Previous Pitch Range twice: 100%", [&] { perform (p, word (6, 2, 51)); pump (20); perform (p, word (6, 2, 51)); },
          [&] { return p->getPitchRangeSelector()->getSelectedId() == 6 && pitchRangeOf (*deck) == PAP::pitchRange100; } },
        { "Smart Seek Length Inc from CD", [&] { perform (p, word (6, 2, 29)); },
          [&] { return deck->getCurrentSeekLengthId() == 1 && (int) p->getSeekLengthSlider()->getValue() == 1; } },
        { "Smart Seek Length Dec twice: wraps to 16", [&] { perform (p, word (6, 2, 30)); pump (20); perform (p, word (6, 2, 30)); },
          [&] { return deck->getCurrentSeekLengthId() == 8; } },
        { "Display Mode: paged scrolling", [&] { perform (p, word (6, 2, 64)); },
          [&] { return p->getWaveformView()->getScrollMode() == orva::MultiScrollFunction::pagedScroll; } },
        { "Display Mode: sliding again", [&] { perform (p, word (6, 2, 64)); },
          [&] { return p->getWaveformView()->getScrollMode() == orva::MultiScrollFunction::slidingScroll; } },
        { "Tap Tempo taps the deck's tapper", [&] { perform (p, word (6, 2, 65)); }, [&] { return deck->tempoTapper.getNumTaps() >= 1; } },
        { "Play / Pause plays", [&] { perform (p, word (5, 2, 254)); },
          [&] { return deck->isPlaying() && p->getPlayPauseButton()->getToggleState() && p->getPlayPauseButton()->getCurrentState() == 1u; } },
        { "Pause", [&] { perform (p, word (6, 2, 2)); },
          [&] { return ! deck->isPlaying() && ! p->getPlayPauseButton()->getToggleState() && p->getPlayPauseButton()->getCurrentState() == 0u; } },
        { "Play", [&] { perform (p, word (6, 2, 1)); }, [&] { return deck->isPlaying(); } },
        { "Pitch Bend with 0 bends down", [&] { perform (p, word (15, 2, 38, 0)); },
          [&] { return p->getBendDownButton()->getToggleState() && p->getBendDownButton()->getCurrentState() == 1u
                       && ! p->getBendUpButton()->getToggleState(); } },
        { "Pitch Bend with 128 ends it", [&] { perform (p, word (15, 2, 38, 128)); },
          [&] { return ! p->getBendDownButton()->getToggleState() && ! p->getBendUpButton()->getToggleState(); } },
        { "Coarse Bend Up held (action 7)", [&] { perform (p, word (7, 2, 33), true); },
          [&] { return p->getBendUpButton()->getToggleState(); } },
        { "and released", [&] { perform (p, word (7, 2, 33), false); }, [&] { return ! p->getBendUpButton()->getToggleState(); } },
        { "Coarse Bend Up by a trigger stays bent", [&] { perform (p, word (6, 2, 33)); pump (300); },
          [&] { return p->getBendUpButton()->getToggleState(); } },
        { "until Bend Off", [&] { perform (p, word (6, 2, 37)); }, [&] { return ! p->getBendUpButton()->getToggleState(); } },
        { "Pause again", [&] { perform (p, word (6, 2, 2)); }, [&] { return ! deck->isPlaying(); } },
        { "Cue Set at the position: blinking stops, cue 0 set", [&] { perform (p, word (6, 2, 13)); },
          [&] { return deck->getCue (0) >= 0.0; } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The act returns before the deck and its widgets have changed: the blocks have to take
        // the command and the notices have to come back. The condition is therefore polled, and
        // the message carries values that tell a late widget from a deck that did not act.
        row.act();
        // A deadline only a hang misses: the deck's notifications come in frames.
        EXPECT_TRUE (pumpUntil (row.holds, 5000)) << "pitch slider " << p->getPitchSlider()->getValue() << ", seek length "
                                                  << deck->getCurrentSeekLengthId() << " shown "
                                                  << p->getSeekLengthSlider()->getValue();
    }
}

TEST_F (PanelTest, ANewTrackClearsTheLoopAndLocatorButtonsAndShowsItsLength)
{
    loadDeckA (6.0);
    auto* p = panelA;
    // A loop and a locator, then a second track.
    seekDeckA (1000.0);
    // Parameter 3 sets the loop's start at 1000 ms and parameter 4 its end at 2000. Both take the
    // position at the press, which is why a seek comes before each. The locator needs hit()
    // because its word is a held control.
    perform (p, word (6, 2, 3));
    ASSERT_TRUE (pumpUntil ([&] { return p->getLoopInButton()->getToggleState(); }, 5000));
    seekDeckA (2000.0);
    perform (p, word (6, 2, 4));
    ASSERT_TRUE (pumpUntil ([&] { return p->getLoopOutButton()->getToggleState(); }, 5000));
    hit (p, word (7, 2, 15));
    ASSERT_TRUE (pumpUntil ([&] { return p->getLocatorButton (1)->isActive(); }, 5000));

    events.clear();
    // Told after the panel (added before it): what the panel made of the new track.
    bool told = false, cleared = false;
    // The state has to be caught inside the notice. Afterwards the new track's own loop may light
    // the buttons again, and a later look could not tell that from buttons that had never been
    // cleared. The function refers to locals of the test, so it is taken out again below before
    // they go.
    events.onMediaChanged = [&] (const orva::Player*)
    {
        told = true;
        cleared = ! p->getLoopButton()->getToggleState() && ! p->getLoopInButton()->getToggleState()
                  && ! p->getLoopOutButton()->getToggleState();
        for (int n = 1; n <= 3; ++n)
            cleared = cleared && ! p->getLocatorButton (n)->isActive();
        for (int i = 0; i < 8; ++i)
            cleared = cleared && ! p->getBeatButton (i)->getToggleState();
    };
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("b.wav", 4.0)), false, true));
    // Any length between 3900 and 4100 ms can only be the second track, as the first one has 6 s.
    // This tells which track the deck holds, while the flag tells that its listeners have heard of
    // it.
    ASSERT_TRUE (pumpUntil ([&] { return deck->getMediaLengthInMilliseconds() > 3900.0 && deck->getMediaLengthInMilliseconds() < 4100.0; }, 5000));
    ASSERT_TRUE (pumpUntil ([&] { return told; }, 5000)) << "the new track was told";
    EXPECT_TRUE (cleared) << "loop, auto-loop and locator buttons off at the new track";
    events.onMediaChanged = nullptr;
    // Then they follow the new track's own loop and locators.
    const auto& loop = deck->getLoopConst (0);
    EXPECT_EQ (p->getLoopInButton()->getToggleState(), loop.isInSet());
    EXPECT_EQ (p->getLoopOutButton()->getToggleState(), loop.isOutSet());
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE (p->getLocatorButton (n)->isActive());
    // Remaining time is shown as a negative number: a 4 s track at its start reads -4.0. The
    // tolerance of 0.05 s leaves room for the display's rounding.
    EXPECT_NEAR (p->getRemainingTimeDisplay()->getCurrentTime().inSeconds(), -deck->getMediaLengthInMilliseconds() / 1000.0, 0.05);
}

//==============================================================================
TEST_F (PanelTest, LocatorKeysPlayFromAStoppedDeckAndHonourTheShiftKey)
{
    loadDeckA();
    auto* p = panelA;
    seekDeckA (2000.0);

    // An empty locator stores the position.
    hit (p, word (7, 2, 15));
    // The store becomes visible at the button by way of the deck, so the value is read once the
    // button is lit. It serves as the reference for the jumps below, in place of the nominal 2000
    // ms.
    ASSERT_TRUE (pumpUntil ([&] { return p->getLocatorButton (1)->isActive(); }, 5000));
    const auto at = deck->getCue (1);
    EXPECT_NEAR (at, 2000.0, 30.0);

    // Held on a stopped deck it plays from there, and its release returns to it.
    seekDeckA (5000.0);
    // The press comes at 5000 ms, 3 s away from the locator, so both the jump to it and the return
    // after the release can be told from staying where the deck was.
    perform (p, word (7, 2, 15), true);
    EXPECT_TRUE (pumpUntil ([&] { return deck->isPlaying(); }, 5000));
    EXPECT_TRUE (p->getController().locatorIsCuePlaying());
    // Being told that the deck plays does not yet mean that it has moved. The 20 blocks give it
    // time to get more than 50 ms past the locator.
    EXPECT_TRUE (blocks.waitForBlocks (20));
    EXPECT_GT (deck->getCurrentPositionInMilliseconds(), at + 50.0) << "it played on from the locator";
    perform (p, word (7, 2, 15), false);
    EXPECT_TRUE (pumpUntil ([&] { return ! deck->isPlaying(); }, 5000));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - at) < 30.0; }, 5000));
    EXPECT_FALSE (p->getController().locatorIsCuePlaying());

    // Locator 1 pressed with the shift held and released after the shift: neither played
    // nor cleared.
    perform (p, word (7, 2, 21), true);
    // The shift is itself a held word, and the panel keeps its state between commands. What a
    // locator's release does depends on whether the shift is still held at that moment, not on
    // whether it was held at the press.
    EXPECT_TRUE (p->isLocatorShiftHeld());
    perform (p, word (7, 2, 15), true);
    perform (p, word (7, 2, 21), false);
    perform (p, word (7, 2, 15), false);
    // Nothing is expected to happen, so there is no condition to wait for. The pump gives a wrong
    // cue play or a wrong clearing time to show before the checks.
    pump (300);
    EXPECT_FALSE (deck->isPlaying());
    EXPECT_TRUE (p->getLocatorButton (1)->isActive()) << "not cleared";

    // Released while the shift is still held: cleared.
    perform (p, word (7, 2, 21), true);
    perform (p, word (7, 2, 15), true);
    perform (p, word (7, 2, 15), false);
    perform (p, word (7, 2, 21), false);
    EXPECT_TRUE (pumpUntil ([&] { return ! p->getLocatorButton (1)->isActive(); }, 5000));

    // "Play" while a locator cue play runs does nothing, "Play / Pause" only ends the cue
    // play and the deck plays on.
    hit (p, word (7, 2, 16));
    ASSERT_TRUE (pumpUntil ([&] { return p->getLocatorButton (2)->isActive(); }, 5000));
    perform (p, word (7, 2, 16), true);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying(); }, 5000));
    // Three words meet here while locator 2 is held. Play leaves the cue play as it is; Play /
    // Pause ends it but lets the deck run on, which turns the preview into normal playing; the
    // release that follows finds no cue play to end and so must not stop the deck.
    perform (p, word (6, 2, 1));
    EXPECT_TRUE (p->getController().locatorIsCuePlaying());
    perform (p, word (5, 2, 254));
    EXPECT_FALSE (p->getController().locatorIsCuePlaying());
    perform (p, word (7, 2, 16), false);
    pump (300);
    EXPECT_TRUE (deck->isPlaying()) << "the release of a cue play that was ended does nothing";
    deck->pause();
}

TEST_F (PanelTest, LocatorSelectionStepsOnShortPressesAndClearsOnLongOnes)
{
    loadDeckA();
    auto* p = panelA;
    for (int n = 1; n <= 2; ++n)
    {
        // Locator n is parameter 14 + n, so 15 and 16 store at 1000 and 2000 ms. Locator 3 stays
        // empty, and the steps below move between the first two.
        seekDeckA (1000.0 * n);
        hit (p, word (7, 2, 14 + n));
    }
    ASSERT_TRUE (pumpUntil ([&] { return p->getLocatorButton (1)->isActive() && p->getLocatorButton (2)->isActive(); }, 5000));

    // "locatorControl" at the middle with nothing selected changes nothing.
    perform (p, word (15, 2, 24, 128));
    EXPECT_EQ (p->getSelectedLocator(), nullptr);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE (p->getLocatorButton (n)->isHighlighted());
    // A value of locatorControl starts a timer even when it changes nothing, and further values
    // are ignored while it runs. The test waits for its end, as otherwise a later value could be
    // swallowed.
    ASSERT_TRUE (pumpUntil ([&] { return ! p->isTimerRunning (PlayerComponent::locatorControlTimer); }, 5000))
        << "the locatorControl window closed";

    // A short "locatorTimedAction" selects locator 1.
    perform (p, word (7, 2, 23), true);
    // 200 ms is well under the 600 ms after which a hold clears the locator, so this press still
    // counts as short. The step is made at the release, because only then is it known that the
    // press was not a long one.
    pump (200);
    perform (p, word (7, 2, 23), false);
    EXPECT_EQ (p->getSelectedLocator(), p->getLocatorButton (1));
    EXPECT_TRUE (p->getLocatorButton (1)->isHighlighted());
    EXPECT_FALSE (p->getLocatorButton (2)->isHighlighted());

    // Another short one steps to 2; "locatorControl" above the middle goes back to 1,
    // and a second value within 300 ms is ignored.
    perform (p, word (7, 2, 23), true);
    perform (p, word (7, 2, 23), false);
    EXPECT_EQ (p->getSelectedLocator(), p->getLocatorButton (2));
    perform (p, word (15, 2, 24, 255));
    EXPECT_EQ (p->getSelectedLocator(), p->getLocatorButton (1));
    perform (p, word (15, 2, 24, 255));
    // The second value of 255 arrives in the same turn of the message loop as the first, so it is
    // sure to fall into the window. After the wait below, value 0 steps the other way, from 1 to
    // 2.
    EXPECT_EQ (p->getSelectedLocator(), p->getLocatorButton (1)) << "within 300 ms";
    ASSERT_TRUE (pumpUntil ([&] { return ! p->isTimerRunning (PlayerComponent::locatorControlTimer); }, 5000))
        << "the locatorControl window closed";
    perform (p, word (15, 2, 24, 0));
    EXPECT_EQ (p->getSelectedLocator(), p->getLocatorButton (2));

    // Held for 600 ms it clears the selected locator, and the release does nothing.
    perform (p, word (7, 2, 23), true);
    // The key stays down during the wait, so it is the hold itself that clears the locator. The
    // release comes afterwards and must not be taken for a short press, which would move the
    // selection away from 2.
    EXPECT_TRUE (pumpUntil ([&] { return ! p->getLocatorButton (2)->isActive(); }, 5000));
    pump (100);
    perform (p, word (7, 2, 23), false);
    EXPECT_EQ (p->getSelectedLocator(), p->getLocatorButton (2)) << "the release did not step";
    EXPECT_TRUE (p->getLocatorButton (1)->isActive()) << "only the selected one was cleared";

    // "delocatorKey" clears the selected one.
    perform (p, word (15, 2, 24, 255));
    // The value acts because the hold above lasted longer than the 300 ms window that value 0 had
    // opened. Without that time between them it would be ignored, and delocatorKey would be sent
    // with locator 2 still selected.
    EXPECT_EQ (p->getSelectedLocator(), p->getLocatorButton (1));
    perform (p, word (6, 2, 25));
    EXPECT_TRUE (pumpUntil ([&] { return ! p->getLocatorButton (1)->isActive(); }, 5000));
}

TEST_F (PanelTest, ValueCommandsIgnoreFurtherValuesWhileTheirTimerRuns)
{
    loadDeckA();
    auto* p = panelA;
    deck->setSeekLength (4);
    seekDeckA (1000.0);

    const auto before = deck->getCurrentPositionInMilliseconds();
    const auto length = deck->getCurrentSeekLength();
    // The steps are measured with a tolerance of 30 ms, so a seek length of over 100 ms is needed
    // for a step to be told from no step. It is read from the deck because it may depend on the
    // track.
    ASSERT_GT (length, 100.0);

    // The backward value comes before the message loop runs again, so inside the timer's
    // window whatever the machine's speed; had it acted, its seek would have replaced the first.
    perform (p, word (15, 2, 28, 0));
    // The timer must already run when perform() returns: it is what makes the panel drop the next
    // value. A timer started later, from a message, would let the second value through.
    ASSERT_TRUE (p->isTimerRunning (PlayerComponent::smartSeekControlTimer));
    perform (p, word (15, 2, 28, 255));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - (before + length)) < 30.0; }, 5000))
        << "value 0 seeks forward one seek length, and the value after it is ignored: " << deck->getCurrentPositionInMilliseconds();

    // Once the window has closed, a value acts again.
    ASSERT_TRUE (pumpUntil ([&] { return ! p->isTimerRunning (PlayerComponent::smartSeekControlTimer); }, 5000));
    // Sent from before + length, so seeking back one length has to end at the first position
    // again. This checks the direction and the size of the step at once.
    perform (p, word (15, 2, 28, 255));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - before) < 30.0; }, 5000))
        << "value 255 seeks back one seek length: " << deck->getCurrentPositionInMilliseconds();
}

TEST_F (PanelTest, JogScratchOnAStutteringCdDeckSeeksBackHalfASecond)
{
    loadDeckA();
    auto* p = panelA;
    // Vinyl mode is off, which is the state this case needs: with scratching allowed the jog would
    // scratch and not seek.
    ASSERT_FALSE (deck->isScratchingAllowed());
    seekDeckA (4000.0);
    perform (p, word (6, 2, 59));
    ASSERT_TRUE (pumpUntil ([&] { return deck->isStuttering(); }, 5000));
    const auto before = deck->getCurrentPositionInMilliseconds();
    // With the deck stuttering near 4000 ms the jog value moves it back by 512 ms, to about 3488.
    // The starting point is read after the stutter has begun, since the stutter itself may shift
    // the position.
    perform (p, word (15, 2, 57, 0));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - (before - 512.0)) < 40.0; }, 5000))
        << deck->getCurrentPositionInMilliseconds() << " after " << before;
    perform (p, word (6, 2, 60));
    EXPECT_TRUE (pumpUntil ([&] { return ! deck->isStuttering(); }, 5000));
}

//==============================================================================
TEST_F (PanelTest, TheJogSourceTakesTheOwnSumAndTheFocusSumOnlyWhileFocused)
{
    auto* set = orva::getMidiMappingSet();
    ASSERT_NE (set, nullptr);
    // The sums belong to the program's mapping set and outlive a test, and takeJogDelta() empties
    // the one it reads. These calls throw away what may be left for the focus channel and both
    // decks, so that the exact comparisons below start from zero.
    set->takeJogDelta (0);
    set->takeJogDelta (2);
    set->takeJogDelta (3);

    ASSERT_NE (panelA->getFocusIndicator()->getCurrentState(), 0u) << "deck A is focused";
    EXPECT_TRUE (panelA->isFocusedForAudio());
    EXPECT_FALSE (panelB->isFocusedForAudio());
    EXPECT_EQ (PlayerComponent::getScratchRelativeCallback (panelA), 0.0);

    // Turns of a jog mapped to deck A and of one mapped to the focused deck.
    auto* registry = orva::MidiControllersMappings::getInstance();
    ASSERT_NE (registry, nullptr);
    registry->setJogHandler (orva::MidiControllersMappings::VCI100KSOldFirmware, "VCI");
    const auto* decoder = registry->getJogHandlerFor ("VCI");
    ASSERT_NE (decoder, nullptr);
    // The event names the controller number first and then the channel, while the JUCE message
    // takes the channel first: controllerEvent (1, 16, 66) is the turn that matches jogA.
    // Controller 18 plays the part of a second jog, mapped to the focused deck.
    const orva::MidiEvent jogA (16, 1, -1, orva::MidiEvent::continuousController, "VCI");
    const orva::MidiEvent jogFocus (18, 1, -1, orva::MidiEvent::continuousController, "VCI");
    set->addMidiEvent (word (15, 2, 57), jogA);
    set->addMidiEvent (word (15, 0, 57), jogFocus);
    // Taken before the dispatch of the parked jog commands (which would reset the sums).
    set->handleIncomingMidiMessageFrom ("VCI", juce::MidiMessage::controllerEvent (1, 16, 66));
    // Deck B is asked first on purpose. Reading a sum empties it, so if B wrongly took deck A's
    // turn, A's own reading on the next line would fail too.
    EXPECT_EQ (PlayerComponent::getScratchRelativeCallback (panelB), 0.0) << "not deck B's";
    // A controller value of 66 is two steps above the rest value 64, hence getDeltaInMs (2); the
    // 67 sent later gives three steps.
    EXPECT_NEAR (PlayerComponent::getScratchRelativeCallback (panelA), decoder->getDeltaInMs (2), 1e-9) << "deck A's own";
    EXPECT_EQ (PlayerComponent::getScratchRelativeCallback (panelA), 0.0) << "taken and zeroed";
    set->handleIncomingMidiMessageFrom ("VCI", juce::MidiMessage::controllerEvent (1, 18, 67));
    EXPECT_EQ (PlayerComponent::getScratchRelativeCallback (panelB), 0.0) << "deck B is not the focused deck";
    EXPECT_NEAR (std::abs (PlayerComponent::getScratchRelativeCallback (panelA)), decoder->getDeltaInMs (3), 1e-9)
        << "the focused deck's sum";
    EXPECT_EQ (PlayerComponent::getScratchRelativeCallback (panelA), 0.0);
    // The mappings live in a set that the whole program shares, so they have to be taken out again
    // or a later test would find its controllers already in use. The pump then lets the jog
    // commands that are still parked run off.
    set->removeMidiEvent (jogA);
    set->removeMidiEvent (jogFocus);
    pump (100);

    // The indicator publishes each state it takes, notifying or not.
    panelA->getFocusIndicator()->setState (0, false);
    // State 0 means that the deck is not focused. State 2, the dimmed light shown while the
    // keyboard is elsewhere, still counts as focused for the audio side, so a jog keeps working
    // when the user types outside the session.
    EXPECT_FALSE (panelA->isFocusedForAudio());
    panelA->getFocusIndicator()->setState (2, false);
    EXPECT_TRUE (panelA->isFocusedForAudio());
}

TEST_F (PanelTest, AJogScratchHoldsTheDeckUntilReleasedAndADeletedPanelLeavesIt)
{
    loadDeckA();
    auto* p = panelA;
    perform (p, word (5, 2, 46));
    ASSERT_TRUE (pumpUntil ([&] { return deck->isScratchingAllowed(); }, 5000));

    perform (p, word (7, 2, 56), true);
    // The function and its data are set by the time the press returns, with no message needed
    // between. Both are atomics, because the blocks read them on another thread while the panel
    // writes them on this one.
    EXPECT_EQ (deck->scratchRelativeCallback.load(), &PlayerComponent::getScratchRelativeCallback);
    EXPECT_EQ (deck->scratchRelativeCallbackData.load(), p);
    EXPECT_EQ (processor().getScratchMinGlideSize(), PAP::defaultMidiScratchMinGlideSize);
    EXPECT_TRUE (pumpUntil ([&] { return deck->isScratching(); }, 5000));
    // The word is accepted, but its value 200 moves nothing by itself: while the callback is in
    // place the audio side fetches the movement from the mapping set's sums.
    EXPECT_TRUE (perform (p, word (15, 2, 57, 200))) << "the movement goes through the sums";
    EXPECT_TRUE (blocks.waitForBlocks (10));

    perform (p, word (7, 2, 56), false);
    // The callback is gone as soon as the release returns, whereas the deck's scratching ends
    // later, once blocks have run, so the first is checked at once and the second is waited for.
    EXPECT_EQ (deck->scratchRelativeCallback.load(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return ! deck->isScratching(); }, 5000));

    // Deleted mid-jog: no block calls it afterwards (AddressSanitizer watches).
    perform (p, word (7, 2, 56), true);
    EXPECT_TRUE (blocks.waitForBlocks (5));
    // Emptying the slot deletes the panel, so p and panelA point to nothing from here on and only
    // the deck may be asked. The panel has to withdraw its callback while it is being destroyed,
    // as the deck holds a bare pointer to it and the blocks keep running.
    session->getSessionBox().findSlot ("playerA")->setComponent (nullptr);
    EXPECT_EQ (deck->scratchRelativeCallback.load(), nullptr);
    EXPECT_TRUE (blocks.waitForBlocks (20));
}

//==============================================================================
TEST_F (PanelTest, APitchValueFromMidiReachesDeckAThroughTheMappingSetsDispatch)
{
    auto* set = orva::getMidiMappingSet();
    ASSERT_NE (set, nullptr);
    auto* commands = orva::getCommandManager();
    ASSERT_NE (commands, nullptr);
    // The mapping set's commands travel through the command manager, whose first target must be
    // this fixture's session; with another target the value would not reach the panel.
    ASSERT_EQ (commands->getFirstCommandTarget (0), session.get());

    // Blocks carry the deck's pitch back to its panel.
    blocks.start (1000);
    const auto pitchValue = word (15, 2, 49);
    const orva::MidiEvent event (20, 16, -1, orva::MidiEvent::continuousController, {});
    set->addMidiEvent (pitchValue, event);
    // Adding a mapping can come to nothing when the command is unknown to the manager, so its
    // presence is checked before a message is sent. The look-up after it goes the other way, from
    // a received message to the command.
    ASSERT_TRUE (set->containsMapping (pitchValue, event)) << "the command manager knows deck A's word";
    ASSERT_EQ (set->findCommandForMidiEvent (orva::MidiEvent (juce::MidiMessage::controllerEvent (16, 20, 100), false, {})), pitchValue);
    // Controller value 100 is byte 200.
    set->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (16, 20, 100));
    // A MIDI controller has 7 bits and a command's value 8, so the 100 is doubled to 200. The
    // expected slider value comes from the same conversion that the command words use, not from a
    // number written here.
    const auto expected = Words::getNormalizedParameterValue (word (15, 2, 49, 200));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (panelA->getPitchSlider()->getValue() - expected) < 1e-4; }, 5000))
        << panelA->getPitchSlider()->getValue();
    // The slider has already been seen at the value. The parameter is checked as well, because the
    // slider alone could move without the deck's processor having taken the pitch.
    EXPECT_NEAR (processor().getParameter (PAP::pitchValueIndex), expected, 1e-4);
    EXPECT_NEAR (panelB->getPitchSlider()->getValue(), 0.5, 1e-6) << "deck B untouched";
    set->removeMidiEvent (event);
}

//==============================================================================
TEST_F (PanelTest, LocatorsRestoredWithoutADeviceLightAtOnceAndPlayOnceOneRuns)
{
    const auto file = writeTone ("opk.wav", 6.0);
    const auto locator = locatorOf (file);

    // A first load, with a device, leaves locator 1 in the track's peak file.
    blocks.start (1000);
    ASSERT_TRUE (deck->open (locator, false, true));
    waitForAnalysis();
    ASSERT_TRUE (deck->setCuePoint (1, 2500.0));
    deck->savePeak (true);
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("other.wav", 3.0)), false, true));
    // The first track has to be out of the deck before the blocks stop; loading it again while it
    // was still there would not show that the locator comes back from the file.
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted() && std::abs (deck->getMediaLengthInMilliseconds() - 3000.0) < 5.0; }, 5000))
        << "the other track replaced it";
    blocks.stop();

    const auto peakFolder = folder.getChildFile ("Peak");
    juce::Array<juce::File> peaks;
    peakFolder.findChildFiles (peaks, juce::File::findFiles, true, "opk.wav*.opk");
    // One line per file, made of path, size and a hash of the content, so a rewritten, added or
    // removed file changes the list. It is taken before the second load, because what is to be
    // shown is that neither the load nor the press writes to these files.
    juce::StringArray before;
    for (auto& f : peaks)
        before.add (f.getFullPathName() + " " + juce::String (f.getSize()) + " " + juce::String (f.loadFileAsString().hashCode64()));

    // No device: the load waits, yet the locator lights at once.
    ASSERT_TRUE (deck->open (locator, false, true));
    // Makes sure that the case is the intended one: the source is loaded but not yet taken by the
    // deck. With an adopted source the light at the button would show nothing new.
    ASSERT_FALSE (deck->isLoadedSourceAdopted());
    EXPECT_TRUE (pumpUntil ([&] { return panelA->getLocatorButton (1)->isActive(); }, 5000)) << "lit while the load waits";
    EXPECT_EQ (panelA->getLocatorButton (1)->getPosition(), (int) deck->getCue (1));
    EXPECT_NEAR (deck->getCue (1), 2500.0, 1.0);

    // A device starts; a press plays the locator instead of storing over it.
    blocks.start (1000);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 5000));
    // The deck is moved to 500 ms, away from the locator at 2500. If the press stored instead of
    // playing, the cue would read 500 afterwards, and the position would not pass 2500 within the
    // wait.
    seekDeckA (500.0);
    perform (panelA, word (7, 2, 15), true);
    EXPECT_TRUE (pumpUntil ([&] { return deck->getCurrentPositionInMilliseconds() >= 2500.0; }, 5000)) << "the deck jumped there";
    perform (panelA, word (7, 2, 15), false);
    EXPECT_TRUE (pumpUntil ([&] { return ! deck->isPlaying(); }, 5000));
    EXPECT_NEAR (deck->getCue (1), 2500.0, 1.0) << "the locator is unchanged";
    // Gives a save that the press might have set off time to reach the disk before the files are
    // read again.
    pump (300);

    peaks.clear();
    peakFolder.findChildFiles (peaks, juce::File::findFiles, true, "opk.wav*.opk");
    juce::StringArray after;
    for (auto& f : peaks)
        after.add (f.getFullPathName() + " " + juce::String (f.getSize()) + " " + juce::String (f.loadFileAsString().hashCode64()));
    EXPECT_EQ (after, before) << "the .opk files are unchanged";
}

//==============================================================================
TEST_F (PanelTest, TheSessionListsThePanelsCommandsAndKeepsTheFocusLights)
{
    juce::Array<juce::CommandID> commands;
    session->getAllCommands (commands);
    // The list is built in the order the session must ask for it: its own three words first, then
    // deck A, deck B and the mixer, with the focus words at the end. Those are taken from one
    // panel because both panels report the same ones, and a second copy would register each word
    // twice.
    juce::Array<juce::CommandID> expected { orva::SessionComponent::playPauseAllPlayers, orva::SessionComponent::focusOnNextPlayer,
                                            orva::SessionComponent::focusOnPreviousPlayer };
    panelA->getNonFocusedCommands (expected);
    panelB->getNonFocusedCommands (expected);
    if (auto* mixer = session->getMixerComponent())
        mixer->getNonFocusedCommands (expected);
    panelA->getAllCommands (expected);
    EXPECT_EQ (commands, expected) << "no bar, no beat-matcher view: A, B, the mixer, then the focus words once";

    // No window: the keyboard is nowhere in the session, so the focused deck's light is 2.
    EXPECT_EQ (session->getFocusedDeckPanel(), panelA);
    EXPECT_EQ (panelA->getFocusIndicator()->getCurrentState(), 2u);
    EXPECT_EQ (panelB->getFocusIndicator()->getCurrentState(), 0u);
    // Without the keyboard in deck A's panel, a switch gives it back to A: A stays focused.
    session->switchFocusedPlayer();
    EXPECT_EQ (session->getFocusedDeckPanel(), panelA);
    EXPECT_EQ (orva::getFocusedPlayer(), deck);
    EXPECT_EQ (panelB->getFocusIndicator()->getCurrentState(), 0u);
    EXPECT_TRUE (panelA->isFocusedForAudio());
    EXPECT_FALSE (panelB->isFocusedForAudio());

    // The session hands focus words to the focused panel.
    juce::ApplicationCommandInfo info (word (6, 0, 45));
    // The session has no texts of its own for a deck word, so a filled category shows that the
    // call went on to a panel. The word performed next, parameter 37, ends a pitch bend and leaves
    // an idle deck as it is.
    session->getCommandInfo (word (6, 0, 45), info);
    EXPECT_EQ (info.categoryName, "Focused Player");
    EXPECT_TRUE (session->perform (invocation (word (6, 0, 37))));
}
//==============================================================================
TEST_F (PanelTest, SyncAndMatchButtonsInvokeTheMatcherViewsWords)
{
    // The third and fourth hex digits give channel 4, which belongs to the matcher view and not to
    // a deck. Parameters 4 and 5 are the Sync words of decks A and B, 1 and 2 their Match words,
    // so a swap of the decks would show here.
    EXPECT_EQ ((juce::uint32) panelA->getSyncButton()->getCommandID(), 0xF6040400u);
    EXPECT_EQ ((juce::uint32) panelB->getSyncButton()->getCommandID(), 0xF6040500u);
    EXPECT_EQ ((juce::uint32) panelA->getMatchButton()->getCommandID(), 0xF6040100u);
    EXPECT_EQ ((juce::uint32) panelB->getMatchButton()->getCommandID(), 0xF6040200u);
}

TEST_F (PanelTest, TooltipsAreWrittenInTheDeckColour)
{
    // The window is asked for its colour directly, so no tip has to appear. The widgets are cast
    // to one pointer type because the braces of the loop need a common element type.
    orva::ColouredTooltipWindow tips (nullptr, 700);
    for (auto* p : { panelA, panelB })
        for (juce::Component* widget : { (juce::Component*) p->getPlayPauseButton(), (juce::Component*) p->getSyncButton(),
                                         (juce::Component*) p->getPitchSlider(), (juce::Component*) p->getLocatorButton (2) })
            EXPECT_EQ (tips.getTextColourFor (widget), p->getPlayerColour()) << p->getName() << " " << widget->getName();
}

TEST_F (PanelTest, DragsOfSeveralItemsOrOntoAPlayingSecureDeckAreRefusedAndDropsLoadTheFirstFile)
{
    // The refusal on a playing deck depends on this setting. If it were off, the later checks
    // would fail for a reason that has nothing to do with the panel.
    ASSERT_TRUE (orva::getSettingsManager()->getValueOf (playertest::Id::securityMode).asBool());
    const auto first = writeTone ("first.wav", 3.0);
    const auto second = writeTone ("second.wav", 4.0);
    const auto third = writeTone ("third.wav", 5.0);
    const auto one = locatorOf (first);
    const auto two = locatorOf (second);

    // Several dragged items arrive as one text with a line break between the locators, and that
    // break is what sets two items apart from one.
    EXPECT_TRUE (panelA->refusesDrag (one + "\n" + two)) << "two items";
    EXPECT_FALSE (panelA->refusesDrag (one));

    // Two joined items dropped: nothing loads.
    panelA->itemDropped (juce::DragAndDropTarget::SourceDetails (one + "\n" + two, nullptr, {}));
    pump (100);
    // A null media source means that the deck has not been given a track at all. It can be tested
    // this way only here, before the first load.
    EXPECT_EQ (deck->getMediaSource(), nullptr);

    // Three files dropped: the first loads.
    blocks.start (1000);
    panelA->filesDropped ({ first.getFullPathName(), second.getFullPathName(), third.getFullPathName() }, 10, 10);
    // The three files last 3, 4 and 5 s, so the length alone tells which one was loaded: 3000 ms
    // is the first.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getMediaLengthInMilliseconds() - 3000.0) < 5.0; }, 5000))
        << deck->getMediaLengthInMilliseconds();

    // Playing in security mode: refused, and a drop reaches the deck, which refuses it.
    deck->play();
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying(); }, 5000));
    EXPECT_TRUE (panelA->refusesDrag (two));
    // The drop is made although the panel has just said that it refuses the drag. This shows that
    // the deck guards itself as well and does not rely on the panel having been asked first.
    panelA->itemDropped (juce::DragAndDropTarget::SourceDetails (two, nullptr, {}));
    pump (200);
    EXPECT_NEAR (deck->getMediaLengthInMilliseconds(), 3000.0, 5.0) << "the playing track stays";
    deck->pause();
    ASSERT_TRUE (pumpUntil ([&] { return ! deck->isPlaying(); }, 5000));
    EXPECT_FALSE (panelA->refusesDrag (two)) << "paused: accepted";
    panelA->itemDropped (juce::DragAndDropTarget::SourceDetails (two, nullptr, {}));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getMediaLengthInMilliseconds() - 4000.0) < 5.0; }, 5000));
}

TEST_F (PanelTest, WhileTheCueIsSetTheCueButtonBlinksAndAPressStoresTheCue)
{
    loadDeckA();
    auto* p = panelA;
    seekDeckA (3000.0);
    auto* blinker = orva::SlowBlinker::getInstance();
    // Puts the button into a known state before the blinker's elements are counted. The count is
    // compared as a difference, since other widgets may use the same blinker.
    p->cueStateChanged (deck, PAP::cueOff);
    const auto elementsBefore = blinker->getNumElements();

    // The panel's listener method is called directly, so the cue states come in a fixed order and
    // do not depend on how the deck gets into them.
    p->cueStateChanged (deck, PAP::cueSet);
    EXPECT_TRUE (p->isCueSetPending());
    EXPECT_EQ (blinker->getNumElements(), elementsBefore + 1) << "it blinks on the slow blinker";
    EXPECT_TRUE (blinker->isTimerRunning());
    // It draws the phases (its state, not only the framework's toggle).
    EXPECT_TRUE (pumpUntil ([&] { return p->getCuePauseButton()->getCurrentState() == 1u; }, 3000));
    EXPECT_TRUE (pumpUntil ([&] { return p->getCuePauseButton()->getCurrentState() == 0u; }, 3000));
    EXPECT_TRUE (pumpUntil ([&] { return p->getCuePauseButton()->getCurrentState() == 1u; }, 3000));

    // While the cue is pending the press stores the position, 3000 ms, as cue 0. In the other
    // states the same button starts a cue play, hence the check that the deck is not cueing.
    p->triggeredDown (p->getCuePauseButton());
    EXPECT_NEAR (deck->getCue (0), deck->getCurrentPositionInMilliseconds(), 30.0) << "the press stored cue 0 here";
    EXPECT_FALSE (deck->isCueing()) << "instead of cue-playing";
    p->triggeredUp (p->getCuePauseButton());

    p->cueStateChanged (deck, PAP::cueOn);
    // Leaving the set state has to take the button off the blinker as well; if it stayed there,
    // the blinker would go on changing a button that should now show a steady light.
    EXPECT_FALSE (p->isCueSetPending());
    EXPECT_EQ (blinker->getNumElements(), elementsBefore);
    EXPECT_TRUE (p->getCuePauseButton()->getToggleState());
    p->cueStateChanged (deck, PAP::cueOff);
    EXPECT_FALSE (p->getCuePauseButton()->getToggleState());
}

TEST_F (PanelTest, AtSpeedOnePointTwoOnlyTheWideRangesCanBeChosen)
{
    loadDeckA();
    // A speed of 1.2 is 20 % above normal, so a range that does not reach that far cannot hold the
    // present pitch. The ids 5 and 6 are the ones that stay open; id 6 is the range of 100 %.
    deck->setPitchDenormalized (1.2, true);
    auto* range = panelA->getPitchRangeSelector();
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (panelA->getPitchDisplay()->getCurrentPitch() - 1.2) < 1e-3; }, 5000));
    // Item ids start at 1 and item indices at 0, so the text for the message is fetched with id -
    // 1.
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ (range->isItemEnabled (id), id >= 5) << range->getItemText (id - 1);
}

TEST_F (PanelTest, PitchButtonsStepByTheModifiersHeldAtThePress)
{
    loadDeckA();
    auto* p = panelA;
    // Makes one press from speed 1.0 and returns how far the display moved. The reset at the start
    // matters, because the three results are compared with one another and must not add up.
    const auto stepWith = [&] (juce::ModifierKeys modifiers)
    {
        deck->resetPitch();
        EXPECT_TRUE (pumpUntil ([&] { return p->getPitchDisplay()->getCurrentPitch() == 1.0; }, 5000));
        // The panel reads the modifiers at the press, so they are set just around that call. They
        // are global to the framework and are cleared before the message loop runs again;
        // otherwise other code would see a key that nobody holds.
        juce::ModifierKeys::currentModifiers = modifiers;
        p->triggeredDown (p->getPitchIncrementButton());
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_TRUE (pumpUntil ([&] { return p->getPitchDisplay()->getCurrentPitch() != 1.0; }, 5000));
        p->triggeredUp (p->getPitchIncrementButton());
        // The blocks take the last step into the deck's speed, and the display follows in
        // frames: what the steps made once the release is shown.
        EXPECT_TRUE (blocks.waitForBlocks (2));
        EXPECT_TRUE (pumpUntil ([&] { return p->getPitchDisplay()->getCurrentPitch() == processor().getActualSpeedValue(); }, 5000))
            << "the display shows the deck's speed";
        const auto stepped = p->getPitchDisplay()->getCurrentPitch() - 1.0;
        // A held button goes on stepping, so after the release the display is watched for another
        // 600 ms. It must stay within 1e-9 of the value read before, which a single further step
        // would exceed.
        pump (600);
        EXPECT_NEAR (p->getPitchDisplay()->getCurrentPitch() - 1.0, stepped, 1e-9) << "the release stopped the stepping";
        return stepped;
    };
    const auto normal = stepWith ({});
    const auto coarse = stepWith (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    const auto fine = stepWith (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_GT (normal, 0.0);
    EXPECT_GT (coarse, normal) << "Ctrl: a coarse step";
    EXPECT_LT (fine, normal) << "Shift: a fine step";
    EXPECT_GT (fine, 0.0);
}

TEST_F (PanelTest, ATrackLoadedWhileTheDeckPlaysBackwardsShowsTheDecksDirection)
{
    loadDeckA();
    // Playing backwards needs room before the position: from 5000 ms the deck has five seconds
    // until it reaches the start, from 0 it would have none.
    deck->seekTo (5000.0, false, true);
    deck->setReverse (true);
    deck->play();
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying() && panelA->getReverseButton()->getToggleState(); }, 5000));
    // The first load has already left a media notice in the record. Without clearing it the wait
    // below would be over at once, before the panel had taken the second track.
    events.clear();
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("next.wav", 4.0)), true, true));
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getMediaLengthInMilliseconds() - 4000.0) < 5.0; }, 5000));
    // Told after the panel (added before it): the panel has taken the new track.
    ASSERT_TRUE (pumpUntil ([&] { return events.count ("mediaHasChanged") > 0; }, 5000)) << "the new track was told";
    // The deck answers for its direction after a load; the button shows it.
    EXPECT_EQ (panelA->getReverseButton()->getToggleState(), deck->isReverse());
    deck->pause();
}
//==============================================================================
TEST_F (PanelTest, WithABarTheSessionMakesTheMatcherViewFirstAndAsksItAfterTheDecks)
{
    // A second session of its own, with a bar, once the fixture's has gone.
    session.reset();
    // The fixture's session is gone, and with it the panels, so panelA and panelB must not be used
    // from here on; the local a and b take their place. The bar is made before the new session,
    // which receives a plain pointer to it and leaves the ownership here.
    std::unique_ptr<orva::ComponentBox> bar (orva::BoxBuilder::createBeatMatcherBar());
    auto withBar = std::make_unique<orva::SessionComponent> (orva::getSettingsManager(), nullptr, bar.get());
    auto* view = withBar->getBeatMatcherComponent();
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (orva::getBeatMatcherComponent(), view);
    EXPECT_EQ (bar->findSlot ("beatMatcher")->getComponent(), view) << "the bar's slot owns it";
    // The view has to work on the matcher inside this session, so the address is compared; a
    // matcher of its own would follow other decks.
    EXPECT_EQ (view->getBeatMatcher(), &withBar->getBeatMatcher());

    auto* a = dynamic_cast<PlayerComponent*> (withBar->getSessionBox().findSlot ("playerA")->getComponent());
    auto* b = dynamic_cast<PlayerComponent*> (withBar->getSessionBox().findSlot ("playerB")->getComponent());
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    juce::Array<juce::CommandID> commands, expected { orva::SessionComponent::playPauseAllPlayers,
                                                      orva::SessionComponent::focusOnNextPlayer,
                                                      orva::SessionComponent::focusOnPreviousPlayer };
    withBar->getAllCommands (commands);
    a->getNonFocusedCommands (expected);
    b->getNonFocusedCommands (expected);
    view->getNonFocusedCommands (expected);
    withBar->getMixerComponent()->getNonFocusedCommands (expected);
    a->getAllCommands (expected);
    EXPECT_EQ (commands, expected) << "own, deck A, deck B, the matcher view, the mixer, then the focus words once";
    // The sum is 291. It adds the sizes of the six parts in the order of the list above: the
    // session's 3, two decks with 77 each, 6 for the matcher view, 59 for the mixer and 69 focus
    // words.
    EXPECT_EQ (commands.size(), 3 + 77 + 77 + 6 + 59 + 69);

    juce::ApplicationCommandInfo info ((juce::CommandID) 0xF6040100u);
    withBar->getCommandInfo ((juce::CommandID) 0xF6040100u, info);
    EXPECT_EQ (info.shortName, "Match A with B");
    EXPECT_EQ (info.categoryName, "Beat Matcher");

    // The bar goes first, as the main component deletes it: the session hands out no view.
    bar.reset();
    // Deleting the bar deletes the view in its slot while the session still lives. Both ways of
    // asking must then give null, as a kept pointer would lead to a deleted component.
    EXPECT_EQ (withBar->getBeatMatcherComponent(), nullptr);
    EXPECT_EQ (orva::getBeatMatcherComponent(), nullptr);
    withBar.reset();

    // A bar that outlives its session keeps no view of freed decks.
    bar.reset (orva::BoxBuilder::createBeatMatcherBar());
    withBar = std::make_unique<orva::SessionComponent> (orva::getSettingsManager(), nullptr, bar.get());
    ASSERT_NE (bar->findSlot ("beatMatcher")->getComponent(), nullptr);
    // Now the other order: the session goes first and the bar stays. The view refers to the
    // session's decks, so the session has to take it out of the slot before those decks are freed;
    // the slot being empty shows that it did.
    withBar.reset();
    EXPECT_EQ (bar->findSlot ("beatMatcher")->getComponent(), nullptr);
    bar.reset();

    // The fixture's tear-down wants a session and deck A listened to.
    session = std::make_unique<orva::SessionComponent> (orva::getSettingsManager());
    // The deck pointer still comes from the session that was reset at the start, so it is fetched
    // anew, and the listener is added again because the new deck does not know it.
    deck = orva::getPlayer (0);
    deck->addListener (&events);
}
} // namespace
