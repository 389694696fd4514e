// The deck's scrolling waveform on a session's real deck rendered block by block: wheel
// zoom, stutter drags read back from the deck's position, the mouse scratch source the
// audio thread asks, and the gestures a jog's claim or the view's deletion cut short.
// The blocks run through AudioIO's device callback on a std::thread of the stepper.

#include <gtest/gtest.h>

#include "orva/engine/player/orva_Player.h"
#include "orva/ui/player/orva_WaveformView.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_BlockStepper.h"
#include "support/ui_MouseEvents.h"

#include <memory>

using namespace orva;

namespace
{
// Initialising a global registers the environment before the tests are started. Google Test takes
// ownership of the object, so it must not be deleted here.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());
using PAP = PlayerAudioProcessor;

// Plays the part of a jog that does not move. What the tests look at is which source and data
// pointer the deck holds, not the value returned.
double jogSource (void*) { return 0.0; }

class WaveformViewTest : public playertest::SteppedDeckTest
{
protected:
    // The base set-up comes first because the view is built on its deck. At 720 pixels wide the
    // middle is at 360, a number the window tests rely on.
    void SetUp() override
    {
        SteppedDeckTest::SetUp();
        view = std::make_unique<WaveformView> (deck, ksYellowish);
        view->setBounds (0, 0, 720, 225);
    }

    void TearDown() override
    {
        view.reset(); // before the deck and its tracks
        SteppedDeckTest::TearDown();
    }

    /** A stopped deck at 5 s, vinyl mode on or off. */
    void standStill (bool vinyl)
    {
        load ("view.wav", 10.0);
        // The vinyl mode decides what a press does on the stopped deck: with scratching allowed it
        // begins a scratch, otherwise a stutter.
        deck->setVinylMode (vinyl ? PAP::VinylMode (0) : PAP::VinylMode (1));
        standAt (5000.0);
        ASSERT_EQ (deck->isScratchingAllowed(), vinyl);
    }

    // The three helpers call the view's mouse handlers directly, so a gesture runs at once and
    // without the message loop.
    void press (int x) { view->mouseDown (event (x, false)); }
    void drag (int x) { view->mouseDrag (event (x, true)); }
    void release (int x) { view->mouseUp (event (x, true)); }

    // Every event carries pressX as its mouse-down point and the same height, so a test describes
    // a gesture by its x alone.
    juce::MouseEvent event (int x, bool dragged)
    {
        return uitest::mouseEvent (*view, { static_cast<float> (x), 100.0f }, { static_cast<float> (pressX), 100.0f }, 1, dragged);
    }

    static constexpr int pressX = 300;
    const juce::Colour ksYellowish { 240, 200, 48 };
    std::unique_ptr<WaveformView> view;
};

// Taking both sides as MouseCursor lets the tests pass a standard cursor type, which converts on
// the call.
bool sameCursor (const juce::MouseCursor& a, const juce::MouseCursor& b) { return a == b; }
} // namespace

TEST_F (WaveformViewTest, StartsAtTenMsPerPixelWithTheHeadInTheMiddleAndTheLayersOnTheDeck)
{
    auto& player = view->getTimeLinePlayer();
    EXPECT_DOUBLE_EQ (player.getTimeScale(), 10.0);
    EXPECT_EQ (view->getScrollMode(), MultiScrollFunction::slidingScroll);
    EXPECT_EQ (player.getTimeLine(), &view->getLayers());
    EXPECT_EQ (view->getLayers().getPlayer(), deck);
    EXPECT_EQ (player.getBounds(), view->getLocalBounds());
    EXPECT_FALSE (view->isOpaque());
    // Both start with the opposite of the expected value, so the checks fail if the call does not
    // write them.
    bool selfClicks = false, childClicks = true;
    view->getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_TRUE (selfClicks);
    // Clicks do not go to the children, so presses over the inner player arrive at the view.
    EXPECT_FALSE (childClicks);
    view->setScrollMode (MultiScrollFunction::pagedScroll);
    EXPECT_EQ (view->getScrollMode(), MultiScrollFunction::pagedScroll);
}

TEST_F (WaveformViewTest, TheWheelZoomsByNotchesWithCtrlAndShiftWithinTheLimits)
{
    const float notch = 50.0f / 256.0f; // one X11 notch in JUCE 7
    const struct
    {
        // The scale is multiplied by 1.2 to the power of the notches, times 10 with ctrl and times
        // 0.1 with shift. One ctrl notch gives about 61.9 and one shift notch about 10.18; three
        // ctrl notches would be far above 100 or below 1 and stop at the limits.
        float notches;
        juce::ModifierKeys::Flags mods;
        double scale;
    } cases[] = {
        { 1.0f, juce::ModifierKeys::noModifiers, 12.0 },
        { -1.0f, juce::ModifierKeys::noModifiers, 10.0 / 1.2 },
        { 1.0f, juce::ModifierKeys::ctrlModifier, 10.0 * std::pow (1.2, 10.0) },
        { 1.0f, juce::ModifierKeys::shiftModifier, 10.0 * std::pow (1.2, 0.1) },
        { -1.0f, juce::ModifierKeys::shiftModifier, 10.0 / std::pow (1.2, 0.1) },
        { 3.0f, juce::ModifierKeys::ctrlModifier, 100.0 },
        { -3.0f, juce::ModifierKeys::ctrlModifier, 1.0 },
    };
    for (const auto& c : cases)
    {
        // Each case starts from 10 again, since zooming builds on the current scale.
        view->zoomReset();
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.notches * notch;
        auto e = uitest::mouseEvent (*view, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 0, false).withNewPosition (juce::Point<float> (10.0f, 10.0f));
        // An event's modifiers cannot be changed afterwards, so a second event is built from the
        // first one's source, position and times, with the view as its component.
        const juce::MouseEvent withMods (e.source, e.position, juce::ModifierKeys (c.mods), 0, 0, 0, 0, 0, view.get(), view.get(),
                                         e.eventTime, e.mouseDownPosition, e.mouseDownTime, 0, false);
        view->mouseWheelMove (withMods, wheel);
        EXPECT_NEAR (view->getTimeLinePlayer().getTimeScale(), c.scale, 1e-9) << c.notches << " " << c.mods;
    }

    view->zoomReset();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = notch;
    // This event belongs to the view's first child, not to the view, and so must leave the scale
    // at 10.
    view->mouseWheelMove (uitest::mouseEvent (*view->getChildComponent (0), {}, {}, 0, false), wheel);
    EXPECT_DOUBLE_EQ (view->getTimeLinePlayer().getTimeScale(), 10.0) << "only the view's own events";
    // With wheel zoom turned off, even the view's own event is ignored.
    view->setWheelZoom (false);
    view->mouseWheelMove (uitest::mouseEvent (*view, {}, {}, 0, false), wheel);
    EXPECT_DOUBLE_EQ (view->getTimeLinePlayer().getTimeScale(), 10.0);
}

TEST_F (WaveformViewTest, StutterDragsSeekAgainstTheMouseWhenSlidingAndWithItWhenPaged)
{
    standStill (false);
    for (const auto mode : { MultiScrollFunction::slidingScroll, MultiScrollFunction::pagedScroll })
    {
        view->setScrollMode (mode);
        // Both rounds start from the same place, as the first one has moved the deck.
        standAt (5000.0);
        const auto before = view->getMouseCursor();
        press (pressX);
        ASSERT_TRUE (view->isStutterGesture());
        EXPECT_TRUE (deck->isStuttering());
        EXPECT_TRUE (sameCursor (view->getMouseCursor(), juce::MouseCursor::IBeamCursor));
        const double start = position();

        drag (pressX + 5);
        render();
        // Five pixels at 10 ms each are 50 ms. When sliding, the waveform follows the mouse under
        // a resting head, so moving right goes back in time; when paged, the head follows the
        // mouse and time goes forward.
        const double expected = start + (mode == MultiScrollFunction::slidingScroll ? -50.0 : 50.0);
        // The seek takes effect in a rendered block and lands on whole samples, hence the
        // tolerance of one sample.
        EXPECT_NEAR (position(), expected, sampleMs()) << mode;
        const double afterDrag = position();

        // The distance counts from the previous drag and not from the press; otherwise this repeat
        // would seek another 50 ms.
        drag (pressX + 5); // the repeat of a mouse held still: a seek of 0
        render (0);
        EXPECT_NEAR (position(), afterDrag, sampleMs());

        release (pressX + 5);
        EXPECT_FALSE (view->isStutterGesture());
        EXPECT_FALSE (deck->isStuttering());
        EXPECT_TRUE (sameCursor (view->getMouseCursor(), before)) << "the cursor of before the press";
    }
}

TEST_F (WaveformViewTest, APressOnAPlayingDeckWithoutScratchingDoesNothing)
{
    standStill (false);
    // Stuttering needs a stopped deck and scratching needs vinyl mode, so here neither gesture may
    // begin and the cursor stays as it was.
    deck->play();
    render();
    const auto before = view->getMouseCursor();
    press (pressX);
    EXPECT_FALSE (view->isStutterGesture());
    EXPECT_FALSE (view->isScratchGesture());
    EXPECT_TRUE (sameCursor (view->getMouseCursor(), before));
    release (pressX);
}

TEST_F (WaveformViewTest, TheScratchSourceGivesTheMovedPixelsTimesTheScalePerBlock)
{
    standStill (true);
    // A value unlike the default, so the check below proves that the press set the glide size
    // itself.
    processor().setScratchMinGlideSize (1024);
    const auto before = view->getMouseCursor();
    press (pressX);
    ASSERT_TRUE (view->isScratchGesture());
    EXPECT_TRUE (deck->isScratching());
    EXPECT_EQ (processor().getScratchMinGlideSize(), PAP::defaultMouseScratchMinGlideSize);
    // The source is registered with the view as its data, so the deck can reach the view from the
    // audio thread.
    EXPECT_EQ (deck->scratchRelativeCallbackData.load(), view.get());
    EXPECT_TRUE (sameCursor (view->getMouseCursor(), juce::MouseCursor::NormalCursor));

    render (2); // the deck's blocks ask the source: nothing moved yet
    drag (pressX + 5);
    // The test asks the source in place of a block. The call returns the pixels moved since the
    // last one times the scale, -(5 * 10), and uses them up, so a second call gives 0.
    EXPECT_DOUBLE_EQ (Player::getScratchRelativeAudioCallback (deck), -50.0) << "sliding: against the mouse";
    EXPECT_DOUBLE_EQ (Player::getScratchRelativeAudioCallback (deck), 0.0) << "consumed";

    view->setScrollMode (MultiScrollFunction::pagedScroll);
    view->zoomOut();
    // Zooming out has made the scale 12 ms per pixel, and the mouse is 3 pixels on from the last
    // point asked about, so the paged source gives +36.
    drag (pressX + 8);
    EXPECT_DOUBLE_EQ (Player::getScratchRelativeAudioCallback (deck), 3 * 12.0);
    drag (pressX + 2);
    // These blocks ask the source themselves and take the 6 pixels back to the left, leaving
    // nothing for the direct call.
    render (3);
    EXPECT_DOUBLE_EQ (Player::getScratchRelativeAudioCallback (deck), 0.0) << "the blocks took the movement";

    // Moved away from the default once more, because the release has to set it again as well.
    processor().setScratchMinGlideSize (1024);
    release (pressX + 2);
    EXPECT_FALSE (view->isScratchGesture());
    EXPECT_FALSE (deck->isScratching());
    EXPECT_EQ (deck->scratchRelativeCallback.load(), nullptr);
    EXPECT_EQ (processor().getScratchMinGlideSize(), PAP::defaultMouseScratchMinGlideSize);
    EXPECT_TRUE (sameCursor (view->getMouseCursor(), before));
}

TEST_F (WaveformViewTest, APressWhileAJogScratchesDoesNothing)
{
    standStill (true);
    int jog = 0;
    // The deck accepts one scratch source at a time, and the address of jog marks this one as the
    // holder.
    ASSERT_TRUE (deck->claimScratch (&jogSource, &jog));
    // The mouse gesture uses another glide size, so a press that changed it before finding the
    // deck taken would show up below.
    processor().setScratchMinGlideSize (PAP::defaultMidiScratchMinGlideSize);
    const auto before = view->getMouseCursor();
    press (pressX);
    EXPECT_FALSE (view->isScratchGesture());
    EXPECT_EQ (deck->scratchRelativeCallbackData.load(), &jog);
    EXPECT_EQ (processor().getScratchMinGlideSize(), PAP::defaultMidiScratchMinGlideSize);
    EXPECT_TRUE (sameCursor (view->getMouseCursor(), before));
    deck->releaseScratch();
}

TEST_F (WaveformViewTest, ReleasingAScratchAJogTookOverLeavesTheJogsSourceAlone)
{
    standStill (true);
    const auto before = view->getMouseCursor();
    press (pressX);
    ASSERT_TRUE (view->isScratchGesture());
    // Gives the deck from the view to the jog while the view still believes its own gesture is
    // running.
    deck->releaseScratch();
    int jog = 0;
    ASSERT_TRUE (deck->claimScratch (&jogSource, &jog));
    render();

    release (pressX);
    // The release must compare the source before clearing it: the registered data now belongs to
    // the jog, so the view ends its own gesture, restores its cursor and leaves the scratch
    // running.
    EXPECT_EQ (deck->scratchRelativeCallbackData.load(), &jog);
    EXPECT_TRUE (deck->isScratching()) << "the jog's scratch goes on";
    EXPECT_TRUE (sameCursor (view->getMouseCursor(), before));

    press (pressX);
    EXPECT_FALSE (view->isScratchGesture()) << "the jog still holds the deck";
    deck->releaseScratch();
    // The refused press before this must not leave a state behind that blocks the next one.
    press (pressX);
    EXPECT_TRUE (view->isScratchGesture()) << "and the view takes presses again once it lets go";
    release (pressX);
}

TEST_F (WaveformViewTest, AViewDeletedMidScratchLeavesNoSourceBehind)
{
    standStill (true);
    press (pressX);
    drag (pressX - 20);
    render (4);
    processor().setScratchMinGlideSize (1024);
    // Deletion has to take the source back, since the deck would otherwise keep a pointer to a
    // view that no longer exists and call it from the next block.
    view.reset();
    EXPECT_EQ (deck->scratchRelativeCallback.load(), nullptr);
    EXPECT_EQ (deck->scratchRelativeCallbackData.load(), nullptr);
    // Deletion also ends the gesture's glide setting, as a normal release does.
    EXPECT_EQ (processor().getScratchMinGlideSize(), PAP::defaultMouseScratchMinGlideSize);
    render (4); // the deck still scratches, with no source to ask
    // Without a source the callback reports no movement.
    EXPECT_DOUBLE_EQ (Player::getScratchRelativeAudioCallback (deck), 0.0);
}

TEST_F (WaveformViewTest, PositionsMoveTheWindowAndReverseKeepsTheHeadInTheMiddle)
{
    view->positionChanged (deck, 4000.0);
    const double forwards = view->getTimeLinePlayer().getStartTime();
    // The head is at 360 of 720 pixels, so the window starts 3600 ms before the position, at 400.
    EXPECT_DOUBLE_EQ (forwards, 4000.0 - 360 * 10.0);
    // The middle is the same share of the window in both directions, so a change of direction must
    // not shift the start.
    view->directionChanged (deck, false);
    view->positionChanged (deck, 4000.0);
    EXPECT_DOUBLE_EQ (view->getTimeLinePlayer().getStartTime(), forwards);
}

TEST_F (WaveformViewTest, PressesAndReleasesWhileBlocksRunHandTheSourceOverBetweenBlocks)
{
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("running.wav", 10.0)), true, true));
    deck->setVinylMode (PAP::VinylMode (0));
    // From here on blocks run on another thread, so presses and releases meet a deck that is
    // asking its source at the same time.
    blocks.start (1000);
    // The loaded track must be in use by the deck before the first press.
    ASSERT_TRUE (playertest::pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 5000));

    int consumed = 0;
    for (int gesture = 0; gesture < 20; ++gesture)
    {
        press (pressX);
        ASSERT_TRUE (view->isScratchGesture());
        // A different x for each gesture, 307 to 326, so the last point read cannot be left over
        // from the gesture before.
        const int x = pressX + 7 + gesture;
        drag (x);
        // A block asks the source once the glide the press began is used up, which may
        // be some blocks on: waited for, 10 s at most.
        consumed += playertest::pumpUntil ([&] { return view->getLastScratchX() == x; }, 10000);
        release (x);
        // The source is gone as soon as the release returns, even though the blocks keep running.
        EXPECT_EQ (deck->scratchRelativeCallback.load(), nullptr);
    }
    // The block thread is stopped before the fixture takes the view and the deck apart.
    blocks.stop();
    EXPECT_EQ (consumed, 20) << "every gesture's movement reached the deck's blocks";
}
