// The controller sections of the deck panels the session makes, with the beat-matcher
// view the session puts into its bar, over the session's real decks and matcher (blocks
// from a thread that runs AudioIO's device callback): the sync buttons' hover, and the
// matcher's commands reached through the real command manager.

#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_BeatMatcher.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/player/orva_BeatMatcherComponent.h"
#include "orva/ui/player/orva_PlayerComponent.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using namespace orva;
using playertest::pump;
using playertest::pumpUntil;

class SessionControllerTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        // The session again, with a bar: it puts its beat-matcher view there.
        deck->removeListener (&events);
        session.reset();
        bar.reset (BoxBuilder::createBeatMatcherBar());
        session = std::make_unique<SessionComponent> (getSettingsManager(), nullptr, bar.get());
        deck = getPlayer (0);
        deck->addListener (&events);
        deckB = getPlayer (1);
        view = getBeatMatcherComponent();
        ASSERT_NE (view, nullptr);
        view->setBounds (0, 0, 600, 80);
        pump (50);
    }

    void TearDown() override
    {
        // The bar's panels go before the session they watch, as in the main window.
        bar.reset();
        DeckTest::TearDown();
    }

    PlayerComponent* panel (int index)
    {
        auto* slot = session->getSessionBox().findSlot (index == 0 ? "playerA" : "playerB");
        return slot != nullptr ? dynamic_cast<PlayerComponent*> (slot->getComponent()) : nullptr;
    }

    juce::Button& syncButton (int index) { return *panel (index)->getSyncButton(); }

    /** A tone on the deck, analysed and taken by the audio thread, at a tempo (0: as analysed). */
    void load (Player& p, const juce::String& name, double seconds, double bpm)
    {
        playertest::PeakNotices notices (p);
        ASSERT_TRUE (p.open (locatorOf (writeTone (name, seconds)), false, true));
        ASSERT_TRUE (pumpUntil ([&] { return p.getMediaSource() != nullptr && p.getMediaSource()->isPeakComplete()
                                             && p.isLoadedSourceAdopted(); }, 30000));
        if (bpm > 0.0)
        {
            p.setBpm (bpm);
            ASSERT_TRUE (pumpUntil ([&] { return std::abs (p.getBpm() - bpm) < 0.01; }, 5000)) << p.getBpm();
        }
        // The last peak notice, sent after the analysis' final rescale, can trail the
        // source's "complete": the matcher and the strips hold the whole buffer only once it is delivered.
        const auto computed = p.getMediaSource()->getComputedPeakSize();
        EXPECT_TRUE (pumpUntil ([&] { return notices.lastSize == computed; }, 10000))
            << "final peak notice: " << notices.lastSize << " of " << computed;
    }

    double speedOf (Player& p) { return p.getPlayerAudioProcessor()->getActualSpeedValue(); }

    bool shown (int side)
    {
        auto& layer = view->getPeakLayer (side);
        return layer.isWindowHighlighted() || layer.isMarkerShown();
    }

    std::unique_ptr<ComponentBox> bar;
    Player* deckB = nullptr;
    BeatMatcherComponent* view = nullptr;
};

juce::ApplicationCommandTarget::InvocationInfo direct (juce::CommandID c)
{
    juce::ApplicationCommandTarget::InvocationInfo info (c);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    info.isKeyDown = true;
    return info;
}

struct WindowLog : BeatMatcherListener
{
    void analysisWindowChanged (const Player*, bool, double) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST_F (SessionControllerTest, TheSessionsViewIsTheOneTheSyncButtonsPreviewOn)
{
    EXPECT_EQ (view->getBeatMatcher(), &session->getBeatMatcher());
    EXPECT_EQ (bar->findComponent ("beatMatcher"), view);
    EXPECT_EQ (panel (0)->getController().getElement (OrvanController::Sync), panel (0)->getSyncButton());
    EXPECT_EQ (panel (1)->getController().getElement (OrvanController::Sync), panel (1)->getSyncButton());
}

TEST_F (SessionControllerTest, HoveringASyncButtonWhileADeckHasNoTempoShowsNoWindows)
{
    blocks.start();
    load (*deck, "a.wav", 8.0, 120.0); // deck B has no track, so no tempo
    WindowLog log;
    session->getBeatMatcher().addListener (&log);

    syncButton (0).setState (juce::Button::buttonOver);
    EXPECT_GT (log.calls, 0) << "the hover asked the matcher for its windows";
    EXPECT_FALSE (shown (0));
    EXPECT_FALSE (shown (1));
    syncButton (0).setState (juce::Button::buttonNormal);
    EXPECT_FALSE (shown (0));
    EXPECT_FALSE (shown (1));
    session->getBeatMatcher().removeListener (&log);
}

TEST_F (SessionControllerTest, HoveringASyncButtonShowsBothWindowsAndMarkersAndLeavingHidesThem)
{
    blocks.start();
    load (*deck, "a.wav", 12.0, 128.0);
    load (*deckB, "b.wav", 12.0, 120.0);
    deck->seekTo (4000.0, false, false);
    deckB->seekTo (6000.0, false, false);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deckB->getCurrentPositionInMilliseconds() - 6000.0) < 1.0
                                         && std::abs (deck->getCurrentPositionInMilliseconds() - 4000.0) < 1.0; }, 5000));
    for (int side = 0; side < 2; ++side)
        view->getPeakLayer (side).setMarkerTime (-1.0);

    // Deck B's button: deck B is to follow deck A.
    syncButton (1).setState (juce::Button::buttonOver);
    EXPECT_TRUE (session->getBeatMatcher().isReferenceA());
    for (int side = 0; side < 2; ++side)
    {
        SCOPED_TRACE (side);
        auto& layer = view->getPeakLayer (side);
        EXPECT_TRUE (layer.isWindowHighlighted());
        EXPECT_TRUE (layer.isMarkerShown());
        EXPECT_GT (layer.getWindowLength(), 0.0);
        // The preview at once, near each deck's position.
        const auto position = side == 0 ? 4000.0 : 6000.0;
        EXPECT_GE (layer.getMarkerTime(), 0.0);
        EXPECT_LE (std::abs (layer.getMarkerTime() - position), layer.getWindowLength() + 1.0) << layer.getMarkerTime();
        EXPECT_DOUBLE_EQ (view->getView (side).getCurrentTime(), position);
    }

    // Pressed, it still shows; the pointer leaves: hidden.
    syncButton (1).setState (juce::Button::buttonDown);
    EXPECT_TRUE (shown (0));
    syncButton (1).setState (juce::Button::buttonNormal);
    EXPECT_FALSE (shown (0));
    EXPECT_FALSE (shown (1));

    // Deck A's button: deck A is to follow.
    syncButton (0).setState (juce::Button::buttonOver);
    EXPECT_FALSE (session->getBeatMatcher().isReferenceA());
    EXPECT_TRUE (shown (0));
    EXPECT_TRUE (shown (1));
    syncButton (0).setState (juce::Button::buttonNormal);
    EXPECT_FALSE (shown (1));
}

TEST_F (SessionControllerTest, TheMatchersKeysAreMappedAndItsWordsReachTheViewThroughTheCommandManager)
{
    blocks.start();
    load (*deck, "a.wav", 12.0, 128.0);
    load (*deckB, "b.wav", 12.0, 120.0);
    auto* commands = getCommandManager();
    ASSERT_NE (commands, nullptr);
    ASSERT_EQ (commands->getFirstCommandTarget (BeatMatcherComponent::getCommandWord (6)), session.get());

    // "m" with deck B focused: deck B takes deck A's tempo.
    setFocusedPlayer (deckB);
    auto* keys = commands->getKeyMappings();
    ASSERT_TRUE (keys->containsMapping (BeatMatcherComponent::getCommandWord (3), juce::KeyPress ('m')));
    ASSERT_TRUE (keys->containsMapping (BeatMatcherComponent::getCommandWord (6), juce::KeyPress ('s')));
    // Words that ask for key-up and key-down are typed from the keyboard's state, and the
    // session takes key presses only with the keyboard inside it (a real desktop's); here
    // the words go through the manager as a button or MIDI sends them.
    EXPECT_TRUE (commands->invoke (direct (BeatMatcherComponent::getCommandWord (3)), false));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deckB) - 128.0 / 120.0) < 1.0e-4; }, 5000)) << speedOf (*deckB);

    // "s" with deck A focused: deck A takes deck B's tempo (now deck A's own) and phase.
    deckB->setPitchDenormalized (1.0, true);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deckB) - 1.0) < 1.0e-4; }, 5000));
    setFocusedPlayer (deck);
    EXPECT_TRUE (commands->invoke (direct (BeatMatcherComponent::getCommandWord (6)), false));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deck) - 120.0 / 128.0) < 1.0e-4; }, 5000)) << speedOf (*deck);

    // The match and sync buttons invoke the words of their deck.
    EXPECT_EQ (panel (0)->getSyncButton()->getCommandID(), (int) 0xF6040400u);
    EXPECT_EQ (panel (1)->getSyncButton()->getCommandID(), (int) 0xF6040500u);
    EXPECT_EQ (panel (0)->getMatchButton()->getCommandID(), (int) 0xF6040100u);
    EXPECT_EQ (panel (1)->getMatchButton()->getCommandID(), (int) 0xF6040200u);
}

TEST_F (SessionControllerTest, AHoverAndAMatchAfterALoadThatWaitedForTheDeviceReadTheNewTrack)
{
    // Both decks adopted; deck B's longer track analysed once, so its peak file exists.
    blocks.start();
    load (*deck, "a.wav", 10.0, 128.0);
    load (*deckB, "long.wav", 40.0, 120.0);
    deckB->savePeak (true);
    load (*deckB, "short.wav", 8.0, 120.0);
    const auto longTrack = locatorOf (folder.getChildFile ("long.wav"));

    // The device closes; the long track comes back with its peak file.
    blocks.stop();
    ASSERT_TRUE (deckB->open (longTrack, false, true));
    ASSERT_FALSE (deckB->isLoadedSourceAdopted());
    // The peak file's notice reaches the strip through the message queue.
    EXPECT_TRUE (pumpUntil ([&] { return deckB->getPeakBuffer() != nullptr && view->getPeakLayer (1).getPeakBuffer() == deckB->getPeakBuffer(); }, 10000))
        << "long track's peak notice";

    // The device opens again; five seconds on, the short track has been released.
    blocks.start();
    ASSERT_TRUE (pumpUntil ([&] { return deckB->isLoadedSourceAdopted(); }, 5000));
    pump (5500);

    syncButton (0).setState (juce::Button::buttonOver);
    auto image = view->createComponentSnapshot (view->getLocalBounds()); // the strips paint their buffers
    EXPECT_TRUE (getCommandManager()->invokeDirectly ((int) 0xF6040200u, false));
    pump (100);
    syncButton (0).setState (juce::Button::buttonNormal);

    EXPECT_EQ (view->getPeakLayer (1).getPeakBuffer(), deckB->getPeakBuffer());
    EXPECT_EQ (session->getBeatMatcher().getPeakBuffer (1), deckB->getPeakBuffer());
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deckB) - 128.0 / 120.0) < 1.0e-4; }, 5000)) << speedOf (*deckB);
}

TEST_F (SessionControllerTest, AHoverAfterTheBarIsGoneDoesNothing)
{
    bar.reset();
    EXPECT_EQ (getBeatMatcherComponent(), nullptr);
    syncButton (0).setState (juce::Button::buttonOver);
    syncButton (0).setState (juce::Button::buttonNormal);
    SUCCEED();
}

TEST_F (SessionControllerTest, APanelsAutoLoopRowLoopsByBeatsAndANewTrackSwitchesItOff)
{
    blocks.start();
    load (*deck, "a.wav", 12.0, 120.0);
    deck->seekTo (2000.0, false, false);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - 2000.0) < 1.0; }, 5000));
    auto* p = panel (0);
    auto& controller = p->getController();
    EXPECT_EQ (controller.getCurrentAutoLoopLengthId(), OrvanController::AutoLoop4);

    p->getBeatButton (4)->triggerClick(); // "2"
    ASSERT_TRUE (pumpUntil ([&] { return controller.isAutoLoopRunning(); }, 5000));
    const auto& loop = deck->getLoopConst (0);
    EXPECT_NEAR (loop.getIn(), 2000.0, 1.0);
    EXPECT_NEAR (loop.getOut(), 3000.0, 1.0);
    EXPECT_TRUE (p->getBeatButton (4)->getToggleState());
    EXPECT_TRUE (p->getBeatButton (4)->isHighlighted());
    EXPECT_TRUE (p->getLoopButton()->getToggleState());
    EXPECT_TRUE (p->getLoopInButton()->getToggleState());
    EXPECT_TRUE (p->getLoopOutButton()->getToggleState());
    EXPECT_TRUE (p->getAutoLoopDecrementButton()->isEnabled());
    EXPECT_TRUE (p->getAutoLoopIncrementButton()->isEnabled());
    // Lit as drawn, not only as toggled.
    EXPECT_EQ (p->getBeatButton (4)->getCurrentState(), 1u);
    EXPECT_EQ (p->getLoopInButton()->getCurrentState(), 1u);
    EXPECT_EQ (p->getLoopOutButton()->getCurrentState(), 1u);

    // Within the panel's row the radio group leaves one length on.
    p->getBeatButton (6)->triggerClick(); // "8"
    ASSERT_TRUE (pumpUntil ([&] { return p->getBeatButton (6)->getToggleState(); }, 5000));
    EXPECT_FALSE (p->getBeatButton (4)->getToggleState());
    EXPECT_EQ (p->getBeatButton (4)->getCurrentState(), 0u);
    EXPECT_NEAR (deck->getLoopConst (0).getOut(), 6000.0, 1.0);

    load (*deck, "b.wav", 10.0, 0.0);
    EXPECT_FALSE (controller.isAutoLoopRunning());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FALSE (p->getBeatButton (i)->getToggleState()) << i;
        EXPECT_EQ (p->getBeatButton (i)->getCurrentState(), 0u) << i;
    }
    EXPECT_TRUE (p->getBeatButton (6)->isHighlighted()) << "the highlight stays where it was";
}

TEST_F (SessionControllerTest, APanelsHeldLocatorPlaysAStoppedDeckAndItsReleasePausesAndReturns)
{
    blocks.start();
    load (*deck, "a.wav", 12.0, 120.0);
    auto* p = panel (0);
    auto& locator = *p->getLocatorButton (2);
    ASSERT_TRUE (deck->setCuePoint (2, 7000.0));
    deck->sendCuePositionChange (2);
    ASSERT_TRUE (locator.isActive()) << "the panel lights it from the deck's notice";
    ASSERT_FALSE (deck->isPlaying());

    static_cast<juce::Button&> (locator).setState (juce::Button::buttonDown);
    EXPECT_TRUE (p->getController().locatorIsCuePlaying());
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying() && deck->getCurrentPositionInMilliseconds() > 7100.0; }, 5000))
        << deck->getCurrentPositionInMilliseconds();
    static_cast<juce::Button&> (locator).setState (juce::Button::buttonNormal);
    EXPECT_FALSE (deck->isPlaying());
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - 7000.0) < 1.0; }, 5000))
        << deck->getCurrentPositionInMilliseconds();
}

TEST_F (SessionControllerTest, APanelsPitchRangeSelectorSetsTheDecksRangeAndItsStepsWrap)
{
    auto* p = panel (1);
    auto* selector = p->getPitchRangeSelector();
    auto range = [&] { return deckB->getPlayerAudioProcessor()->getActivePitchRangeId(); };
    selector->setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (range(), 0);
    p->getController().selectPreviousPitchRange();
    EXPECT_EQ (selector->getSelectedItemIndex(), 5);
    EXPECT_EQ (range(), 5);
    p->getController().selectNextPitchRange();
    EXPECT_EQ (selector->getSelectedItemIndex(), 0);
    EXPECT_EQ (range(), 0);
}
