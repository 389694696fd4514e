// The controller section over a real deck of the session (AudioIO's device callback run
// on a thread), with the widgets a deck panel registers and a stand-in for the panel's
// deck-following (locator lights, loop buttons).

#include "orva/ui/player/orva_OrvanController.h"

#include "orva/engine/main/orva_Session.h"
#include "orva/ui/components/orva_LocatorButton.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Drives an OrvanController through its widgets and checks the controller, the deck and the
// widgets' lights against each other. A click or press goes from the widget to the controller and
// on to the deck; the deck's notices come back to Section, which lights the widgets as a panel
// would. Clicks are posted, so they need the message loop to run before their effect can be
// checked, and position changes are carried out by the audio thread, so tests wait for them.
// Section must be built after the deck exists and be gone before the deck is torn down.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using namespace orva;
using C = OrvanController;
using playertest::pump;
using playertest::pumpUntil;
using playertest::settle;

/** The widgets of a panel's controller section, registered as the panel registers them,
    and the panel's part that follows the deck (without it no locator lights up). */
struct Section : public PlayerListener
{
    // The deck must not be null: the controller gets it here, and the body ends by listening to
    // it.
    explicit Section (Player* d) : deck (d), controller (d)
    {
        reverse = std::make_unique<OrvaButton> ("Reverse", 2);
        sync = std::make_unique<OrvaButton> ("Sync", 2);
        match = std::make_unique<OrvaButton> ("Match", 1);
        pitchRange = std::make_unique<juce::ComboBox> ("pitchRange");
        // Item ids start at 1 because a ComboBox uses 0 for no selection. So "4%" has id 1 but
        // index 0, and "100%" id 6 but index 5.
        int id = 1;
        for (auto* text : { "4%", "6%", "8%", "16%", "32%", "100%" })
            pitchRange->addItem (text, id++);
        pitchRange->setSelectedId (1, juce::dontSendNotification);

        for (int n = 1; n <= 3; ++n)
        {
            // Locators and delocators are numbered from 1 and stored from index 0. A delocator is
            // a plain OrvaButton, so its number travels in the "id" property.
            locators[(size_t) n - 1] = std::make_unique<LocatorButton> (n);
            delocators[(size_t) n - 1] = std::make_unique<OrvaButton> ("Delocator " + juce::String (n), 1);
            delocators[(size_t) n - 1]->getProperties().set ("id", n);
        }

        loopIn = std::make_unique<OrvaButton> ("Loop In", 2);
        loopOut = std::make_unique<OrvaButton> ("Loop Out", 2);
        loopOnOff = std::make_unique<OrvaButton> ("Loop", 2);
        // This button flips its own state on a click, before its listeners hear of it. The loop
        // notices then set it to what the deck really does.
        loopOnOff->setClickingTogglesState (true);
        seekForward = std::make_unique<OrvaButton> ("Seek Forward", 1);
        seekBackward = std::make_unique<OrvaButton> ("Seek Backward", 1);
        shrink = std::make_unique<juce::TextButton> ("-");
        extend = std::make_unique<juce::TextButton> ("+");

        int i = 0;
        for (auto* text : { "1/8", "1/4", "1/2", "1", "2", "4", "8", "16" })
        {
            auto& b = beats[(size_t) i++];
            b = std::make_unique<OrvaButton> (text, 2);
            // A click must not light a beat button by itself, since without a track no loop
            // starts. The light is set from code, and the radio group then turns the previous
            // length off.
            b->setClickingTogglesState (false);
            b->setRadioGroupId (1234);
            beatRow.addAndMakeVisible (*b); // a radio group needs the buttons under one parent
        }

        controller.addElement (reverse.get(), C::Reverse);
        controller.addElement (sync.get(), C::Sync);
        controller.addElement (match.get(), C::Match);
        controller.addElement (pitchRange.get(), C::PitchRange);
        for (int n = 0; n < 3; ++n)
        {
            // Counting up from Locator1, Delocator1 and AutoLoop1_8 relies on the ids of each
            // group being consecutive in the enum, in the order of the arrays.
            controller.addElement (locators[(size_t) n].get(), (C::ElementId) (C::Locator1 + n));
            controller.addElement (delocators[(size_t) n].get(), (C::ElementId) (C::Delocator1 + n));
        }
        controller.addElement (loopOnOff.get(), C::LoopOnOff);
        controller.addElement (loopIn.get(), C::LoopIn);
        controller.addElement (static_cast<juce::Button*> (shrink.get()), C::AutoLoopDecrement);
        for (int n = 0; n < 8; ++n)
            controller.addElement (beats[(size_t) n].get(), (C::ElementId) (C::AutoLoop1_8 + n));
        controller.addElement (static_cast<juce::Button*> (extend.get()), C::AutoLoopIncrement);
        controller.addElement (loopOut.get(), C::LoopOut);
        controller.addElement (seekForward.get(), C::SmartSeekForward);
        controller.addElement (seekBackward.get(), C::SmartSeekBackward);

        // Listening starts last because the notices use the widgets made above.
        deck->addListener (this);
    }

    ~Section() override
    {
        // First no more notices, then no more registered widgets. Both must happen in this body:
        // the widgets are declared after the controller, so they are destroyed before it and it
        // would be left holding dead pointers.
        deck->removeListener (this);
        controller.removeAllElements();
    }

    // Takes an id from AutoLoop1_8 to AutoLoop16 and turns it into an index from 0 to 7. Nothing
    // checks the range.
    OrvaButton& beat (int id) { return *beats[(size_t) (id - C::AutoLoop1_8)]; }
    LocatorButton& locator (int n) { return *locators[(size_t) n - 1]; }

    // What the deck panel does with these notifications.
    void cuePositionChanged (const Player* d, int n, double ms, bool set) override
    {
        // Recorded before the check below, so a test also sees notices that come without a track
        // or for a cue that has no locator here.
        cueCalls.push_back ({ n, ms, set });
        if (d->getMediaSource() == nullptr || n < 1 || n > 3)
            return;
        locator (n).setActive (set);
        locator (n).setPosition (ms);
    }
    void loopChanged (const Player* d, int, Loop loop) override
    {
        // The switch needs a valid loop that is also running, while the in and out lights follow
        // their own points. With just an in point set, only the in button is lit. No notification
        // is sent, or the lights would act on the controller like user input.
        loopOnOff->setToggleState (d->isLooping() && loop.isValid(), juce::dontSendNotification);
        loopIn->setToggleState (loop.isInSet(), juce::dontSendNotification);
        loopOut->setToggleState (loop.isOutSet(), juce::dontSendNotification);
    }
    void directionChanged (const Player*, bool forward) override { reverse->setToggleState (! forward, juce::dontSendNotification); }
    void mediaHasChanged (const Player*) override {}
    void positionChanged (const Player*, double) override {}
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void pitchChanged (const Player*, float, double) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}

    struct CueCall
    {
        int n;
        double ms;
        bool set;
    };

    Player* deck;
    juce::Component beatRow;
    // Declared before the widgets, so it outlives them during destruction; the destructor
    // therefore empties it by hand.
    C controller;
    std::unique_ptr<OrvaButton> reverse, sync, match, loopIn, loopOut, loopOnOff, seekForward, seekBackward;
    std::unique_ptr<juce::ComboBox> pitchRange;
    std::array<std::unique_ptr<LocatorButton>, 3> locators;
    std::array<std::unique_ptr<OrvaButton>, 3> delocators;
    std::array<std::unique_ptr<OrvaButton>, 8> beats;
    std::unique_ptr<juce::TextButton> shrink, extend;
    std::vector<CueCall> cueCalls;
};

void click (juce::Button& b)
{
    b.triggerClick();
    settle(); // the click is posted
}

// Sets the button's state without a mouse. Listeners hear of it within the call, unlike a posted
// click, so tests can check the result at once.
void press (juce::Button& b) { b.setState (juce::Button::buttonDown); }
void release (juce::Button& b) { b.setState (juce::Button::buttonNormal); }

class OrvanControllerTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        // Needs the deck that DeckTest::SetUp() provides.
        section = std::make_unique<Section> (deck);
    }

    void TearDown() override
    {
        // Goes first because the destructor of Section still calls the deck.
        section.reset();
        DeckTest::TearDown();
    }

    /** A 20 s tone at 120 BPM (beats of 500 ms) on the deck, paused at atMs. */
    void loadTrack (double atMs = 3000.0)
    {
        // The audio blocks must be running, as it is the audio thread that adopts the loaded
        // source. The tempo is set after the analysis, so 120 BPM is the last value given and a
        // beat is 60000 / 120 = 500 ms. A failed ASSERT in here ends this helper, not the test
        // that called it.
        blocks.start();
        ASSERT_TRUE (deck->open (locatorOf (writeTone ("tone.wav", 20.0)), false, true));
        waitForAnalysis();
        ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 5000));
        deck->setBpm (120.0);
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getBpm() - 120.0) < 0.01; }, 5000)) << deck->getBpm();
        moveTo (atMs);
    }

    void moveTo (double ms)
    {
        // The seek takes effect on the audio thread, so the position is polled until it is within
        // 1 ms. The extra 50 ms lets messages that are still queued arrive before the test goes
        // on.
        deck->seekTo (ms, false, false);
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - ms) < 1.0; }, 5000))
            << deck->getCurrentPositionInMilliseconds();
        pump (50);
    }

    // Asks the deck at every call, so a check sees the loop as it is at that moment.
    const Loop& loop() { return deck->getLoopConst (0); }

    std::unique_ptr<Section> section;
};
} // namespace

TEST_F (OrvanControllerTest, RegisteringTheBeatButtonsMakesFourTheCurrentLength)
{
    auto& s = *section;
    // Highlight and toggle state are separate things: the highlight marks the current length, the
    // toggle state a loop that runs. Registration sets the first and leaves the second off.
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop4);
    for (int id = C::AutoLoop1_8; id <= C::AutoLoop16; ++id)
    {
        EXPECT_EQ (s.beat (id).isHighlighted(), id == C::AutoLoop4) << id;
        EXPECT_FALSE (s.beat (id).getToggleState()) << id;
        EXPECT_EQ (s.controller.getElement ((C::ElementId) id), &s.beat (id));
    }
    // "4" lies between the two ends, so there is a length to step to on either side.
    EXPECT_TRUE (s.shrink->isEnabled());
    EXPECT_TRUE (s.extend->isEnabled());
    // Registration makes every button act at the press.
    EXPECT_TRUE (s.loopIn->getTriggeredOnMouseDown());
    EXPECT_TRUE (s.locator (1).getTriggeredOnMouseDown());
    EXPECT_TRUE (s.seekForward->getTriggeredOnMouseDown());
    // Three locators and two seek buttons, the widgets that act on both press and release.
    EXPECT_EQ (s.controller.getTriggerButtonManager().triggerButtons.size(), 5);
}

TEST_F (OrvanControllerTest, BeatLengthsOfTheTable)
{
    // Each length is twice the one before, and ids that aren't a length give 0. The values are
    // powers of two and exact as doubles, so plain equality works.
    const std::pair<C::ElementId, double> rows[] = {
        { C::AutoLoop1_8, 0.125 }, { C::AutoLoop1_4, 0.25 }, { C::AutoLoop1_2, 0.5 }, { C::AutoLoop1, 1.0 },
        { C::AutoLoop2, 2.0 },     { C::AutoLoop4, 4.0 },    { C::AutoLoop8, 8.0 },   { C::AutoLoop16, 16.0 },
        { C::AutoLoopDecrement, 0.0 }, { C::AutoLoopIncrement, 0.0 }, { C::Reverse, 0.0 }, { C::LoopIn, 0.0 },
    };
    for (auto [id, beats] : rows)
        EXPECT_EQ (C::getAutoLoopLengthfromId (id), beats) << id;
}

TEST_F (OrvanControllerTest, ClickingTwoMakesATwoBeatLoopFromThePosition)
{
    loadTrack (3000.0);
    auto& s = *section;
    click (s.beat (C::AutoLoop2));

    EXPECT_TRUE (s.controller.isAutoLoopRunning());
    // The loop starts at the deck's position and lasts 2 x 500 ms, so it runs from 3000 to 4000.
    EXPECT_TRUE (loop().isValid());
    EXPECT_TRUE (loop().isActive());
    EXPECT_NEAR (loop().getIn(), 3000.0, 1.0);
    EXPECT_NEAR (loop().getOut(), 4000.0, 1.0); // two beats at 120 BPM
    EXPECT_TRUE (deck->isLooping());
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop2);
    EXPECT_TRUE (s.beat (C::AutoLoop2).getToggleState());
    EXPECT_FALSE (s.beat (C::AutoLoop4).isHighlighted());
    EXPECT_TRUE (s.loopIn->getToggleState());
    EXPECT_TRUE (s.loopOut->getToggleState());
    EXPECT_TRUE (s.loopOnOff->getToggleState());
    // "2" is at neither end of the row, so both step buttons stay usable.
    EXPECT_TRUE (s.shrink->isEnabled());
    EXPECT_TRUE (s.extend->isEnabled());
    // Buttons that do not toggle on click draw their state: it is lit too.
    EXPECT_EQ (s.beat (C::AutoLoop2).getCurrentState(), 1u);
    EXPECT_EQ (s.loopIn->getCurrentState(), 1u);
    EXPECT_EQ (s.loopOut->getCurrentState(), 1u);

    // Again while it runs: the loop and the button go off, the highlight stays.
    click (s.beat (C::AutoLoop2));
    EXPECT_FALSE (s.controller.isAutoLoopRunning());
    EXPECT_FALSE (deck->isLooping());
    EXPECT_FALSE (s.beat (C::AutoLoop2).getToggleState());
    EXPECT_EQ (s.beat (C::AutoLoop2).getCurrentState(), 0u);
    EXPECT_TRUE (s.beat (C::AutoLoop2).isHighlighted());
    EXPECT_FALSE (s.loopOnOff->getToggleState());
}

TEST_F (OrvanControllerTest, AnotherLengthInsideARunningAutoLoopKeepsItsInPoint)
{
    loadTrack (3000.0);
    auto& s = *section;
    click (s.beat (C::AutoLoop2));
    // The in point is kept only while the position lies inside the loop, so the test makes sure of
    // that before it changes the length.
    ASSERT_TRUE (deck->isCurrentPositionInLoop());

    click (s.beat (C::AutoLoop8));
    EXPECT_NEAR (loop().getIn(), 3000.0, 1.0);
    // Eight beats are 4000 ms, counted from the old in point at 3000.
    EXPECT_NEAR (loop().getOut(), 7000.0, 1.0);
    EXPECT_TRUE (s.controller.isAutoLoopRunning());
    EXPECT_TRUE (s.beat (C::AutoLoop8).getToggleState());
    EXPECT_FALSE (s.beat (C::AutoLoop2).getToggleState()); // the radio group
    EXPECT_EQ (s.beat (C::AutoLoop2).getCurrentState(), 0u);
    EXPECT_EQ (s.beat (C::AutoLoop8).getCurrentState(), 1u);
    EXPECT_FALSE (s.beat (C::AutoLoop2).isHighlighted());

    // Outside the loop a new length starts from the position.
    deck->activateLoop (false, 0);
    // 9000 lies outside the old loop, which ran from 3000 to 7000. The deck's loop was switched
    // off directly, so the controller is reset as well before the next click; one beat then gives
    // 9000 to 9500.
    moveTo (9000.0);
    s.controller.resetAutoLoop();
    click (s.beat (C::AutoLoop1));
    EXPECT_NEAR (loop().getIn(), 9000.0, 1.0);
    EXPECT_NEAR (loop().getOut(), 9500.0, 1.0);
}

TEST_F (OrvanControllerTest, ResetAutoLoopSwitchesEveryAutoLoopButtonOffAndKeepsTheHighlight)
{
    loadTrack();
    auto& s = *section;
    click (s.beat (C::AutoLoop1_2));
    ASSERT_TRUE (s.beat (C::AutoLoop1_2).getToggleState());
    // Lit by hand, so that the reset has something to switch off besides the beat button.
    s.shrink->setToggleState (true, juce::dontSendNotification);

    s.controller.resetAutoLoop();
    EXPECT_FALSE (s.controller.isAutoLoopRunning());
    // The ids from AutoLoopDecrement to AutoLoopIncrement enclose the eight lengths, so this
    // covers the whole row with both step buttons. The cast needs every element in that range to
    // be registered and to be a button.
    for (int id = C::AutoLoopDecrement; id <= C::AutoLoopIncrement; ++id)
        EXPECT_FALSE (dynamic_cast<juce::Button*> (s.controller.getElement ((C::ElementId) id))->getToggleState()) << id;
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop1_2);
}

TEST_F (OrvanControllerTest, WithoutATrackABeatButtonOnlyMovesTheHighlight)
{
    auto& s = *section;
    click (s.beat (C::AutoLoop1_8));
    // With no track there is nothing to loop, yet the chosen length is kept as the current one.
    EXPECT_FALSE (s.controller.isAutoLoopRunning());
    EXPECT_FALSE (loop().isInSet());
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop1_8);
    EXPECT_FALSE (s.beat (C::AutoLoop1_8).getToggleState());
    // At the ends the shrink or extend button is off.
    EXPECT_FALSE (s.shrink->isEnabled());
    EXPECT_TRUE (s.extend->isEnabled());
    click (s.beat (C::AutoLoop16));
    EXPECT_TRUE (s.shrink->isEnabled());
    EXPECT_FALSE (s.extend->isEnabled());

    // Loop in, out and on/off do nothing either.
    click (*s.loopIn);
    click (*s.loopOut);
    EXPECT_FALSE (loop().isInSet());
    EXPECT_FALSE (loop().isOutSet());
}

TEST_F (OrvanControllerTest, DecrementAndIncrementWrapAtTheEnds)
{
    auto& s = *section;
    // No auto loop runs here, so the steps just move the highlight and can be checked without
    // waiting. The calls wrap from "1/8" to "16" and back, although the step buttons themselves
    // are disabled at the ends.
    s.controller.changeCurrentActiveAutoLoopButton (C::AutoLoop1_8, false);
    s.controller.decrementLoop();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop16);
    s.controller.incrementLoop();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop1_8);
    s.controller.incrementLoop();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop1_4);
    s.controller.decrementLoop();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop1_8);

    // With no highlight both go to "16".
    for (int id = C::AutoLoop1_8; id <= C::AutoLoop16; ++id)
        s.beat (id).setHighlighted (false);
    // The current length is read from the highlight, so clearing all eight leaves none, reported
    // as id 0.
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), (C::ElementId) 0);
    s.controller.incrementLoop();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop16);
    for (int id = C::AutoLoop1_8; id <= C::AutoLoop16; ++id)
        s.beat (id).setHighlighted (false);
    s.controller.decrementLoop();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop16);
}

TEST_F (OrvanControllerTest, ShrinkWhileAnAutoLoopRunsClicksTheShorterLength)
{
    loadTrack (3000.0);
    auto& s = *section;
    click (s.beat (C::AutoLoop2));
    // Two posted clicks follow each other: that of the shrink button, and the one it causes on the
    // beat button. The second settle() is for the latter.
    click (*s.shrink); // the target's click comes asynchronously
    settle();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop1);
    EXPECT_TRUE (s.controller.isAutoLoopRunning());
    EXPECT_NEAR (loop().getOut() - loop().getIn(), 500.0, 1.0);

    // The steps go from 1 to 2 and from 2 to 4 beats. Each must be finished before the next, which
    // starts from the length the last one made current. The loop ends up 4 x 500 = 2000 ms long,
    // still from 3000.
    click (*s.extend);
    settle();
    click (*s.extend);
    settle();
    EXPECT_EQ (s.controller.getCurrentAutoLoopLengthId(), C::AutoLoop4);
    EXPECT_NEAR (loop().getIn(), 3000.0, 1.0);
    EXPECT_NEAR (loop().getOut(), 5000.0, 1.0);

    // The trigger clicks the current length: its loop switches off.
    s.controller.triggerActiveAutoLoopButton();
    settle();
    EXPECT_FALSE (s.controller.isAutoLoopRunning());
    EXPECT_FALSE (deck->isLooping());
}

TEST_F (OrvanControllerTest, LoopInOutAndOnOff)
{
    loadTrack (2000.0);
    auto& s = *section;
    click (*s.loopIn);
    EXPECT_TRUE (loop().isInSet());
    EXPECT_NEAR (loop().getIn(), 2000.0, 1.0);
    EXPECT_TRUE (s.loopIn->getToggleState());
    EXPECT_FALSE (s.loopOut->getToggleState());

    // Without an out point the switch stays off and the deck unchanged.
    click (*s.loopOnOff);
    // The click flipped the switch on by itself; it has to be back off, because a loop with only
    // an in point can't run.
    EXPECT_FALSE (s.loopOnOff->getToggleState());
    EXPECT_FALSE (deck->isLooping());
    EXPECT_FALSE (loop().isOutSet());

    moveTo (2600.0);
    // The out point at 2600 completes the loop that began at 2000, and the deck starts looping
    // without a press of the switch.
    click (*s.loopOut);
    EXPECT_TRUE (loop().isValid());
    EXPECT_NEAR (loop().getOut(), 2600.0, 1.0);
    EXPECT_TRUE (deck->isLooping());
    EXPECT_TRUE (s.loopOnOff->getToggleState());

    // Switching off keeps both points, which is why the next click can start the same loop again.
    click (*s.loopOnOff); // off
    EXPECT_FALSE (deck->isLooping());
    click (*s.loopOnOff); // on again
    EXPECT_TRUE (deck->isLooping());
    EXPECT_TRUE (s.loopOnOff->getToggleState());
}

TEST_F (OrvanControllerTest, LoopButtonsEndARunningAutoLoop)
{
    loadTrack (3000.0);
    auto& s = *section;
    click (s.beat (C::AutoLoop2));
    ASSERT_TRUE (s.controller.isAutoLoopRunning());
    // Setting a point by hand takes the loop away from the auto loop: its button goes dark, but
    // its length stays highlighted for the next use.
    click (*s.loopIn);
    EXPECT_FALSE (s.controller.isAutoLoopRunning());
    EXPECT_FALSE (s.beat (C::AutoLoop2).getToggleState());
    EXPECT_TRUE (s.beat (C::AutoLoop2).isHighlighted());
}

TEST_F (OrvanControllerTest, HoldingAnActiveLocatorOnAStoppedDeckPlaysFromItAndItsReleaseReturns)
{
    loadTrack (3000.0);
    auto& s = *section;
    // The point is set on the deck directly, and the notice sent after it lights the locator. Only
    // a lit locator plays when held; an empty one would store the position instead.
    ASSERT_TRUE (deck->setCuePoint (1, 8000.0));
    deck->sendCuePositionChange (1);
    ASSERT_TRUE (s.locator (1).isActive());
    ASSERT_FALSE (deck->isPlaying());

    press (s.locator (1));
    EXPECT_TRUE (s.controller.locatorIsCuePlaying());
    EXPECT_TRUE (deck->isPlaying());
    // 100 ms past the cue shows that the deck really runs from there and didn't just jump.
    ASSERT_TRUE (pumpUntil ([&] { return deck->getCurrentPositionInMilliseconds() > 8100.0; }, 5000))
        << deck->getCurrentPositionInMilliseconds();

    release (s.locator (1));
    EXPECT_FALSE (s.controller.locatorIsCuePlaying());
    EXPECT_FALSE (deck->isPlaying());
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - 8000.0) < 1.0; }, 5000))
        << deck->getCurrentPositionInMilliseconds();
    // A deck that had kept running would be well beyond the 1 ms tolerance after this wait.
    pump (100);
    EXPECT_NEAR (deck->getCurrentPositionInMilliseconds(), 8000.0, 1.0);
}

TEST_F (OrvanControllerTest, OnAPlayingDeckALocatorPressJumpsAndItsReleaseDoesNothing)
{
    loadTrack (3000.0);
    auto& s = *section;
    deck->setCuePoint (2, 12000.0);
    deck->sendCuePositionChange (2);
    deck->play();
    // Waits until the deck has really moved, so the press meets a playing deck.
    ASSERT_TRUE (pumpUntil ([&] { return deck->getCurrentPositionInMilliseconds() > 3100.0; }, 5000));

    press (s.locator (2));
    // Cue play belongs to a stopped deck. Here the press is a plain jump, so the release has
    // nothing to undo.
    EXPECT_FALSE (s.controller.locatorIsCuePlaying());
    ASSERT_TRUE (pumpUntil ([&] { return deck->getCurrentPositionInMilliseconds() >= 12000.0; }, 5000));
    release (s.locator (2));
    pump (100);
    EXPECT_TRUE (deck->isPlaying());
    // Between 12000 and 15000 the deck is still going on from the cue: it has neither returned to
    // it nor gone back to where it was near 3000. The 3 seconds leave room for a slow machine.
    EXPECT_GT (deck->getCurrentPositionInMilliseconds(), 12000.0);
    EXPECT_LT (deck->getCurrentPositionInMilliseconds(), 15000.0);

    // The transport commands forget a cue play without touching the deck.
    s.controller.stopLocatorCuePlay();
    EXPECT_FALSE (s.controller.locatorIsCuePlaying());
    EXPECT_TRUE (deck->isPlaying());
}

TEST_F (OrvanControllerTest, PressingAnEmptyLocatorStoresThePositionAndTellsIt)
{
    loadTrack (4500.0);
    auto& s = *section;
    ASSERT_FALSE (s.locator (3).isActive());
    // Emptied so that the last entry must come from the press below.
    s.cueCalls.clear();

    // Calls the controller as the trigger would, without going through the button's state. The
    // locator lights up through the deck's notice, not through this call directly.
    s.controller.locatorTriggerDown (&s.locator (3));
    EXPECT_NEAR (deck->getCue (3), 4500.0, 1.0);
    ASSERT_FALSE (s.cueCalls.empty());
    EXPECT_EQ (s.cueCalls.back().n, 3);
    EXPECT_TRUE (s.cueCalls.back().set);
    EXPECT_NEAR (s.cueCalls.back().ms, 4500.0, 1.0);
    EXPECT_TRUE (s.locator (3).isActive());
    s.controller.locatorTriggerUp (&s.locator (3));
    // The press that stores a point starts no cue play, so the release leaves the deck where it
    // is.
    EXPECT_FALSE (s.controller.locatorIsCuePlaying());
    EXPECT_FALSE (deck->isPlaying());

    // A second press of the lit locator jumps there.
    moveTo (10000.0);
    // Now the locator is lit, so the press goes to 4500 instead of storing 10000. The release
    // pauses and returns there, and the stored point must be unchanged.
    s.controller.locatorTriggerDown (&s.locator (3));
    s.controller.locatorTriggerUp (&s.locator (3));
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - 4500.0) < 1.0; }, 5000));
    EXPECT_NEAR (deck->getCue (3), 4500.0, 1.0);
}

TEST_F (OrvanControllerTest, DelocatorsClearTheirLocatorAndOneAtZeroIsTold)
{
    loadTrack (3000.0);
    auto& s = *section;
    deck->setCuePoint (1, 6000.0);
    deck->sendCuePositionChange (1);
    ASSERT_TRUE (s.locator (1).isActive());

    click (*s.delocators[0]);
    deck->sendCuePositionChange (1); // the panel hears the cleared locator from the deck's later notices
    EXPECT_FALSE (s.locator (1).isActive());
    // The flag that the cue is set is a parameter from 0 to 1, and below 0.5 it counts as off.
    EXPECT_LT (deck->getPlayerAudioProcessor()->getParameter (Player::getParameterIndexIsCuePointSet (1)), 0.5f);

    // Cleared at 0 the position does not change: the controller tells.
    deck->setCuePoint (2, 0.0);
    deck->sendCuePositionChange (2);
    ASSERT_TRUE (s.locator (2).isActive());
    ASSERT_EQ (deck->getCue (2), 0.0);
    // Emptied after the setup's own notice. No notice is sent by hand after this click, so the
    // entry checked below shows that the click itself led to one.
    s.cueCalls.clear();
    click (*s.delocators[1]);
    ASSERT_FALSE (s.cueCalls.empty());
    EXPECT_EQ (s.cueCalls.back().n, 2);
    EXPECT_FALSE (s.cueCalls.back().set);
    EXPECT_FALSE (s.locator (2).isActive());
}

TEST_F (OrvanControllerTest, WithoutATrackLocatorsDoNothing)
{
    auto& s = *section;
    s.cueCalls.clear();
    press (s.locator (1));
    release (s.locator (1));
    click (*s.delocators[0]);
    // Section records cue notices even without a track, so an empty list means that none was sent
    // at all.
    EXPECT_TRUE (s.cueCalls.empty());
    EXPECT_FALSE (s.controller.locatorIsCuePlaying());
    EXPECT_FALSE (deck->isPlaying());
}

TEST_F (OrvanControllerTest, SmartSeekButtonsStepTheDeck)
{
    loadTrack (5000.0);
    auto& s = *section;
    // Taken from the deck rather than fixed, so the test holds for any step length.
    const auto step = deck->getCurrentSeekLength();
    ASSERT_GT (step, 0.0);

    // Released before the first repeat: one step.
    press (*s.seekForward);
    release (*s.seekForward);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - (5000.0 + step)) < 1.0; }, 5000))
        << deck->getCurrentPositionInMilliseconds();

    press (*s.seekBackward);
    release (*s.seekBackward);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getCurrentPositionInMilliseconds() - 5000.0) < 1.0; }, 5000))
        << deck->getCurrentPositionInMilliseconds();
}

TEST_F (OrvanControllerTest, ReverseAsksForTheOtherDirection)
{
    loadTrack();
    auto& s = *section;
    click (*s.reverse);
    // The deck is asked first and the light second, since the button doesn't toggle itself:
    // Section sets it from the direction notice.
    EXPECT_TRUE (deck->isReverse());
    EXPECT_TRUE (s.reverse->getToggleState()); // through the deck's notice
    click (*s.reverse);
    EXPECT_FALSE (deck->isReverse());
}

TEST_F (OrvanControllerTest, PitchRangeStepsWrapAndSkipDisabledItems)
{
    auto& s = *section;
    // The deck numbers its ranges from 0, like the box's indexes and unlike its item ids, which
    // start at 1.
    auto range = [&] { return deck->getPlayerAudioProcessor()->getActivePitchRangeId(); };

    s.controller.selectPreviousPitchRange(); // "4%" -> "100%"
    EXPECT_EQ (s.pitchRange->getSelectedItemIndex(), 5);
    EXPECT_EQ (range(), 5);
    s.controller.selectNextPitchRange(); // "100%" -> "4%"
    EXPECT_EQ (s.pitchRange->getSelectedItemIndex(), 0);
    EXPECT_EQ (range(), 0);

    // Ranges too narrow for the speed are disabled and skipped.
    for (int i = 0; i < 3; ++i)
        s.pitchRange->setItemEnabled (i + 1, false);
    // Sent synchronously so that listeners have handled the selection before the next step.
    s.pitchRange->setSelectedItemIndex (5, juce::sendNotificationSync);
    s.controller.selectNextPitchRange();
    EXPECT_EQ (s.pitchRange->getSelectedItemIndex(), 3);
    s.controller.selectPreviousPitchRange();
    EXPECT_EQ (s.pitchRange->getSelectedItemIndex(), 5);
    EXPECT_EQ (range(), 5);
}

TEST_F (OrvanControllerTest, TheSyncHoverDoesNothingWithoutAMatcherView)
{
    // The hover normally asks for this view, so the test first makes sure there is none. Getting
    // through both state changes is the whole check.
    ASSERT_EQ (getBeatMatcherComponent(), nullptr);
    auto& s = *section;
    static_cast<juce::Button&> (*s.sync).setState (juce::Button::buttonOver);
    static_cast<juce::Button&> (*s.sync).setState (juce::Button::buttonNormal);
    SUCCEED();
}

TEST_F (OrvanControllerTest, RemovingElementsLetsTheWidgetsGo)
{
    auto& s = *section;
    s.controller.removeElement (C::Locator2);
    s.controller.removeElement (C::SmartSeekForward);
    EXPECT_EQ (s.controller.getElement (C::Locator2), nullptr);
    // Of the five trigger buttons, one locator and one seek button have just been removed.
    EXPECT_EQ (s.controller.getTriggerButtonManager().triggerButtons.size(), 3);
    s.controller.removeAllElements();
    EXPECT_EQ (s.controller.getTriggerButtonManager().triggerButtons.size(), 0);
    for (int id = 0; id < C::numElements; ++id)
        EXPECT_EQ (s.controller.getElement ((C::ElementId) id), nullptr) << id;

    // A registered-again slot lets the old widget go.
    OrvaButton other ("Other", 2);
    s.controller.addElement (&other, C::LoopIn);
    // The second widget for the same id takes over the slot that the first one held.
    s.controller.addElement (s.loopIn.get(), C::LoopIn);
    EXPECT_EQ (s.controller.getElement (C::LoopIn), s.loopIn.get());
    // The destructor of Section calls this again later, so it must also work on a controller that
    // is already empty.
    s.controller.removeAllElements();
}
