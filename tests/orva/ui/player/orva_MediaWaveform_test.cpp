// The waveform layer on real tracks, read on the shared AsynchronousAudioReader thread, and
// drawn in frames of the scheduler's Timer.

#include <gtest/gtest.h>

#include "orva/ui/player/orva_ActiveLoopMarker.h"
#include "orva/ui/player/orva_ActiveRangeTimeLine.h"
#include "orva/ui/player/orva_CueMarkerTimeLine.h"
#include "orva/ui/player/orva_MediaWaveform.h"
#include "orva/ui/player/orva_TimeLinePlayer.h"
#include "orva/ui/player/orva_TimeScale.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

#include "support/MediaSourceFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/refresh_FrameWatcher.h"
#include "support/timeline_LayerPainting.h"
#include "support/waxel_TrackFixtures.h"

#include <memory>

using namespace orva;

// Loads music files written for the test into a MediaWaveform, lets its reader thread catch up,
// paints the layer and judges the pixels. The first test paints the layer alone; the second stacks
// it with the loop, cue, ruler and active range layers under a TimeLinePlayer and steps frames at
// four zooms. Order matters in both: media and scale first, then the visible window, then a wait
// for the reader, and the picture last. A picture taken before the reader is done could lack
// columns that the checks count on.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

namespace
{
// Looks down one pixel column from fromY up to, but not including, toY. Any alpha above zero
// counts, so it works only on images that start out transparent.
bool hasInk (const juce::Image& image, int x, int fromY, int toY)
{
    for (int y = fromY; y < toY; ++y)
        if (image.getPixelAt (x, y).getAlpha() > 0)
            return true;
    return false;
}

// Compares channel by channel, alpha included, with room for rounding in blended colours. The
// channels are unsigned bytes, but the subtraction is done in int, so a negative difference
// doesn't wrap.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** A pixel of the waveform's shades: orange-ish, more red than blue. */
bool isWaveform (juce::Colour c) { return c.getRed() > 60 && c.getRed() > c.getBlue() + 30; }

class MediaWaveformOnTracks : public testing::Test
{
protected:
    // A failed write is only an EXPECT, so the load still runs. Callers must check the returned
    // pointer, which they own, before using it.
    std::unique_ptr<MediaSource> load (const juce::String& name, double seconds)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (waxeltest::writeMusic (file, seconds));
        return std::unique_ptr<MediaSource> (decktest::loadFile (file));
    }

    /** What the view does before it paints; twice, so the reader's window has its final
        three visible lengths. */
    static void prepare (TimeLine& layer, const TimeRange& window)
    {
        layer.prepareToPaint (window);
        layer.prepareToPaint (window);
    }

    // Done means two things at once: no read is under way and no part of the wanted range is
    // unread. Checking only the first could stop in the gap between two reads.
    static bool settle (MediaWaveform& waveform)
    {
        return waxeltest::pumpUntil ([&]
                                     { return ! waveform.getReader().isReadInFlight() && waveform.getReader().getUnreadRange().isEmpty(); });
    }

    fixtures::TemporaryFolder folder { "media-waveform" };
};
} // namespace

TEST_F (MediaWaveformOnTracks, ATrackShorterThanTheWindowIsPaintedUpToItsEndInsideItsMargins)
{
    auto source = load ("short.wav", 2.0);
    ASSERT_NE (source, nullptr);

    MediaWaveform waveform;
    timelinetest::ChangeCounter counter;
    waveform.addListener (&counter);
    // At 5 ms per pixel the 2000 ms track covers 400 of the 800 columns that show the 4000 ms
    // window. Hence ink is expected at 390 and none from 401 on; the column at the very edge is
    // left unchecked.
    waveform.changeScale (5.0);
    waveform.changeMedia (source.get());
    EXPECT_GT (counter.calls, 0);
    prepare (waveform, { 0.0, 4000.0 });
    ASSERT_TRUE (settle (waveform));

    const auto image = timelinetest::paintLayer (waveform, 800, 100, 0.0, 4000.0);
    for (int x : { 20, 200, 390 })
        EXPECT_TRUE (hasInk (image, x, 15, 85)) << x;
    for (int x : { 401, 500, 799 })
        EXPECT_FALSE (hasInk (image, x, 0, 100)) << x;
    // The waveform keeps 15 pixels free at the top and bottom of the 100 pixel height, so its ink
    // may lie only in rows 15 to 84.
    for (int x = 0; x < 400; x += 10)
    {
        EXPECT_FALSE (hasInk (image, x, 0, 15)) << x;
        EXPECT_FALSE (hasInk (image, x, 85, 100)) << x;
    }

    waveform.changeMedia (nullptr);
    EXPECT_FALSE (waveform.getReader().isReadInFlight());
    const auto empty = timelinetest::paintLayer (waveform, 800, 100, 0.0, 4000.0);
    for (int x = 0; x < 800; x += 5)
        ASSERT_FALSE (hasInk (empty, x, 0, 100)) << "no track, no waveform at " << x;
    // The counter was declared after the waveform and is destroyed before it, so it has to be
    // unregistered here.
    waveform.removeListener (&counter);
}

TEST_F (MediaWaveformOnTracks, TheDeckLayersOfARealMp3AtFourZoomsAsPictures)
{
    auto source = load ("proof.mp3", 20.0);
    ASSERT_NE (source, nullptr);
    refreshtest::FrameWatcher frames;

    MediaWaveform waveform;
    ActiveLoopMarker loop;
    CueMarkerTimeLine cue0 (0, CueMarker::flagPosition0), cue1 (1, CueMarker::flagPosition1),
        cue2 (2, CueMarker::flagPosition2), cue3 (3, CueMarker::flagPosition3);
    TimeScale ruler;
    ActiveRangeTimeLine activeRange;
    ComposedTimeLine stack;
    for (TimeLine* layer : std::initializer_list<TimeLine*> { &waveform, &loop, &cue0, &cue1, &cue2, &cue3, &ruler, &activeRange })
        stack.pushTimeLine (layer);

    const double now = 8000.0;
    waveform.changeMedia (source.get());
    // The layers are fed through their listener methods with no player, so the picture depends
    // only on these values. The fourth cue layer gets no position.
    cue0.cuePositionChanged (nullptr, 0, now + 60.0, true);
    cue1.cuePositionChanged (nullptr, 1, now + 180.0, true);
    cue2.cuePositionChanged (nullptr, 2, now - 150.0, true);
    loop.loopChanged (nullptr, 0, Loop (now - 100.0, 400.0));
    loop.loopStarted (nullptr, 0);
    // The range starts at 7800 ms, and the second value is the 12200 ms then left of the 20000 ms
    // track.
    activeRange.setActiveRange ({ now - 200.0, 20000.0 - (now - 200.0) });

    TimeLinePlayer player;
    player.setTimeLine (&stack);
    player.setSize (720, 225);
    player.setCurrentTime (now);

    const auto folderOut = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getChildFile ("waveform-pictures");
    folderOut.createDirectory();

    for (double msPerPixel : { 1.0, 5.0, 10.0, 100.0 })
    {
        SCOPED_TRACE (msPerPixel);
        player.setTimeScale (msPerPixel);
        // The new scale reaches the view in later frames. Only then does the reader know its final
        // range, so the wait for it comes second, and one more frame follows before the snapshot.
        ASSERT_TRUE (frames.runFramesUntil ([&] { return player.getTimeLineView().getTimeScale() == msPerPixel; }));
        ASSERT_TRUE (settle (waveform));
        ASSERT_TRUE (frames.runFrames (1));

        const auto image = player.createComponentSnapshot (player.getLocalBounds(), true, 1.0f);
        const auto file = folderOut.getChildFile ("deck-waveform-" + juce::String (static_cast<int> (msPerPixel)) + "ms.png");
        // A FileOutputStream appends to a file that exists, so a picture from an earlier run must
        // go first.
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            // On the deck panel's black, as a person sees it.
            juce::Image onBlack (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
            juce::Graphics g (onBlack);
            g.fillAll (juce::Colours::black);
            g.drawImageAt (image, 0, 0);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (onBlack, out));
        }

        const auto window = player.getTimeRange();
        const PixelRange pixels (0, 720);
        auto xOf = [&] (double t) { return window.toPixelPosition (pixels, t); };

        // The waveform around the play head, inside its margins.
        int waveformColumns = 0;
        // Starts 3 pixels right of the play head so that its line isn't in the way. Of the 57
        // columns looked at, more than 40 must show the waveform.
        for (int x = xOf (now) + 3; x < xOf (now) + 60; ++x)
            for (int y = 15; y < 210; ++y)
                if (isWaveform (image.getPixelAt (x, y)))
                {
                    ++waveformColumns;
                    break;
                }
        EXPECT_GT (waveformColumns, 40);

        // The play head at 30 %, the cue point's line, the ruler's ticks at the bottom.
        EXPECT_EQ (player.getPlayHead()->getX(), 216 - 1);
        // At 1 ms per pixel the cue is 60 pixels right of the play head, but at 100 ms per pixel
        // less than one, where the play head covers it. The check is skipped there.
        if (xOf (now + 60.0) > player.getPlayHead()->getRight())
            EXPECT_EQ (image.getPixelAt (xOf (now + 60.0), 5), OrvaLookAndFeel::getCueColour (0));
        const juce::Colour tick (juce::Colours::lightgrey);
        // Ruler ticks left of the active range lie under its half-transparent black, so both
        // shades count as ticks.
        const auto darkenedTick = tick.interpolatedWith (juce::Colours::black, 0.5f);
        int ticks = 0;
        for (int x = 0; x < 720; ++x)
            ticks += near (image.getPixelAt (x, 224), tick) || near (image.getPixelAt (x, 224), darkenedTick);
        EXPECT_GE (ticks, 5);

        // Darkened before the active range; past the track's end nothing is drawn.
        const int activeStart = xOf (now - 200.0);
        if (activeStart > 10)
            EXPECT_TRUE (near (image.getPixelAt (activeStart - 5, 2), juce::Colours::black.withAlpha (0.5f)));
        // Only at this zoom does the window reach beyond the track's end. At 10 ms per pixel the
        // 504 pixels right of the play head end near 13040 ms.
        if (msPerPixel == 100.0)
            for (int y = 15; y < 200; y += 5)
                EXPECT_FALSE (isWaveform (image.getPixelAt (xOf (20500.0), y))) << y;
    }

    // The player lets go of the stack, and the stack of its layers, while all of them still exist.
    player.setTimeLine (nullptr);
    for (TimeLine* layer : std::initializer_list<TimeLine*> { &waveform, &loop, &cue0, &cue1, &cue2, &cue3, &ruler, &activeRange })
        stack.popTimeLine (layer);
}
