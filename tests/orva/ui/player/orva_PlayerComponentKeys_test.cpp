// The deck panels' keys on a real desktop: the session in a window whose keys go through
// the command manager's mappings, as the program's main window sends them, over the
// session's real decks. Run under the Xvfb of tests/kestrune/ks_TarskOnScreen_test.sh;
// skipped without a display. Held keys are typed for real (xdotool): a momentary word
// asks for key-up and key-down, which the framework answers from the keyboard's state.

#include "kestrune/ks_QueuedWindowEvents.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/ui/components/orva_PitchDisplay.h"
#include "orva/ui/player/orva_PlayerComponent.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "support/ProgressWindowTestSupport.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"
#include "support/shell_MainWindowOnDesktop.h"

#include <gtest/gtest.h>

#include <typeinfo>

static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::PlayerComponent;
using playertest::pump;
using playertest::pumpUntil;

/** Runs xdotool with the arguments; true when it ran and ended. */
bool xdotool (const juce::String& arguments)
{
    juce::ChildProcess process;
    return process.start ("xdotool " + arguments) && process.waitForProcessToFinish (10000);
}

class PanelKeysTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        if (! orvatest::hasDisplayForWindows())
            GTEST_SKIP() << "keyboard focus needs a window on a display (run under Xvfb)";

        commands = orva::getCommandManager();
        ASSERT_NE (commands, nullptr);
        panelA = panel (0);
        panelB = panel (1);
        ASSERT_NE (panelA, nullptr);
        ASSERT_NE (panelB, nullptr);
        commands->getKeyMappings()->resetToDefaultMappings();

        // As the program does: events a round trip left in the display's queue are handed on.
        queued = std::make_unique<kestrune::QueuedWindowEvents>();
        // The session above something else that takes the keyboard, as the media rack does.
        outside.setWantsKeyboardFocus (true);
        content.addAndMakeVisible (*session);
        content.addAndMakeVisible (outside);
        window = std::make_unique<shelltest::MainWindowOnDesktop> (content, *commands);
        session->setBounds (0, 0, 1300, 600);
        outside.setBounds (0, 610, 100, 40);
        auto& w = window->getWindow();
        // Until the window holds the keyboard and the framework has handled the focus event
        // that came with it: that event gives the focus to the window.
        ASSERT_TRUE (pumpUntil ([&] { return w.getPeer() != nullptr && w.getPeer()->isFocused() && w.hasKeyboardFocus (true); }, 10000))
            << "the window did not take the keyboard focus within 10 s";
        pump (50);
        // The showing's own focus events, or the window's late ones, may still move the
        // focus: deck A's panel takes it until it keeps it over three rounds of the message
        // loop, under a deadline only a hang misses.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        for (int kept = 0; kept < 3 && juce::Time::getMillisecondCounterHiRes() < deadline;)
        {
            if (panelA->hasKeyboardFocus (true))
                ++kept;
            else
            {
                kept = 0;
                panelA->grabKeyboardFocus();
            }
            pump (50);
        }
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_TRUE (panelA->hasKeyboardFocus (true)) << "focused: " << (focused != nullptr ? typeid (*focused).name() : "nothing");
    }

    void TearDown() override
    {
        window.reset();
        queued.reset();
        content.removeAllChildren();
        DeckTest::TearDown();
    }

    PlayerComponent* panel (int index)
    {
        auto* slot = session->getSessionBox().findSlot (index == 0 ? "playerA" : "playerB");
        return slot != nullptr ? dynamic_cast<PlayerComponent*> (slot->getComponent()) : nullptr;
    }

    bool key (const juce::KeyPress& press) { return commands->getKeyMappings()->keyPressed (press, panelA); }

    juce::ApplicationCommandManager* commands = nullptr;
    PlayerComponent* panelA = nullptr;
    PlayerComponent* panelB = nullptr;
    juce::Component content, outside;
    std::unique_ptr<kestrune::QueuedWindowEvents> queued;
    std::unique_ptr<shelltest::MainWindowOnDesktop> window;
};

TEST_F (PanelKeysTest, FocusKeysReachTheFocusedDeckTabSwitchesAndAHeldKeyEndsWhereItBegan)
{
    auto* deckB = orva::getPlayer (1);
    blocks.start (1000);
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("keys.wav", 8.0)), false, true));
    waitForAnalysis();
    pump (100);

    EXPECT_EQ (session->getFocusedDeckPanel(), panelA);
    EXPECT_EQ (panelA->getFocusIndicator()->getCurrentState(), 1u) << "focused, the keyboard in the session";
    EXPECT_EQ (panelB->getFocusIndicator()->getCurrentState(), 0u);

    // Keypad plus, typed: X11 delivers it as "+". The step comes after the deck's first delay.
    ASSERT_TRUE (xdotool ("key KP_Add"));
    EXPECT_TRUE (pumpUntil ([&] { return panelA->getPitchDisplay()->getCurrentPitch() > 1.0; }, 10000))
        << panelA->getPitchDisplay()->getCurrentPitch();
    EXPECT_DOUBLE_EQ (panelB->getPitchDisplay()->getCurrentPitch(), 1.0) << "deck B untouched";
    pump (400);
    const auto normalStep = panelA->getPitchDisplay()->getCurrentPitch() - 1.0;
    // Shift + "0" arrives as ")": Pitch Reset.
    ASSERT_TRUE (xdotool ("key shift+0"));
    EXPECT_TRUE (pumpUntil ([&] { return panelA->getPitchDisplay()->getCurrentPitch() == 1.0; }, 10000));

    // The main keyboard's Shift + "=" is "+" with Shift, which is Shift + keypad plus as X11
    // delivers it: Fine Pitch Increment (accepted: a key press compares code and modifiers).
    ASSERT_TRUE (xdotool ("key shift+equal"));
    EXPECT_TRUE (pumpUntil ([&] { return panelA->getPitchDisplay()->getCurrentPitch() > 1.0; }, 10000));
    pump (400);
    const auto fineStep = panelA->getPitchDisplay()->getCurrentPitch() - 1.0;
    EXPECT_GT (fineStep, 0.0);
    EXPECT_LT (fineStep, normalStep) << "a fine step";
    ASSERT_TRUE (xdotool ("key shift+0"));
    EXPECT_TRUE (pumpUntil ([&] { return panelA->getPitchDisplay()->getCurrentPitch() == 1.0; }, 10000));

    // Tab switches the focused deck, and the lights follow. (The deck words ask for key up
    // and down, so the mappings answer them from the keyboard's state, never from a
    // synthetic key event: those are typed; Tab is not such a word.)
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (pumpUntil ([&] { return session->getFocusedDeckPanel() == panelB; }, 5000));
    EXPECT_TRUE (panelB->hasKeyboardFocus (true));
    EXPECT_EQ (orva::getFocusedPlayer(), deckB);
    EXPECT_EQ (panelA->getFocusIndicator()->getCurrentState(), 0u);
    EXPECT_EQ (panelB->getFocusIndicator()->getCurrentState(), 1u);
    EXPECT_TRUE (panelB->isFocusedForAudio());
    EXPECT_FALSE (panelA->isFocusedForAudio());
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (pumpUntil ([&] { return session->getFocusedDeckPanel() == panelA; }, 5000));
    EXPECT_EQ (panelA->getFocusIndicator()->getCurrentState(), 1u);

    // The keyboard leaves the session: the focused deck's light dims to 2, the deck stays.
    outside.grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([&] { return outside.hasKeyboardFocus (false); }, 5000));
    // The desktop tells focus changes asynchronously.
    EXPECT_TRUE (pumpUntil ([&] { return panelA->getFocusIndicator()->getCurrentState() == 2u; }, 5000));
    EXPECT_EQ (session->getFocusedDeckPanel(), panelA);
    EXPECT_EQ (panelB->getFocusIndicator()->getCurrentState(), 0u);
    EXPECT_TRUE (panelA->isFocusedForAudio());
    // Tab first brings the keyboard back to the focused deck.
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (pumpUntil ([&] { return panelA->hasKeyboardFocus (true); }, 5000));
    EXPECT_TRUE (pumpUntil ([&] { return panelA->getFocusIndicator()->getCurrentState() == 1u; }, 5000));
    EXPECT_EQ (session->getFocusedDeckPanel(), panelA);

    // "c" (Cue, momentary) held on deck A across a Tab: its release still reaches deck A.
    ASSERT_FALSE (deck->isCueing());
    ASSERT_TRUE (xdotool ("keydown c"));
    EXPECT_TRUE (pumpUntil ([&] { return deck->isCueing(); }, 10000)) << "the cue plays while held";
    ASSERT_TRUE (xdotool ("key Tab"));
    EXPECT_TRUE (pumpUntil ([&] { return session->getFocusedDeckPanel() == panelB; }, 10000));
    EXPECT_TRUE (deck->isCueing());
    ASSERT_TRUE (xdotool ("keyup c"));
    EXPECT_TRUE (pumpUntil ([&] { return ! deck->isCueing(); }, 10000)) << "the release went to deck A";
    EXPECT_FALSE (deckB->isCueing());
    EXPECT_FALSE (deckB->isPlaying());
}
} // namespace
