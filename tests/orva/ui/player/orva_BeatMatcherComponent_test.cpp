// The beat-matcher view over the session's decks and matcher (AudioIO's device callback
// run on a thread): its strips, zooms, commands, and the peak buffers it reads.

#include "orva/ui/player/orva_BeatMatcherComponent.h"

#include "orva/engine/main/orva_CommandCategories.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/player/orva_BeatMatcher.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_PlayHead.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"
#include "support/refresh_FrameWatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it, hence the bare new.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using namespace orva;
using playertest::pump;
using playertest::pumpUntil;
using V = BeatMatcherComponent;

// Builds an invocation to hand straight to perform(), without a command manager. JUCE's
// constructor leaves isKeyDown false, so it is set here to have the command see a press and not a
// release.
juce::ApplicationCommandTarget::InvocationInfo direct (juce::CommandID c)
{
    juce::ApplicationCommandTarget::InvocationInfo info (c);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    info.isKeyDown = true;
    return info;
}

// The decks and the matcher are borrowed from the base fixture's session, so their pointers hold
// from SetUp() to TearDown(); the view is the object owned here. Tests that load a track start the
// audio callback themselves with blocks.start().
class BeatMatcherViewTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        deckA = &session->getPlayer (0);
        deckB = &session->getPlayer (1);
        matcher = &session->getBeatMatcher();
    }

    void TearDown() override
    {
        // The view was built on the session's matcher, so it is destroyed while the session still
        // stands.
        view.reset();
        DeckTest::TearDown();
    }

    // Replaces any earlier view, so a reference from a previous call dangles afterwards. The
    // bounds matter to the scale tests: in time mode the slider's initial 5 s over the default 500
    // pixels make 10 ms per pixel.
    V& makeView (bool beatMode = false, int width = 500, int height = 80)
    {
        view = std::make_unique<V> (matcher, ksYellow(), ksRed(), beatMode);
        view->setBounds (0, 0, width, height);
        return *view;
    }

    /** A tone on the deck, analysed and taken by the audio thread, at a tempo. */
    void load (Player& p, const juce::String& name, double seconds, double bpm)
    {
        // Made before open(), so that no peak notice of this track can be delivered before
        // something records it.
        playertest::PeakNotices notices (p);
        // A failed ASSERT here returns from this helper alone; the calling test carries on with a
        // deck that is not ready.
        ASSERT_TRUE (p.open (locatorOf (writeTone (name, seconds)), false, true));
        // Adoption is the audio callback's part, so blocks must be running or this waits out its
        // 30 s. The pumping matters too, since the decks' notices come through the message queue.
        ASSERT_TRUE (pumpUntil ([&] { return p.getMediaSource() != nullptr && p.getMediaSource()->isPeakComplete()
                                             && p.isLoadedSourceAdopted(); }, 30000));
        // The tempo is given, so that the expected speed ratios are known numbers: 128 against 120
        // BPM is 1.0667.
        p.setBpm (bpm);
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (p.getBpm() - bpm) < 0.01; }, 5000)) << p.getBpm();
        // The last peak notice, sent after the analysis' final rescale, can trail the
        // source's "complete": listeners hold the whole buffer only once it is delivered.
        const auto computed = p.getMediaSource()->getComputedPeakSize();
        EXPECT_TRUE (pumpUntil ([&] { return notices.lastSize == computed; }, 10000))
            << "final peak notice: " << notices.lastSize << " of " << computed;
    }

    // Reads the speed the processor reports and not the one requested, so a wait on it ends when
    // the request has taken effect.
    double speedOf (Player& p) { return p.getPlayerAudioProcessor()->getActualSpeedValue(); }

    // True means the processor runs within 1.0e-4 of the speed. The view may still be behind, as
    // it hears of it by a queued notice, so tests of the scale pump again and compute with
    // speedOf() instead of the requested number.
    bool setSpeed (Player& p, double speed)
    {
        p.setPitchDenormalized (speed, true);
        return pumpUntil ([&] { return std::abs (speedOf (p) - speed) < 1.0e-4; }, 5000);
    }

    // Milliseconds of track per pixel of one deck's strip. Needs makeView() first, as the view is
    // null until then.
    double scaleOf (int deck) { return view->getView (deck).getTimeScale(); }

    Player* deckA = nullptr;
    Player* deckB = nullptr;
    BeatMatcher* matcher = nullptr;
    std::unique_ptr<V> view;
};
} // namespace

TEST_F (BeatMatcherViewTest, ConstructionBuildsTheStripsTheSliderAndTheCommandList)
{
    auto& v = makeView();
    EXPECT_EQ (v.getDeviceChannelId(), 4);
    EXPECT_TRUE (v.getWantsKeyboardFocus());
    ASSERT_EQ (v.getNumChildComponents(), 1);
    auto* box = dynamic_cast<ComponentBox*> (v.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), v.getLocalBounds());
    EXPECT_EQ (box->findComponent ("waveFormA"), &v.getView (0));
    EXPECT_EQ (box->findComponent ("waveFormB"), &v.getView (1));
    EXPECT_EQ (box->findComponent ("zoomSelector"), &v.getZoomSelector());

    for (int side = 0; side < 2; ++side)
    {
        auto& line = v.getLine (side);
        auto& layer = v.getPeakLayer (side);
        EXPECT_EQ (line.getPlayer(), side == 0 ? deckA : deckB);
        ASSERT_EQ (line.getTimeLines().size(), 1u);
        EXPECT_EQ (line.getTimeLines()[0], &layer);
        EXPECT_EQ (layer.getPeakColour(), side == 0 ? ksYellow() : ksRed());
        // Deck B's strip lies under deck A's, so its envelope is flipped to hang from the edge
        // they share.
        EXPECT_EQ (layer.isUpsideDown(), side == 1);
        EXPECT_TRUE (layer.isEdgeAligned());
        EXPECT_TRUE (layer.isLevelShown());
        EXPECT_TRUE (layer.isRiseShown());
        EXPECT_EQ (layer.getRedrawStep(), 5);
        auto& strip = v.getView (side);
        EXPECT_EQ (strip.getTimeLine(), &line);
        EXPECT_EQ (strip.getScrollMode(), MultiScrollFunction::slidingScroll);
        EXPECT_NE (dynamic_cast<PlayHead*> (strip.getPlayHead()), nullptr);
        EXPECT_EQ (strip.getZoomingRange().zoom, ZoomingRange::initZoom);
    }

    auto& zoom = v.getZoomSelector();
    EXPECT_EQ (zoom.getName(), "zoomSelector");
    EXPECT_EQ (zoom.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (zoom.getMinimum(), 0.5);
    EXPECT_EQ (zoom.getMaximum(), 10.0);
    EXPECT_EQ (zoom.getInterval(), 0.5);
    EXPECT_EQ (zoom.getValue(), 5.0);
    EXPECT_EQ (zoom.getDoubleClickReturnValue(), 5.0);
    EXPECT_TRUE (zoom.isDoubleClickReturnEnabled());
    EXPECT_EQ (zoom.getTooltip(), "Zoom");
    EXPECT_EQ (zoom.findColour (juce::TooltipWindow::textColourId), ksOrange());
    EXPECT_NE (zoom.getCachedComponentImage(), nullptr);

    juce::Array<juce::CommandID> own, all;
    v.getNonFocusedCommands (own);
    v.getAllCommands (all);
    // Array equality compares in order, so the order is part of the check: both matches, both
    // syncs, then the two commands for the focused deck. The words exceed the positive range of
    // int, hence the casts to the signed CommandID.
    const juce::Array<juce::CommandID> expected { (int) 0xF6040100u, (int) 0xF6040200u, (int) 0xF6040400u,
                                                  (int) 0xF6040500u, (int) 0xF6040300u, (int) 0xF6040600u };
    EXPECT_EQ (own, expected);
    // The six commands are reported as non-focused ones and must not be listed a second time here.
    EXPECT_TRUE (all.isEmpty());
}

TEST_F (BeatMatcherViewTest, BeatModeCountsBeatsOnTheSlider)
{
    // The same slider counts beats here and seconds in time mode, so its range, step and start
    // value all differ between the modes.
    auto& v = makeView (true);
    auto& zoom = v.getZoomSelector();
    EXPECT_TRUE (v.isBeatMode());
    EXPECT_EQ (zoom.getMinimum(), 1.0);
    EXPECT_EQ (zoom.getMaximum(), 32.0);
    EXPECT_EQ (zoom.getInterval(), 1.0);
    EXPECT_EQ (zoom.getValue(), 16.0);
    EXPECT_EQ (zoom.getTextValueSuffix(), " beat(s)");
    EXPECT_FALSE (zoom.isDoubleClickReturnEnabled());
}

TEST_F (BeatMatcherViewTest, EveryCommandInfoFollowsTheTable)
{
    auto& v = makeView();
    struct Row
    {
        juce::uint32 word;
        const char* shortName;
        const char* description;
        juce::juce_wchar key;
    };
    const Row rows[] = {
        { 0xF6040100u, "Match A with B", "Match player A BPM with player B", 0 },
        { 0xF6040200u, "Match B with A", "Match player B BPM with player A", 0 },
        { 0xF6040300u, "Match Focused Player with the other", "Match Focused Player with the other", 'm' },
        { 0xF6040400u, "Sync A with B", "Beat match player A with player B", 0 },
        { 0xF6040500u, "Sync B with A", "Beat match player B with player A", 0 },
        { 0xF6040600u, "Sync Focused Player on the other", "Sync Focused Player on the other", 's' },
    };
    for (const auto& row : rows)
    {
        // A round trip: the parameter id taken out of a word must give the same word back.
        EXPECT_EQ (V::getCommandWord (ParametersCommandsManager::getDeviceParameterId ((int) row.word)), (int) row.word);
        juce::ApplicationCommandInfo info ((int) row.word);
        v.getCommandInfo ((int) row.word, info);
        EXPECT_EQ (info.shortName, row.shortName) << std::hex << row.word;
        EXPECT_EQ (info.description, row.description);
        EXPECT_EQ (info.categoryName, CommandCategories::beatMatcher);
        EXPECT_EQ (info.flags, Device::keyUpDownFlag); // the device layer's flag only
        if (row.key == 0)
            EXPECT_TRUE (info.defaultKeypresses.isEmpty());
        else
        {
            ASSERT_EQ (info.defaultKeypresses.size(), 1);
            EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress (row.key, juce::ModifierKeys::noModifiers, 0));
        }
    }

    // Other ids and other channels are left alone.
    for (auto word : { 0xF6040000u, 0xF6040700u, 0xF6030100u })
    {
        juce::ApplicationCommandInfo info ((int) word);
        v.getCommandInfo ((int) word, info);
        EXPECT_TRUE (info.shortName.isEmpty()) << std::hex << word;
        EXPECT_FALSE (v.perform (direct ((int) word))) << std::hex << word;
    }
}

// The scale is slider seconds x 1000 / view width x deck speed. At 5 s, 500 pixels and speed 1
// that is 10 ms per pixel; at speed 1.1 it is 11, so equal stretches of playing time take equal
// widths on both strips.
TEST_F (BeatMatcherViewTest, TimeModeShowsTheSliderSecondsOverTheViewWidthAtEachDecksSpeed)
{
    blocks.start();
    // Decks report their speed changes with a track.
    load (*deckA, "a.wav", 6.0, 120.0);
    load (*deckB, "b.wav", 6.0, 120.0);
    auto& v = makeView (false, 500);
    EXPECT_DOUBLE_EQ (scaleOf (0), 10.0);
    EXPECT_DOUBLE_EQ (scaleOf (1), 10.0);
    EXPECT_FALSE (v.getPeakLayer (0).isBackgroundOnly());

    ASSERT_TRUE (setSpeed (*deckB, 1.1));
    // The view hears of the speed through the deck's queued pitch notice.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (scaleOf (1) / scaleOf (0) - speedOf (*deckB) / speedOf (*deckA)) < 1.0e-9; }, 10000))
        << "pitch notice: " << scaleOf (1);
    EXPECT_NEAR (scaleOf (1) / scaleOf (0), speedOf (*deckB) / speedOf (*deckA), 1.0e-9);
    // setSpeed() settles within 1.0e-4 of 1.1, which ten times over is the 1.0e-3 allowed here.
    // The ratio above uses the reported speeds and can be held far tighter.
    EXPECT_NEAR (scaleOf (1), 11.0, 1.0e-3);

    // Sent synchronously because the scale is read on the next line: 2 s x 1000 / 500 pixels = 4.
    v.getZoomSelector().setValue (2.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (scaleOf (0), 4.0);

    // Without width: 1 ms per pixel per unit of speed.
    v.setBounds (0, 0, 0, 80);
    EXPECT_DOUBLE_EQ (scaleOf (0), 1.0);
}

TEST_F (BeatMatcherViewTest, BeatModeSpreadsTheSliderBeatsOfDeckAOverTheStrip)
{
    blocks.start();
    load (*deckA, "a.wav", 10.0, 120.0);
    auto& v = makeView (true, 408); // strips are 8 pixels narrower than the view
    ASSERT_EQ (v.getView (0).getWidth(), 400);
    // A beat at 120 BPM lasts 500 ms, so the slider's 16 beats last 8000 ms, and over the strip's
    // 400 pixels that makes 20 ms per pixel. The strip's width counts here, where time mode
    // divides by the view's.
    EXPECT_DOUBLE_EQ (v.getBeatScale(), 20.0);
    EXPECT_DOUBLE_EQ (scaleOf (0), 20.0);
    EXPECT_DOUBLE_EQ (scaleOf (1), 20.0);

    ASSERT_TRUE (setSpeed (*deckB, 1.1));
    // Deck A sets the beat scale and deck B's strip is stretched by the ratio of their speeds:
    // about 20 x 1.1 = 22 ms per pixel.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (scaleOf (1) - 20.0 * speedOf (*deckB) / speedOf (*deckA)) < 1.0e-9; }, 10000))
        << "pitch notice: " << scaleOf (1);
    EXPECT_NEAR (scaleOf (1), 20.0 * speedOf (*deckB) / speedOf (*deckA), 1.0e-9);

    // A width of 0 keeps the last scale.
    v.setBounds (0, 0, 0, 80);
    EXPECT_DOUBLE_EQ (v.getBeatScale(), 20.0);
}

TEST_F (BeatMatcherViewTest, BeatModeCountsHalfASecondPerBeatWithoutATempo)
{
    auto& v = makeView (true, 408);
    // With no track loaded a beat counts as 500 ms, as at 120 BPM, so the scale comes to 20 ms per
    // pixel again.
    EXPECT_DOUBLE_EQ (v.getBeatScale(), 500.0 * 16 / 400);
}

TEST_F (BeatMatcherViewTest, AStoppedDeckShowsABandAtTheFallbackScale)
{
    blocks.start();
    load (*deckA, "a.wav", 6.0, 120.0);
    auto& v = makeView (false, 500);
    // A speed of 0.009 lies 99.1 % below normal and needs a range that wide. The range takes
    // effect later than the call, so the test waits for the processor to report it before asking
    // for the speed.
    deckA->setPitchRange (PlayerAudioProcessor::pitchRange100);
    ASSERT_TRUE (pumpUntil ([&] { return deckA->getPlayerAudioProcessor()->getActivePitchRangeId() == 5; }, 5000));

    // This speed and the 0.011 below lie on either side of the limit under which a deck counts as
    // stopped. They are 0.002 apart, so the 1.0e-4 tolerance of setSpeed() cannot confuse them.
    ASSERT_TRUE (setSpeed (*deckA, 0.009));
    EXPECT_TRUE (pumpUntil ([&] { return v.getPeakLayer (0).isBackgroundOnly(); }, 10000)) << "pitch notice for a stop";
    EXPECT_TRUE (v.getPeakLayer (0).isBackgroundOnly());
    // The time formula would give 10 x 0.009 = 0.09 ms per pixel; a stopped deck's strip takes 20
    // instead. Once the deck moves again the formula is back, with about 0.11.
    EXPECT_DOUBLE_EQ (scaleOf (0), 20.0);
    EXPECT_FALSE (v.getPeakLayer (1).isBackgroundOnly());

    ASSERT_TRUE (setSpeed (*deckA, 0.011));
    EXPECT_TRUE (pumpUntil ([&] { return ! v.getPeakLayer (0).isBackgroundOnly(); }, 10000)) << "pitch notice for a restart";
    EXPECT_FALSE (v.getPeakLayer (0).isBackgroundOnly());
    EXPECT_NEAR (scaleOf (0), 10.0 * speedOf (*deckA), 1.0e-9);
}

TEST_F (BeatMatcherViewTest, PositionDirectionMediaAndWindowsReachTheirStrip)
{
    blocks.start();
    // Made before the load, so the grain, the media length and the peak buffer checked below have
    // to arrive through the deck's notices.
    auto& v = makeView();
    // The listener methods are called directly, with the deck as the address. Each call changes
    // that deck's strip and must leave the other one as it was.
    v.positionChanged (deckB, 1234.0);
    EXPECT_DOUBLE_EQ (v.getView (1).getCurrentTime(), 1234.0);
    EXPECT_DOUBLE_EQ (v.getView (0).getCurrentTime(), 0.0);
    v.directionChanged (deckA, false);
    EXPECT_TRUE (v.getView (0).isReversed());
    EXPECT_FALSE (v.getView (1).isReversed());
    v.analysisWindowChanged (deckB, false, 880.0);
    EXPECT_DOUBLE_EQ (v.getPeakLayer (1).getWindowLength(), 880.0);
    EXPECT_FALSE (v.getPeakLayer (1).isWindowCentred());

    load (*deckA, "a.wav", 12.0, 125.0);
    EXPECT_DOUBLE_EQ (v.getPeakLayer (0).getGrainLength(), matcher->getPeakGrainSizeInMs (0));
    EXPECT_GT (v.getPeakLayer (0).getGrainLength(), 0.0);
    EXPECT_DOUBLE_EQ (v.getPeakLayer (0).getMediaLength(), deckA->getMediaLengthInMilliseconds());
    // The strip holds the deck's own buffer, all of it.
    EXPECT_EQ (v.getPeakLayer (0).getPeakBuffer(), deckA->getPeakBuffer());
    // The deck's last peak notice, sent after the analysis' final rescale, may still be
    // on its way to the message thread when the source says its peaks are complete.
    const auto computed = deckA->getMediaSource()->getComputedPeakSize();
    EXPECT_TRUE (pumpUntil ([&] { return v.getPeakLayer (0).getLastPeakCount() == computed; }, 10000))
        << v.getPeakLayer (0).getLastPeakCount() << " of " << computed;
    EXPECT_EQ (matcher->getPeakBuffer (0), deckA->getPeakBuffer());
}

TEST_F (BeatMatcherViewTest, ShownMarkersFollowThePositions)
{
    blocks.start();
    load (*deckA, "a.wav", 12.0, 128.0);
    load (*deckB, "b.wav", 12.0, 120.0);
    auto& v = makeView();
    ASSERT_TRUE (matcher->updateAnalysisWindows (true));

    // A mark that a computed time cannot be mistaken for, as those are expected to be 0 or more.
    // If it is still there after a call, nothing was computed.
    v.getPeakLayer (0).setMarkerTime (-1.0);
    v.getPeakLayer (1).setMarkerTime (-1.0);
    v.positionChanged (deckA, 3000.0);
    EXPECT_EQ (v.getPeakLayer (0).getMarkerTime(), -1.0); // hidden markers are not computed

    v.getPeakLayer (0).setMarkerShown (true);
    v.getPeakLayer (1).setMarkerShown (true);
    // Deck A alone reports a position, yet both markers are checked below: one report has to
    // refresh both sides. It is the deck's real position this time, because the markers are
    // compared with the decks' own positions.
    v.positionChanged (deckA, deckA->getCurrentPositionInMilliseconds());
    for (int side = 0; side < 2; ++side)
    {
        auto* p = side == 0 ? deckA : deckB;
        const auto marker = v.getPeakLayer (side).getMarkerTime();
        EXPECT_GE (marker, 0.0) << side;
        // Within the analysis window around the deck's position.
        EXPECT_LE (std::abs (marker - p->getCurrentPositionInMilliseconds()), v.getPeakLayer (side).getWindowLength() + 1.0)
            << side << " " << marker;
    }
}

TEST_F (BeatMatcherViewTest, MatchCommandsGiveOneDeckTheOthersTempo)
{
    blocks.start();
    load (*deckA, "a.wav", 12.0, 128.0);
    load (*deckB, "b.wav", 12.0, 120.0);
    auto& v = makeView();

    // Deck B focused: the focused command gives deck B deck A's tempo.
    setFocusedPlayer (deckB);
    ASSERT_EQ (getFocusedPlayer(), deckB);
    EXPECT_TRUE (v.perform (direct ((int) 0xF6040300u)));
    // Deck B needs 128 / 120 = 1.0667 times its speed to reach deck A's tempo. Deck A, the one
    // followed, must stay at 1.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deckB) - 128.0 / 120.0) < 1.0e-4; }, 5000)) << speedOf (*deckB);
    EXPECT_NEAR (speedOf (*deckA), 1.0, 1.0e-6);

    // With no deck focused the command does nothing but counts as performed.
    ASSERT_TRUE (setSpeed (*deckB, 1.0));
    setFocusedPlayer (nullptr);
    EXPECT_TRUE (v.perform (direct ((int) 0xF6040300u)));
    EXPECT_TRUE (v.perform (direct ((int) 0xF6040600u)));
    // Gives a speed change time to arrive; without the pause the checks below could pass before it
    // did.
    pump (100);
    EXPECT_NEAR (speedOf (*deckB), 1.0, 1.0e-6);
    EXPECT_NEAR (speedOf (*deckA), 1.0, 1.0e-6);
    setFocusedPlayer (deckB);

    // "Match A with B": deck A takes deck B's tempo.
    EXPECT_TRUE (v.perform (direct ((int) 0xF6040100u)));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deckA) - 120.0 / 128.0) < 1.0e-4; }, 5000)) << speedOf (*deckA);
}

TEST_F (BeatMatcherViewTest, SyncCommandsMatchTempoAndPhase)
{
    blocks.start();
    load (*deckA, "a.wav", 12.0, 128.0);
    load (*deckB, "b.wav", 12.0, 120.0);
    auto& v = makeView();
    EXPECT_TRUE (v.perform (direct ((int) 0xF6040500u)));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deckB) - 128.0 / 120.0) < 1.0e-4; }, 5000)) << speedOf (*deckB);
    // Deck B now runs at deck A's 128 BPM, so deck A has the tempo already. The comparison goes
    // through getBpm(), which has to take the speed into account for the two to agree.
    EXPECT_TRUE (v.perform (direct ((int) 0xF6040400u)));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (deckA->getBpm() - deckB->getBpm()) < 0.01; }, 5000));
}

TEST_F (BeatMatcherViewTest, AStripTakesTheDecksBufferWhileItsLoadWaitsForTheAudioThread)
{
    // Both decks adopted, deck B's longer track analysed once so that its peak file exists.
    blocks.start();
    load (*deckA, "a.wav", 10.0, 128.0);
    load (*deckB, "long.wav", 40.0, 120.0);
    deckB->savePeak (true);
    load (*deckB, "short.wav", 8.0, 120.0);
    const auto longTrack = locatorOf (folder.getChildFile ("long.wav"));
    auto& v = makeView();
    // Hidden markers are not computed. Shown, they make each position report further down read the
    // peak buffers.
    v.getPeakLayer (0).setMarkerShown (true);
    v.getPeakLayer (1).setMarkerShown (true);

    // The device closes; the long track comes back with its peak file.
    blocks.stop();
    // Without a callback the new track cannot be adopted, so the deck's loaded track and the one
    // the audio side holds differ. The view and the matcher must go by the loaded one.
    ASSERT_TRUE (deckB->open (longTrack, false, true));
    ASSERT_FALSE (deckB->isLoadedSourceAdopted());
    // The peak file's notice reaches the strip through the message queue.
    EXPECT_TRUE (pumpUntil ([&] { return deckB->getPeakBuffer() != nullptr && v.getPeakLayer (1).getPeakBuffer() == deckB->getPeakBuffer()
                                         && matcher->getPeakBuffer (1) == deckB->getPeakBuffer(); }, 10000))
        << "long track's peak notice";
    EXPECT_EQ (v.getPeakLayer (1).getPeakBuffer(), deckB->getPeakBuffer());
    EXPECT_EQ (matcher->getPeakBuffer (1), deckB->getPeakBuffer());

    // Opened again: the short track is released after five seconds.
    blocks.start();
    ASSERT_TRUE (pumpUntil ([&] { return deckB->isLoadedSourceAdopted(); }, 5000));
    // The five seconds and half a second to spare. From here on the short track's buffer must no
    // longer be in use anywhere.
    pump (5500);

    // What a hover and a match read.
    matcher->updateAnalysisWindows (true);
    v.positionChanged (deckA, deckA->getCurrentPositionInMilliseconds());
    v.positionChanged (deckB, deckB->getCurrentPositionInMilliseconds());
    auto image = v.createComponentSnapshot (v.getLocalBounds());
    EXPECT_TRUE (v.perform (direct ((int) 0xF6040200u)));
    pump (100);
    EXPECT_EQ (v.getPeakLayer (1).getPeakBuffer(), deckB->getPeakBuffer());
}

TEST_F (BeatMatcherViewTest, AMatcherLineFollowsItsDeckAndLeavesIt)
{
    blocks.start();
    MatcherTimeLine line (true);
    EXPECT_TRUE (line.getPeakLayer().isUpsideDown());
    // Attached before the load, so the line gets the buffer and the length from the deck's
    // notices.
    line.setPlayer (deckA);
    load (*deckA, "a.wav", 6.0, 100.0);
    EXPECT_EQ (line.getPeakLayer().getPeakBuffer(), deckA->getPeakBuffer());
    EXPECT_DOUBLE_EQ (line.getPeakLayer().getMediaLength(), deckA->getMediaLengthInMilliseconds());

    struct Counter : TimeLineListener
    {
        void timeLineChanged (int, int) override { ++n; }
        int n = 0;
    } counter;
    line.addListener (&counter);
    line.setZeroPitchMode (true);
    EXPECT_TRUE (line.getPeakLayer().isBackgroundOnly());
    // At least one report is asked for; how many the switch makes is left open.
    EXPECT_GE (counter.n, 1);
    line.removeListener (&counter);

    // Another deck's notices are not its own.
    line.mediaHasChanged (deckB);
    EXPECT_EQ (line.getPeakLayer().getPeakBuffer(), deckA->getPeakBuffer());
    // A change of media on its own deck makes the line drop the buffer it shows, although the deck
    // itself still has one. The same notice from deck B just before had to leave it alone.
    line.mediaHasChanged (deckA);
    EXPECT_EQ (line.getPeakLayer().getPeakBuffer(), nullptr);

    line.setPlayer (deckB);
    EXPECT_EQ (line.getPlayer(), deckB);
    // Detached before the local line goes out of scope, since the decks live on in the fixture.
    line.setPlayer (nullptr);
}

TEST_F (BeatMatcherViewTest, EachWordMovesTheDeckTheTableNames)
{
    blocks.start();
    load (*deckA, "a.wav", 12.0, 128.0);
    load (*deckB, "b.wav", 12.0, 120.0);
    auto& v = makeView();

    enum Focus { focusA, focusB, focusNone };
    enum Follower { followerA, followerB, nobody };
    struct Row
    {
        juce::uint32 word;
        Focus focus;
        Follower follower;
    };
    // For the words that name their deck the focus is put on the other one, so a command that went
    // by the focus would move the wrong deck. The two words for the focused deck are run with each
    // focus and with none.
    const Row rows[] = {
        { 0xF6040100u, focusB, followerA }, { 0xF6040200u, focusA, followerB },
        { 0xF6040300u, focusA, followerA }, { 0xF6040300u, focusB, followerB }, { 0xF6040300u, focusNone, nobody },
        { 0xF6040400u, focusB, followerA }, { 0xF6040500u, focusA, followerB },
        { 0xF6040600u, focusA, followerA }, { 0xF6040600u, focusB, followerB }, { 0xF6040600u, focusNone, nobody },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) row.word) + " focus " + juce::String ((int) row.focus));
        // Both speeds start from 1 in every row, since the row before may have moved a deck and
        // the expected ratios assume the loaded tempos.
        ASSERT_TRUE (setSpeed (*deckA, 1.0));
        ASSERT_TRUE (setSpeed (*deckB, 1.0));
        setFocusedPlayer (row.focus == focusA ? deckA : row.focus == focusB ? deckB : nullptr);

        EXPECT_TRUE (v.perform (direct ((int) row.word)));
        // The follower's speed is the other deck's tempo over its own: 120 / 128 = 0.9375 for deck
        // A, 128 / 120 = 1.0667 for deck B. The deck that is followed, and both when nobody
        // follows, stay at 1.
        const double expectedA = row.follower == followerA ? 120.0 / 128.0 : 1.0;
        const double expectedB = row.follower == followerB ? 128.0 / 120.0 : 1.0;
        EXPECT_TRUE (pumpUntil ([&] { return std::abs (speedOf (*deckA) - expectedA) < 1.0e-4
                                             && std::abs (speedOf (*deckB) - expectedB) < 1.0e-4; }, 5000))
            << speedOf (*deckA) << " " << speedOf (*deckB);
        // The wait above ends at the first match, which in the rows without a follower is at once.
        // The extra time lets a late or unwanted change show before the speeds are read again.
        pump (50);
        EXPECT_NEAR (speedOf (*deckA), expectedA, 1.0e-4);
        EXPECT_NEAR (speedOf (*deckB), expectedB, 1.0e-4);
    }
    setFocusedPlayer (deckA);
}

TEST_F (BeatMatcherViewTest, OffscreenBothEnvelopesMeetInTheMiddleInTheirDeckColours)
{
    // Made before the loads, as in the session: a deck tells a new listener nothing.
    refreshtest::FrameWatcher frames;
    auto& v = makeView (false, 600, 80);
    blocks.start();
    load (*deckA, "a.wav", 12.0, 128.0);
    load (*deckB, "b.wav", 12.0, 120.0);
    // 5 s over 600 pixels puts about five seconds in view, so 3 s into a 12 s track there is sound
    // around the position to draw.
    v.positionChanged (deckA, 3000.0);
    v.positionChanged (deckB, 3000.0);
    ASSERT_TRUE (frames.runFrames (3)); // the strips take their windows at the next frame
    const auto image = v.createComponentSnapshot (v.getLocalBounds(), true, 1.0f);
    // Keeping the picture is optional and has no part in the result: without the variable, or when
    // the file cannot be opened, the test goes on.
    if (auto* keep = std::getenv ("ORVA_TEST_KEEP_IMAGES"))
    {
        const auto file = juce::File (keep).getChildFile ("BeatMatcherView.png");
        file.deleteFile(); // the stream would append
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Deck A's bars rise to the middle from the upper strip's bottom, deck B's hang below it.
    auto count = [&] (juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                // The hue may differ by 0.03, so shaded bars still count as their deck's colour.
                // The floors on saturation and brightness leave out greys and near blacks, whose
                // hue says little.
                const auto p = image.getPixelAt (x, y);
                n += std::abs (p.getHue() - colour.getHue()) < 0.03f && p.getSaturation() > 0.4f && p.getBrightness() > 0.3f;
            }
        return n;
    };
    // Both strips are brought into the view's coordinates, which are also the image's, as the
    // snapshot covers the whole view at scale 1.
    const auto stripA = v.getLocalArea (&v.getView (0), v.getView (0).getLocalBounds());
    const auto stripB = v.getLocalArea (&v.getView (1), v.getView (1).getLocalBounds());
    // In an empty area each count would be 0, and the two checks for the other deck's colour would
    // pass without having looked at anything.
    ASSERT_FALSE (stripA.isEmpty());
    EXPECT_EQ (stripA.getBottom(), stripB.getY());
    // The four rows on each side of the shared edge. The deck's own colour there shows that its
    // envelope starts at the edge, and none of the other's shows that neither crosses it.
    const auto nearMiddleA = stripA.withTop (stripA.getBottom() - 4).withTrimmedRight (40);
    const auto nearMiddleB = stripB.withHeight (4).withTrimmedRight (40);
    EXPECT_GT (count (nearMiddleA, ksYellow()), 0);
    EXPECT_GT (count (nearMiddleB, ksRed()), 0);
    EXPECT_EQ (count (nearMiddleA, ksRed()), 0);
    EXPECT_EQ (count (nearMiddleB, ksYellow()), 0);
}
