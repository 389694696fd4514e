// The peak layer painted offscreen from hand-made envelopes: bar heights, colours,
// the highlight, the marker, the redraw step, grains not delivered yet, and a hidden
// rise that is not resampled.

#include <gtest/gtest.h>

#include "orva/core/audio/orva_BeatMatching.h"
#include "orva/ui/player/orva_PeakTimeLine.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include "support/timeline_LayerPainting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace orva;

namespace
{
// At 10 ms per pixel the 100 columns span 1000 ms, so column x stands for the time x * 10 ms after
// the paint's start, and an envelope of 100 grains fills the view exactly.
constexpr int width = 100, height = 40;
constexpr double grainMs = 10.0; // one grain per column at 10 ms per pixel

/** Two channels of L grains: level and rise from the functions. */
struct Envelope
{
    // The values are narrowed to unsigned char, so both functions have to stay within 0 to 255.
    // Channel 0 is the level and channel 1 the rise, which is silent unless a test gives one.
    Envelope (int grains, std::function<int (int)> level, std::function<int (int)> rise = [] (int) { return 0; })
        : buffer (2, grains)
    {
        for (int i = 0; i < grains; ++i)
        {
            buffer.getWritePointer (0)[i] = static_cast<unsigned char> (level (i));
            buffer.getWritePointer (1)[i] = static_cast<unsigned char> (rise (i));
        }
    }
    SampleBuffer<unsigned char> buffer;
};

// Hands the envelope to the layer as a fresh one. A negative delivered count means all grains are
// there. The layer reads the envelope's own buffer, so the envelope has to live as long as the
// layer is painted.
void prepare (PeakTimeLine& layer, const Envelope& envelope, int delivered = -1)
{
    const auto grains = static_cast<int> (envelope.buffer.getNumSamples());
    layer.changeScale (grainMs);
    layer.setMediaLength (grains * grainMs);
    // A grain length of 0 and a null buffer first, so that no redraw step or old maximum carries
    // over into the new buffer. The real grain length follows once the buffer is in.
    layer.setGrainLength (0.0);
    layer.setPeakBuffer (nullptr, 0);
    layer.setPeakBuffer (&envelope.buffer, delivered < 0 ? grains : delivered);
    layer.setGrainLength (grainMs);
}

// start is the time in ms at column 0. It may be negative, and the view is always 1000 ms long.
juce::Image paint (PeakTimeLine& layer, double start = 0.0)
{
    return timelinetest::paintLayer (layer, width, height, start, width * grainMs, juce::Colours::black);
}

/** The pixel that the colour gives over black, as JUCE blends it. */
juce::Colour overBlack (std::initializer_list<juce::Colour> colours)
{
    // Blended by the same renderer as the layer, so expected pixels carry the same rounding and
    // can be compared exactly. The colours go on in order: active() given twice is a translucent
    // fill lying over a bar of the same colour.
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    for (auto colour : colours)
    {
        g.setColour (colour);
        g.fillRect (0, 0, 1, 1);
    }
    return image.getPixelAt (0, 0);
}

// The braces select the list overload. A plain argument would call this function again without
// end.
juce::Colour overBlack (juce::Colour colour) { return overBlack ({ colour }); }

/** Much of the white outline in the pixel (it straddles two rows). */
bool whitish (juce::Colour pixel) { return pixel.getBlue() > 120 && pixel.getGreen() > 150; }

/** Rows lit (not black) in a column, top to bottom: first and count. */
std::pair<int, int> litRows (const juce::Image& image, int x)
{
    // first stays -1 for a black column. With height 40, { 20, 20 } is the lower half. Only the
    // lit rows are counted, so a gap between them would not show in the result.
    int first = -1, count = 0;
    for (int y = 0; y < height; ++y)
        if (image.getPixelAt (x, y) != juce::Colour (juce::Colours::black))
        {
            if (first < 0)
                first = y;
            ++count;
        }
    return { first, count };
}

bool columnBlack (const juce::Image& image, int x) { return litRows (image, x).second == 0; }

juce::Colour active() { return ksOrange().withAlpha (0.7f); }
// withAlpha replaces the 0.7 of active() rather than multiplying it, so the background ends at an
// alpha of 0.4.
juce::Colour activeBackground() { return active().brighter (0.4f).withAlpha (0.4f); }
} // namespace

// The largest level, 200, takes all 40 rows, and 100 takes 100 / 200 * 40 = 20 rows, from row 20
// down. The defaults are relied on here: bars on the bottom edge, the level shown and the rise
// hidden.
TEST (PeakTimeLine, EdgeAlignedLevelBarsScaleToTheMaximumAndNeverVanish)
{
    PeakTimeLine layer;
    Envelope envelope (width, [] (int i) { return i == 10 ? 200 : i == 20 ? 100 : 0; });
    prepare (layer, envelope);
    const auto image = paint (layer);

    EXPECT_EQ (litRows (image, 10), std::make_pair (0, height));
    EXPECT_EQ (litRows (image, 20), std::make_pair (height / 2, height / 2));
    EXPECT_EQ (litRows (image, 30), std::make_pair (height - 1, 1)) << "a level of 0 still draws a pixel";
    EXPECT_EQ (image.getPixelAt (10, 5), overBlack (active()));
    EXPECT_EQ (layer.getLevelMaximum(), 200.0f);

    layer.setAlignment (true, true);
    EXPECT_EQ (litRows (paint (layer), 20), std::make_pair (0, height / 2)) << "upside down hangs from the top";
}

// Level 100 of 200 reaches 10 rows each way from the middle, which is rows 10 to 29. Unlike an
// edge-aligned bar, a centred bar of level 0 leaves its column black.
TEST (PeakTimeLine, CentredBarsReachHalfTheValueEachWay)
{
    PeakTimeLine layer;
    layer.setAlignment (false, true);
    Envelope envelope (width, [] (int i) { return i == 10 ? 200 : i == 20 ? 100 : 0; });
    prepare (layer, envelope);
    const auto image = paint (layer);

    EXPECT_EQ (litRows (image, 10), std::make_pair (0, height));
    EXPECT_EQ (litRows (image, 20), std::make_pair (10, 20)) << "v x H / 2 each way of the middle; upside down ignored";
    EXPECT_TRUE (columnBlack (image, 30));
}

// Each curve is scaled to its own maximum: a rise of 50 is the largest rise and so fills the
// height, while a level of 200 gets only the lower 20 rows. Row 5 of column 20 lies above the
// level bar, so it shows the rise colour alone.
TEST (PeakTimeLine, WithTheRiseShownLevelsTakeHalfTheHeightInTheBackgroundColour)
{
    PeakTimeLine layer;
    layer.setCurvesShown (true, true);
    Envelope envelope (width, [] (int i) { return i == 10 || i == 20 ? 200 : 0; }, [] (int i) { return i == 20 ? 50 : 0; });
    prepare (layer, envelope);
    const auto image = paint (layer);

    EXPECT_EQ (litRows (image, 10), std::make_pair (height / 2, height / 2));
    EXPECT_EQ (image.getPixelAt (10, height - 1), overBlack (activeBackground()));
    EXPECT_EQ (litRows (image, 20), std::make_pair (0, height)) << "the rise bar at full height over the level";
    EXPECT_EQ (image.getPixelAt (20, 5), overBlack (active()));
    EXPECT_EQ (litRows (image, 30), std::make_pair (height - 1, 1));
}

// The one-pixel line for a zero value depends on a maximum above zero. With both maxima at 0 there
// is nothing to scale by, and even that line is left out.
TEST (PeakTimeLine, AnAllZeroEnvelopeKeepsTheMaximaAtZeroAndDrawsNothing)
{
    PeakTimeLine layer;
    layer.setCurvesShown (true, true);
    Envelope envelope (width, [] (int) { return 0; });
    prepare (layer, envelope);
    const auto image = paint (layer);
    for (int x = 0; x < width; ++x)
        ASSERT_TRUE (columnBlack (image, x)) << x;
    EXPECT_EQ (layer.getLevelMaximum(), 0.0f);
    EXPECT_EQ (layer.getRiseMaximum(), 0.0f);
}

TEST (PeakTimeLine, NothingIsDrawnBeforeTimeZeroOrPastTheEnd)
{
    PeakTimeLine layer;
    Envelope envelope (width, [] (int) { return 100; });
    prepare (layer, envelope);

    // Starting at -300 ms, time zero falls on column 300 / 10 = 30.
    auto image = paint (layer, -300.0);
    EXPECT_TRUE (columnBlack (image, 29));
    EXPECT_FALSE (columnBlack (image, 30));

    // The media ends at 1000 ms, 400 ms into this view, so column 39 is the last with a bar.
    image = paint (layer, 600.0);
    EXPECT_FALSE (columnBlack (image, 39));
    EXPECT_TRUE (columnBlack (image, 40));
}

// All levels are equal, so every bar has full height and the colour of a pixel depends only on the
// window and the marker. The 200 ms window lies around the middle of the view, 400 to 600 ms.
TEST (PeakTimeLine, OutsideTheHighlightedWindowBarsArePassiveAndTheMarkerStandsInIt)
{
    PeakTimeLine layer;
    Envelope envelope (width, [] (int) { return 100; });
    prepare (layer, envelope);
    layer.setAnalysisWindow (200.0, true); // columns 40 to 60
    layer.setMarkerShown (true);
    layer.setMarkerTime (500.0);

    auto image = paint (layer);
    EXPECT_EQ (image.getPixelAt (50, height - 1), overBlack (active())) << "no highlight: every column inside";
    EXPECT_EQ (image.getPixelAt (10, height - 1), overBlack (active()));
    EXPECT_EQ (image.getPixelAt (50, 5), overBlack (active())) << "no marker without the highlight";

    // The highlight switches on two things at once: the darker bars outside the window and the
    // marker, which was set before but stayed undrawn.
    layer.setWindowHighlighted (true);
    image = paint (layer);
    const auto passive = overBlack (active().darker (4.0f));
    EXPECT_EQ (image.getPixelAt (39, height - 1), passive);
    EXPECT_EQ (image.getPixelAt (40, height - 1), overBlack (active()));
    EXPECT_EQ (image.getPixelAt (61, height - 1), passive);

    // Marker: apex (50, 17), base (42, 1) to (58, 1), white outline.
    EXPECT_TRUE (whitish (image.getPixelAt (50, 1))) << image.getPixelAt (50, 1).toString();
    EXPECT_TRUE (whitish (image.getPixelAt (44, 1)));
    EXPECT_FALSE (whitish (image.getPixelAt (40, 1))) << "the base ends at x - 8";
    EXPECT_EQ (image.getPixelAt (50, 8), overBlack ({ active(), active() })) << "filled over the bar";
    EXPECT_EQ (image.getPixelAt (50, 22), overBlack (active())) << "below the apex";

    layer.setAlignment (true, true);
    image = paint (layer);
    EXPECT_TRUE (whitish (image.getPixelAt (50, height - 1))) << "upside down: base at H - 1";
    EXPECT_EQ (image.getPixelAt (50, height - 8), overBlack ({ active(), active() }));
    EXPECT_FALSE (whitish (image.getPixelAt (50, 1)));

    // Time 0 would put the marker on column 0, where it is left out entirely. The base would reach
    // column 8, so the first ten columns cover the half that could be seen.
    layer.setMarkerTime (0.0);
    image = paint (layer);
    for (int x = 0; x < 10; ++x)
        ASSERT_FALSE (whitish (image.getPixelAt (x, height - 1))) << "never at column 0";
}

TEST (PeakTimeLine, BackgroundOnlyWashesTheRectangleWithoutABuffer)
{
    PeakTimeLine layer;
    layer.setBackgroundOnly (true);
    EXPECT_TRUE (columnBlack (paint (layer), 50)) << "nothing without a media length";
    // 1000 ms is exactly the view, so the wash has to reach both opposite corners.
    layer.setMediaLength (1000.0);
    const auto image = paint (layer);
    EXPECT_EQ (image.getPixelAt (0, 0), overBlack (activeBackground()));
    EXPECT_EQ (image.getPixelAt (width - 1, height - 1), overBlack (activeBackground()));
}

TEST (PeakTimeLine, GrainsNotDeliveredReadAsZeroAndNoColumnKeepsTheLastPaint)
{
    PeakTimeLine layer;
    Envelope envelope (2 * width, [] (int) { return 100; });
    prepare (layer, envelope);
    // Shows grains 100 to 199 and leaves the layer's values at 100, so a later paint that failed
    // to clear them would be noticed.
    auto image = paint (layer, 1000.0);
    EXPECT_EQ (litRows (image, 50), std::make_pair (0, height));

    // With a grain length of 0 the same buffer is taken whatever its count, here down from 200 to
    // 50. Grain 50 still lands on column 50 afterwards, so the bars' places do not depend on this
    // setting.
    layer.setGrainLength (0.0);
    layer.setPeakBuffer (&envelope.buffer, 50); // the analysis has delivered grains 0 .. 49
    image = paint (layer, 0.0);
    EXPECT_EQ (litRows (image, 49), std::make_pair (0, height));
    EXPECT_EQ (litRows (image, 50), std::make_pair (height - 1, 1));

    // The view holds half of the 2000 ms track, so the maximum of 100 from before is kept. That is
    // why the zeros draw their one-pixel line instead of nothing.
    image = paint (layer, 1000.0); // every grain of the window still to come
    for (int x = 0; x < width; ++x)
        ASSERT_EQ (litRows (image, x), std::make_pair (height - 1, 1)) << x;
    for (float v : layer.getLevelValues())
        ASSERT_EQ (v, 0.0f);
}

TEST (PeakTimeLine, TheWholeTrackInViewResetsTheMaximumEachPaint)
{
    PeakTimeLine layer;
    Envelope envelope (width, [] (int i) { return i < 50 ? 200 : 0; });
    prepare (layer, envelope);
    // The maximum is known before the first paint, as soon as the buffer has been handed over.
    EXPECT_EQ (layer.getLevelMaximum(), 200.0f);
    envelope.buffer.getWritePointer (0)[10] = 100; // rewritten lower: a new analysis of the same buffer
    for (int i = 0; i < 50; ++i)
        envelope.buffer.getWritePointer (0)[i] = i == 10 ? 100 : 50;
    // No setter is called after the bytes change, so the paint itself has to start the maximum
    // afresh. Otherwise it would stay at 200 and the new peak of 100 would fill only half the
    // height.
    paint (layer);
    EXPECT_EQ (layer.getLevelMaximum(), 100.0f);
}

// updateDisplayTabs answers -1 when it has no buffer or no columns, and 0 once the values are
// filled, one per column.
TEST (PeakTimeLine, WithoutBufferOrColumnsTheTabsAreNotFilled)
{
    PeakTimeLine layer;
    IntRange columns (0, 10);
    EXPECT_EQ (layer.updateDisplayTabs (columns, 10), -1);
    Envelope envelope (10, [] (int) { return 1; });
    layer.setPeakBuffer (&envelope.buffer, 10);
    EXPECT_EQ (layer.updateDisplayTabs (columns, 0), -1);
    EXPECT_EQ (layer.updateDisplayTabs (columns, 10), 0);
    EXPECT_EQ (layer.getLevelValues().size(), 10u);
}

// scale is in ms per pixel, step in pixels, and grains is the number added to the 10 already
// taken.
struct RedrawCase
{
    double grainMs, scale;
    int step, grains;
    bool redraws;
    bool complete = false; // the analysis' last grains
};

class PeakRedrawStep : public ::testing::TestWithParam<RedrawCase>
{
};

// A redraw needs step * scale / grainMs new grains. Two pixels at 10 ms with 5 ms grains need 4,
// so 3 wait and 4 redraw. At 12 ms the result is 4.8, so 4 still wait and 5 redraw.
TEST_P (PeakRedrawStep, ARedrawWaitsForThePixelsWorthOfNewGrains)
{
    const auto c = GetParam();
    Envelope envelope (100, [] (int) { return 7; });
    PeakTimeLine layer;
    layer.changeScale (c.scale);
    layer.setRedrawStep (c.step);
    layer.setGrainLength (c.grainMs);
    // Taken before the listener is added, so this first buffer does not count as a notification.
    layer.setPeakBuffer (&envelope.buffer, 10);
    timelinetest::ChangeCounter counter;
    layer.addListener (&counter);

    layer.setPeakBuffer (&envelope.buffer, 10 + c.grains, nullptr, c.complete);
    EXPECT_EQ (counter.calls, c.redraws ? 1 : 0);
    // A delivery that waits leaves the last count at 10, so the next one is measured from the last
    // redraw and small deliveries add up.
    EXPECT_EQ (layer.getLastPeakCount(), c.redraws ? 10 + c.grains : 10);
}

// The last three rows are the exceptions. A grain length of 0 redraws even without new grains. The
// completed analysis redraws for a single grain, below the step, but not when nothing was added.
INSTANTIATE_TEST_SUITE_P (Table, PeakRedrawStep,
                          ::testing::Values (RedrawCase { 5.0, 10.0, 2, 3, false }, RedrawCase { 5.0, 10.0, 2, 4, true },
                                             RedrawCase { 5.0, 10.0, 1, 2, true }, RedrawCase { 5.0, 10.0, 1, 1, false },
                                             RedrawCase { 5.0, 12.0, 2, 4, false }, RedrawCase { 5.0, 12.0, 2, 5, true },
                                             RedrawCase { 0.0, 10.0, 2, 0, true }, RedrawCase { 5.0, 10.0, 2, 1, true, true },
                                             RedrawCase { 5.0, 12.0, 1, 0, false, true }));

// Two pixels of 10 ms at 5 ms per grain ask for 4 new grains, so one more grain would wait if the
// buffer were the same. The change of pointer alone lets it through.
TEST (PeakTimeLine, ANewBufferIsTakenAtOnceAndNoneResetsTheMaxima)
{
    Envelope a (100, [] (int) { return 30; }), b (100, [] (int) { return 90; });
    PeakTimeLine layer;
    layer.changeScale (10.0);
    layer.setRedrawStep (2);
    layer.setGrainLength (5.0);
    layer.setPeakBuffer (&a.buffer, 100);
    EXPECT_EQ (layer.getLevelMaximum(), 30.0f);
    layer.setPeakBuffer (&b.buffer, 101); // one grain more, but another buffer
    EXPECT_EQ (layer.getPeakBuffer(), &b.buffer);
    layer.setPeakBuffer (nullptr, 0);
    EXPECT_EQ (layer.getLevelMaximum(), 0.0f);
    EXPECT_EQ (layer.getPeakBuffer(), nullptr);
}

TEST (PeakTimeLine, SettingsNotifyAsTheyShould)
{
    PeakTimeLine layer;
    timelinetest::ChangeCounter counter;
    layer.addListener (&counter);
    layer.setAlignment (true, false); // unchanged
    layer.setCurvesShown (true, false);
    layer.setUpsideDown (false);
    layer.setPeakColour (ksOrange());
    EXPECT_EQ (counter.calls, 0);
    // Four real changes and then three setters that notify without comparing make the 7 calls. The
    // step, the media length and the grain length afterwards leave the count there.
    layer.setAlignment (false, false);
    layer.setCurvesShown (true, true);
    layer.setUpsideDown (true);
    layer.setPeakColour (ksRed());
    layer.setMarkerShown (false); // these notify every time
    layer.setWindowHighlighted (false);
    layer.setBackgroundOnly (false);
    EXPECT_EQ (counter.calls, 7);
    layer.setRedrawStep (3);
    layer.setMediaLength (10.0);
    layer.setGrainLength (5.0);
    EXPECT_EQ (counter.calls, 7);
}

TEST (PeakTimeLine, AHiddenRiseIsNotResampledAndTheLevelPictureIsTheResampledLevelsAlone)
{
    // The overview's case: a whole track of many grains per column, bars centred, level
    // only, over an envelope whose rise channel is busy.
    constexpr int grainsPerColumn = 50, grains = width * grainsPerColumn;
    // Levels run from 40 to 189, inside the byte range. The rise is mostly 3 with a peak of 220
    // every 97 grains, so resampling it by mistake would leave values other than zero.
    Envelope envelope (
        grains, [] (int i) { return 40 + (i * 7) % 150; }, [] (int i) { return i % 97 == 0 ? 220 : 3; });
    const double length = grains * grainMs;
    // Both layers go through the same calls, so they differ only in showRise. 5000 grains of 10 ms
    // make 50000 ms, or 500 ms per column. The null buffer makes the envelope count as new each
    // time.
    const auto overview = [&] (PeakTimeLine& layer, bool showRise)
    {
        layer.setAlignment (false, false);
        layer.setCurvesShown (true, showRise);
        layer.changeScale (length / width);
        layer.setMediaLength (length);
        layer.setPeakBuffer (nullptr, 0);
        layer.setPeakBuffer (&envelope.buffer, grains);
    };
    PeakTimeLine layer;
    overview (layer, false);
    const auto image = timelinetest::paintLayer (layer, width, height, 0.0, length, juce::Colours::black);

    for (float v : layer.getRiseValues())
        ASSERT_EQ (v, 0.0f) << "the hidden rise is left alone";

    // What the level must be: channel 0 through the resampler, as the layer asks for it.
    const auto ratio = static_cast<float> (static_cast<double> (grains) / width);
    std::vector<float> expected (width, 0.0f);
    BeatMatching::resample8uTo32f (envelope.buffer.getReadPointer (0), grains, expected.data(), width, ratio, true, false, -1.0f);
    // The values are compared exactly below, so remainders next to zero have to be flattened here
    // as well.
    for (auto& v : expected)
        if (std::abs (v) <= 1e-8f)
            v = 0.0f;
    ASSERT_EQ (layer.getLevelValues(), expected);
    const float maximum = *std::max_element (expected.begin(), expected.end());
    EXPECT_EQ (layer.getLevelMaximum(), maximum);

    // The picture: those values as centred bars, every column in the active colour.
    juce::Image drawn (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (drawn);
        g.fillAll (juce::Colours::black);
        g.setColour (active());
        const auto h = static_cast<float> (height);
        for (int x = 0; x < width; ++x)
        {
            // A value at the maximum reaches 20 rows each way and half of it 10. Negative results
            // of the resampler are held at 0, since they would turn the bar's ends around.
            const float half = std::max (0.0f, expected[static_cast<size_t> (x)]) / maximum * h / 2.0f;
            g.drawVerticalLine (x, h / 2.0f - half, h / 2.0f + half);
        }
    }
    // Counted over all 4000 pixels and checked once, so a wrong picture gives one failure with its
    // extent.
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += image.getPixelAt (x, y) != drawn.getPixelAt (x, y);
    EXPECT_EQ (differing, 0);

    // Shown later, the rise is resampled at the next paint: the picture of a layer that
    // showed both curves from the start.
    PeakTimeLine both;
    overview (both, true);
    const auto bothImage = timelinetest::paintLayer (both, width, height, 0.0, length, juce::Colours::black);
    // The buffer is not handed over again: switching the curve on has to be enough for the next
    // paint to fill the rise.
    layer.setCurvesShown (true, true);
    const auto shownLater = timelinetest::paintLayer (layer, width, height, 0.0, length, juce::Colours::black);
    EXPECT_EQ (layer.getRiseValues(), both.getRiseValues());
    // Guards the comparison above, which two layers with an all-zero rise would also pass.
    EXPECT_GT (layer.getRiseMaximum(), 0.0f);
    differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += shownLater.getPixelAt (x, y) != bothImage.getPixelAt (x, y);
    EXPECT_EQ (differing, 0);
}

// Before the rescale the left half has 40 / 200 * 40 = 8 rows and the right half all 40.
// Afterwards the left has 250, the new maximum, and the right 10, under 2 rows. The order of the
// halves therefore tells which bytes a paint read.
TEST (PeakTimeLine, APaintWaitsForARescaleInPlaceAndDrawsItsResult)
{
    // The analysis rescales the bytes in place at its end, under the source's lock.
    Envelope envelope (width, [] (int i) { return i < width / 2 ? 40 : 200; });
    juce::CriticalSection rewriteLock;
    PeakTimeLine layer;
    prepare (layer, envelope);
    // The same buffer and count again, this time with the lock that the paint has to take before
    // it reads the bytes.
    layer.setPeakBuffer (&envelope.buffer, width, &rewriteLock);

    std::atomic<bool> held { false };
    std::thread rescale ([&]
    {
        const juce::ScopedLock sl (rewriteLock);
        // Set only once the lock is owned. The main thread waits for it, as a paint that started
        // earlier could take the lock first and draw the old levels.
        held = true;
        // Holds the lock with the old bytes still in place, long enough for the paint to begin. A
        // paint that did not wait would draw the low left half.
        juce::Thread::sleep (300);
        for (int i = 0; i < width; ++i)
            envelope.buffer.getWritePointer (0)[i] = static_cast<unsigned char> (i < width / 2 ? 250 : 10);
    });
    while (! held)
        std::this_thread::yield();
    const auto during = paint (layer);
    // Joined before the second paint, which then shows the finished rescale for comparison, and
    // before the thread object goes out of scope, since destroying a joinable std::thread ends the
    // program.
    rescale.join();

    EXPECT_EQ (litRows (during, 10).second, litRows (paint (layer), 10).second) << "the rescaled left half";
    EXPECT_GT (litRows (during, 10).second, litRows (during, 80).second);
}
