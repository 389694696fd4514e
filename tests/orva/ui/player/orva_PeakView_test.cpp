// The track overview on a session's real deck rendered block by block: its layers, the
// seeks of clicks, drags and the wheel read back from the deck, the active range, the
// end-of-track alarm's red phases, and the buffer it draws while a load waits for the
// device. The blocks run through AudioIO on a thread of the stepper; the alarm blinks
// on the FastBlinker's Timer.

#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_ObjectReleaser.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/components/orva_PlayHead.h"
#include "orva/ui/player/orva_PeakView.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include "support/EncodedAudioFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/player_BlockStepper.h"
#include "support/ui_MouseEvents.h"

#include <memory>

using namespace orva;

namespace
{
// Googletest owns the environment and sets it up before the first test, so it has to be registered
// during static initialisation; the variable is there to carry that initialiser, and nothing may
// delete through it.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

constexpr int width = 536, height = 42;

// Joins a view to the fixture's deck without a window. Mouse input goes straight to the view's own
// methods, a seek becomes readable in position() once render() has run blocks, and what the deck
// tells the view arrives through the message loop, which pumpUntil turns.
class PeakViewTest : public playertest::SteppedDeckTest
{
protected:
    void SetUp() override
    {
        SteppedDeckTest::SetUp();
        view = std::make_unique<PeakView> (deck, ksYellow());
        deck->addListener (view.get());
        view->setBounds (0, 0, width, height);
    }

    void TearDown() override
    {
        // The view goes first, while the deck it was built on still exists; the base tear-down
        // follows.
        view.reset();
        SteppedDeckTest::TearDown();
    }

    // Paints the view and its children into memory, so no display is needed. The black fill makes
    // the ground opaque with red and blue at 0, which lets inkedColumns tell empty columns from
    // ink.
    juce::Image snapshot()
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        view->paintEntireComponent (g, false);
        return image;
    }

    /** Seconds of silence written as 16-bit WAV. */
    juce::File writeSilence (const juce::String& name, double seconds)
    {
        const auto file = folder.getChildFile (name);
        // Two seconds make 88200 samples per channel; the cast cuts off a fraction of a sample.
        // The buffer's constructor leaves its samples uninitialised, so clear() is what makes this
        // silence.
        juce::AudioBuffer<float> silence (2, static_cast<int> (seconds * 44100.0));
        silence.clear();
        EXPECT_TRUE (fixtures::writeWav (file, silence, 44100.0));
        return file;
    }

    // Sends the press alone, with no release after it, so a seek seen afterwards comes from
    // mouseDown.
    void click (int x) { view->mouseDown (uitest::mouseEvent (*view, { static_cast<float> (x), 20.0f }, { static_cast<float> (x), 20.0f }, 1, false)); }

    std::unique_ptr<PeakView> view;
};

/** Columns whose middle row holds some of the curve's ink, right of the play head and
    the cue flag at the start. */
int inkedColumns (const juce::Image& image)
{
    int inked = 0;
    // White has full blue and the black ground has no red, so neither counts as ink. At a width of
    // 536 the loop visits 526 columns; a test asking for more than width - 30 = 506 tolerates up
    // to 19 empty ones.
    for (int x = 10; x < image.getWidth(); ++x)
        inked += image.getPixelAt (x, height / 2).getRed() > 0 && image.getPixelAt (x, height / 2).getBlue() < 100;
    return inked;
}
} // namespace

TEST_F (PeakViewTest, StacksPeakRangeLoopAndCuesWithEachFlagAtItsOwnHeight)
{
    // Pointers are compared, so the order counts as well as the members: cue layer 0 comes last,
    // after layers 1 to 3.
    const std::vector<TimeLine*> expected { &view->getPeakLayer(),  &view->getActiveRangeLayer(), &view->getLoopLayer(),
                                            &view->getCueLayer (1), &view->getCueLayer (2),       &view->getCueLayer (3),
                                            &view->getCueLayer (0) };
    EXPECT_EQ (view->getLayerStack().getTimeLines(), expected);
    // The expected height comes from a fresh marker whose flag position equals its cue index,
    // which checks the pairing without fixing pixel values here.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (view->getCueLayer (i).getMarker().getFlagY(),
                   CueMarker (i, static_cast<CueMarker::FlagPosition> (i)).getFlagY());
    auto& peak = view->getPeakLayer();
    EXPECT_FALSE (peak.isEdgeAligned());
    EXPECT_EQ (peak.getRedrawStep(), 2);
    EXPECT_EQ (peak.getPeakColour(), ksYellow());
    EXPECT_EQ (view->getTimeLinePlayer().getScrollMode(), MultiScrollFunction::fixedScroll);
    EXPECT_EQ (view->activeColour(), ksYellow().withAlpha (0.7f));
    EXPECT_EQ (view->passiveColour(), ksLightGrey().withAlpha (0.4f));
    EXPECT_EQ (view->toPixelPosition (1000), 0) << "no track: no division by 0";

    load ("cues.wav", 4.0);
    deck->setCuePoint (3, 1000.0);
    EXPECT_TRUE (playertest::pumpUntil ([&] { return view->getCueLayer (3).getMarker().getPosition() == 1000.0; }, 10000))
        << "the cue notice delivered";
    EXPECT_EQ (view->getCueLayer (3).getMarker().getPosition(), 1000.0) << "the cue layers follow the deck";
}

TEST_F (PeakViewTest, ScalesTheWholeTrackToTheWidthWithAWhiteHead)
{
    load ("scale.wav", 6.0);
    const double length = deck->getMediaLengthInMilliseconds();
    // The scale is milliseconds per pixel: 6000 ms over 536 pixels is about 11.19. The end maps to
    // 535, the last column, and not to 536; a negative time is held at 0; the middle, 3000 ms,
    // falls on 268.
    EXPECT_DOUBLE_EQ (view->getTimeLinePlayer().getTimeScale(), length / width);
    EXPECT_FALSE (view->getPeakLayer().isHidden());
    EXPECT_EQ (view->toPixelPosition (static_cast<juce::int64> (length)), width - 1);
    EXPECT_EQ (view->toPixelPosition (-5), 0);
    EXPECT_EQ (view->toPixelPosition (static_cast<juce::int64> (length / 2)), width / 2);

    view->setSize (268, height);
    EXPECT_DOUBLE_EQ (view->getTimeLinePlayer().getTimeScale(), length / 268);
    view->setSize (0, height);
    EXPECT_EQ (view->toPixelPosition (1000), 0);
    click (10);
    render();
    EXPECT_NEAR (position(), 0.0, sampleMs()) << "no width: no seek";
    view->setSize (width, height);
    EXPECT_DOUBLE_EQ (view->getTimeLinePlayer().getTimeScale(), length / width);

    ASSERT_NE (dynamic_cast<orva::PlayHead*> (view->getTimeLinePlayer().getPlayHead()), nullptr);
}

TEST_F (PeakViewTest, ClicksAndDragsSeekToTheirFractionOfTheTrack)
{
    load ("seek.wav", 6.0);
    const double length = deck->getMediaLengthInMilliseconds();
    // Pixel 268 of 536 is half the track, 3000 ms, and pixel 134 further down is a quarter, 1500
    // ms. The blocks take the seek, so a render() has to stand between a click and the reading of
    // the position.
    click (width / 2);
    render (1, true);
    EXPECT_NEAR (position(), length / 2, sampleMs());
    click (0);
    render();
    EXPECT_NEAR (position(), 0.0, sampleMs());
    view->mouseDrag (uitest::mouseEvent (*view, { width + 40.0f, 20.0f }, { 0.0f, 20.0f }, 1, true));
    render();
    EXPECT_NEAR (position(), length, sampleMs()) << "past the right edge: the end";
    view->seekToPositionInPixels (width / 4);
    render();
    EXPECT_NEAR (position(), length / 4, sampleMs());
}

TEST_F (PeakViewTest, TheWheelSeeksByTenSecondsOrByTheModifiersUnit)
{
    // From 120000 ms the largest step, 100000 ms, ends at 220000 or 20000, so neither end of the
    // 240 s track cuts a step short. The rate of 8000 Hz also gives the tolerance below: one
    // sample, 0.125 ms.
    load ("wheel.wav", 240.0, 8000.0);
    const float notch = 50.0f / 256.0f;
    // The step follows the wheel's travel: one unit gives 10000 ms, half a unit 5000. With Ctrl
    // and Shift held together the Shift step of 100 ms wins.
    const struct
    {
        float units;
        int mods;
        double step;
    } cases[] = {
        { 1.0f, 0, 10000.0 },
        { -1.0f, 0, -10000.0 },
        { 1.0f, juce::ModifierKeys::shiftModifier, 100.0 },
        { -1.0f, juce::ModifierKeys::shiftModifier, -100.0 },
        { 1.0f, juce::ModifierKeys::ctrlModifier, 100000.0 },
        { -1.0f, juce::ModifierKeys::ctrlModifier, -100000.0 },
        { 1.0f, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 100.0 },
        { 0.5f, 0, 5000.0 },
    };
    for (const auto& c : cases)
    {
        standAt (120000.0);
        const double start = position();
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.units * notch;
        const auto base = uitest::mouseEvent (*view, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 0, false);
        const juce::MouseEvent e (base.source, base.position, juce::ModifierKeys (c.mods), 0, 0, 0, 0, 0, view.get(), view.get(),
                                  base.eventTime, base.mouseDownPosition, base.mouseDownTime, 0, false);
        view->mouseWheelMove (e, wheel);
        render();
        EXPECT_NEAR (position() - start, c.step, 1000.0 / 8000.0) << c.units << " " << c.mods;
    }
}

TEST_F (PeakViewTest, TheActiveRangeIsTheDecksForwardsReversedAndInALoop)
{
    load ("range.wav", 8.0);
    standAt (3000.0);
    auto& range = view->getActiveRangeLayer();
    const double length = deck->getMediaLengthInMilliseconds();
    // The deck reports its position at its next frame.
    ASSERT_TRUE (playertest::pumpUntil ([&] { return range.getActiveRange().start > 0.0; }, 5000));
    // At 3000 ms in an 8000 ms track the range runs forwards from 3000 for 5000 ms; reversed,
    // further down, it becomes 0 to 3000, the part still ahead of the play position.
    EXPECT_NEAR (range.getActiveRange().start, 3000.0, 1.0);
    EXPECT_NEAR (range.getActiveRange().start + range.getActiveRange().length, length, 1.0);

    ASSERT_TRUE (deck->setReverse (true));
    render();
    ASSERT_TRUE (playertest::pumpUntil ([&] { return range.getActiveRange().start == 0.0; }, 5000));
    EXPECT_NEAR (range.getActiveRange().start, 0.0, 1.0);
    EXPECT_NEAR (range.getActiveRange().length, 3000.0, 1.0) << "reversed: from the start to the play position";
    ASSERT_TRUE (deck->setReverse (false));
    render();

    // The position, 3000 ms, lies inside the loop from 2000 to 5000 ms, and the range becomes the
    // loop itself: start 2000, length 3000. refreshActiveRange() is called directly, so the check
    // does not wait for a notice.
    ASSERT_TRUE (deck->setLoopIn (0, 2000.0, false));
    ASSERT_TRUE (deck->setLoopOut (0, 5000.0, false));
    ASSERT_TRUE (deck->activateLoop (true, 0));
    render();
    ASSERT_TRUE (deck->isLooping());
    view->refreshActiveRange();
    EXPECT_EQ (range.getActiveRange(), deck->getActivePlaybackRange());
    EXPECT_NEAR (range.getActiveRange().start, 2000.0, 1.0);
    EXPECT_NEAR (range.getActiveRange().length, 3000.0, 1.0);
}

TEST_F (PeakViewTest, TheAlarmFlashesRedInTheFastBlinkersLitPhasesOnly)
{
    load ("alarm.wav", 8.0);
    // The quiet pixel is later compared for equality, so it is taken once the analysis has
    // finished and the curve no longer grows.
    waitForAnalysis();
    // Far right of the play head, whose travel the test never reaches.
    const auto red = [this] { return snapshot().getPixelAt (width - 20, 1); };
    const auto quiet = red();

    view->endOfTrackAlarm (getPlayer (1), true);
    EXPECT_FALSE (view->isAlarmOn()) << "the other deck's alarm";
    EXPECT_EQ (red(), quiet);

    deck->play(); // less than 30 s left: the deck raises its alarm at its next frame
    ASSERT_TRUE (playertest::pumpUntil ([&] { render (1, false); playertest::pump (10); return view->isAlarmOn(); }, 10000));
    auto* blinker = FastBlinker::getInstance();
    EXPECT_EQ (view->getBlinker(), blinker);
    EXPECT_EQ (blinker->getPeriod(), 300);

    // Phase by phase: red washed in while lit, gone while dark.
    juce::Image washed (juce::Image::ARGB, 1, 1, true);
    {
        // The expected colour is blended by the same drawing code over the quiet pixel, so the
        // rounding of the blend cannot upset the exact comparison.
        juce::Graphics g (washed);
        g.fillAll (quiet);
        g.fillAll (getFailureColour().withAlpha (0.5f));
    }
    bool lastLit = view->isLit();
    int phases = 0;
    ASSERT_TRUE (playertest::pumpUntil ([&]
                                        {
                                            if (view->isLit() != lastLit)
                                            {
                                                lastLit = view->isLit();
                                                ++phases;
                                            }
                                            // The pixel and the lit state are read in one turn of
                                            // the message loop, where the blinker's Timer cannot
                                            // fire between them. Four changes show the lit and the
                                            // dark phase twice each.
                                            EXPECT_EQ (red(), view->isLit() ? washed.getPixelAt (0, 0) : quiet) << phases;
                                            return phases >= 4;
                                        },
                                        10000));

    deck->pause();
    render();
    view->endOfTrackAlarm (deck, false);
    EXPECT_FALSE (view->isAlarmOn());
    EXPECT_EQ (view->getBlinker(), nullptr);
    EXPECT_EQ (red(), quiet) << "off: no wash";
}

TEST_F (PeakViewTest, ALoadWaitingForTheDeviceDrawsTheNewTracksBufferAndStaysCleanOnceTheOldOneIsReleased)
{
    // B's peak file first, so that loading it again finds its envelope at once.
    load ("b.wav", 8.0);
    waitForAnalysis();
    const auto locatorB = locatorOf (folder.getChildFile ("b.wav"));

    // A short silent A adopted, analysed.
    ASSERT_TRUE (deck->open (locatorOf (writeSilence ("a.wav", 2.0)), true, true));
    render();
    ASSERT_TRUE (deck->isLoadedSourceAdopted());
    waitForAnalysis();
    EXPECT_EQ (inkedColumns (snapshot()), 0) << "silence draws no bars";
    EXPECT_EQ (view->getPeakLayer().getLevelMaximum(), 0.0f);

    // Without the stepper no block runs, so a source opened now stays unadopted, and the view has
    // to show B while the deck still waits to take it.
    stepper.reset(); // the device closes
    ASSERT_TRUE (deck->open (locatorB, true, true));
    ASSERT_FALSE (deck->isLoadedSourceAdopted()) << "no device: B waits";
    auto& peak = view->getPeakLayer();
    // The pointer shows that the view has moved from A's buffer to B's, the count that it has
    // taken in the peaks computed so far; the pointer alone could match while the curve is still
    // incomplete.
    EXPECT_TRUE (playertest::pumpUntil ([&] { return peak.getPeakBuffer() == deck->getPeakBuffer()
                                                     && peak.getLastPeakCount() == deck->getMediaSource()->getComputedPeakSize(); }, 10000))
        << "B's envelope reached the view";
    EXPECT_EQ (peak.getPeakBuffer(), deck->getPeakBuffer());
    EXPECT_EQ (peak.getLastPeakCount(), deck->getMediaSource()->getComputedPeakSize());
    EXPECT_GT (inkedColumns (snapshot()), width - 30) << "B's curve, across the width";

    stepper = std::make_unique<playertest::BlockStepper>();
    render();
    ASSERT_TRUE (deck->isLoadedSourceAdopted());
    // The wait outlasts one release interval by 500 ms, so the next snapshot is painted after A
    // has been let go and must not depend on A's buffer.
    playertest::pump (ObjectReleaser<MediaSource>::releaseIntervalMs + 500); // A goes
    EXPECT_GT (inkedColumns (snapshot()), width - 30);
    EXPECT_EQ (peak.getPeakBuffer(), deck->getPeakBuffer());
}
