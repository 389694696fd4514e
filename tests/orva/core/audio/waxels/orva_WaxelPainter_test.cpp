/*
 * Paints small waxel buffers into images and checks single pixels, covering the min-max, averages,
 * RMS, unread and shading painters. makeBuffer fills chosen waxels and leaves the others without
 * samples, which the painters treat as unread; paintWith sets rate and colour before painting onto
 * black. Expected columns come from the same conversion throughout: a time offset divided by the
 * milliseconds per pixel, at 44100 samples a second. Down-sampled cases put several waxels in a
 * column, up-sampled ones spread a waxel over several columns.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/waxels/orva_ShadingWaxelPainter.h"
#include "orva/ui/utility/orva_GraphicsTools.h"

#include "support/mixer_AllocationCounter.h"

#include <functional>

using namespace orva;

namespace
{
constexpr double rate = 44100.0;
const juce::Colour red (200, 40, 40);

/** A buffer of numWaxels waxels from startSample; waxel i gets spw samples of
    value (i, j) when filled (i), else none. */
WaxelBuffer makeBuffer (int spw, long long startSample, int numWaxels, const std::function<bool (int)>& filled,
                        const std::function<float (int, int)>& value)
{
    WaxelBuffer buffer;
    buffer.clear (spw);
    // The call may round startSample in place, so the pieces added below are positioned from the
    // start the buffer really uses. One piece is reused for all waxels, as each pass overwrites
    // every sample of it.
    buffer.setStartSample (startSample);
    int count = spw * numWaxels;
    buffer.setNumSamples (count);
    juce::AudioSampleBuffer piece (1, spw);
    for (int i = 0; i < numWaxels; ++i)
    {
        if (! filled (i))
            continue;
        for (int j = 0; j < spw; ++j)
            piece.setSample (0, j, value (i, j));
        buffer.addFrom (&piece, 0, spw, startSample + static_cast<long long> (i) * spw);
    }
    return buffer;
}

// The opaque black background lets isBlack tell untouched pixels from painted ones. The rate has
// to be set before paint, since a painter without one draws nothing.
juce::Image paintWith (WaxelPainter& painter, const WaxelBuffer& buffer, double startMs, double lengthMs,
                       double msPerPixel, int width = 200, int height = 100)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    painter.setSampleRate (rate);
    painter.setColour (red);
    painter.paint (g, image.getBounds(), buffer, startMs, lengthMs, msPerPixel);
    return image;
}

bool isBlack (juce::Colour c) { return c == juce::Colour (juce::Colours::black); }

// One sample lasts about 0.0227 ms, so msOf (1) / 4 as milliseconds per pixel makes a one-sample
// waxel four pixels wide.
double msOf (long long samples) { return samples * 1000.0 / rate; }
} // namespace

TEST (WaxelPainter, SilenceDrawsAOnePixelCentreLineInMinMaxAndNothingInAveragesOrRms)
{
    const auto buffer = makeBuffer (100, 0, 1000, [] (int) { return true; }, [] (int, int) { return 0.0f; });
    MinMaxWaxelPainter minMax;
    const auto peaks = paintWith (minMax, buffer, 0.0, 1000.0, 5.0);
    for (int x = 0; x < 190; ++x)
        for (int y = 0; y < 100; ++y)
            ASSERT_EQ (isBlack (peaks.getPixelAt (x, y)), y != 50) << x << ", " << y;

    AveragesWaxelPainter averages;
    RmsWaxelPainter rms;
    for (WaxelPainter* painter : { static_cast<WaxelPainter*> (&averages), static_cast<WaxelPainter*> (&rms) })
    {
        const auto image = paintWith (*painter, buffer, 0.0, 1000.0, 5.0);
        for (int x = 0; x < 200; x += 7)
            for (int y = 0; y < 100; ++y)
                ASSERT_TRUE (isBlack (image.getPixelAt (x, y))) << x << ", " << y;
    }
}

TEST (WaxelPainter, WithoutARateOrWaxelsOrOverlapNothingIsDrawn)
{
    const auto buffer = makeBuffer (100, 0, 100, [] (int) { return true; }, [] (int, int) { return 0.5f; });
    MinMaxWaxelPainter painter;
    // This image stays transparent instead of black, so an alpha of zero proves that no paint call
    // touched the pixel, whatever colour it would have used.
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    {
        juce::Graphics g (image);
        painter.paint (g, image.getBounds(), buffer, 0.0, 100.0, 5.0); // no sample rate
        painter.setSampleRate (rate);
        painter.paint (g, image.getBounds(), WaxelBuffer(), 0.0, 100.0, 5.0);
        // The buffer covers 10000 samples, about 227 ms, so a view starting at 100000 ms lies
        // wholly behind it.
        painter.paint (g, image.getBounds(), buffer, 100000.0, 100.0, 5.0); // stale
    }
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ (image.getPixelAt (x, 25).getAlpha(), 0);
}

TEST (WaxelPainter, UnreadWaxelsAreMarkedAtTheirOwnPositionsInBothModes)
{
    InvalidWaxelPainter painter;

    // Down-sampled: 100 per waxel at 10 ms/px, about 4.4 waxels a column; waxels 44 .. 87 unread.
    const auto coarse = makeBuffer (100, 0, 1000, [] (int i) { return i < 44 || i >= 88; }, [] (int, int) { return 0.1f; });
    const auto down = paintWith (painter, coarse, 0.0, 2000.0, 10.0);
    for (int x = 0; x < 30; ++x)
    {
        const bool marked = ! isBlack (down.getPixelAt (x, 0));
        // A column covers 441 samples. Unread samples 4400 to 8799 span pixels 9.98 to 19.95:
        // column 9 touches just the first few of them and stays unmarked, while column 19 is
        // marked although its last samples are read.
        EXPECT_EQ (marked, x >= 10 && x < 20) << x;
        EXPECT_EQ (down.getPixelAt (x, 0), down.getPixelAt (x, 99)) << "over the full height";
    }

    // Up-sampled: one sample per waxel at 4 pixels per waxel; waxels 2 and 3 unread.
    const double msPerPixel = msOf (1) / 4.0;
    const auto fine = makeBuffer (1, 0, 100, [] (int i) { return i != 2 && i != 3; }, [] (int, int) { return 0.1f; });
    const auto up = paintWith (painter, fine, 0.0, 200 * msPerPixel, msPerPixel);
    // At four pixels per waxel, waxel 2 starts at pixel 8 and waxel 3 ends before pixel 16.
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ (! isBlack (up.getPixelAt (x, 50)), x >= 8 && x < 16) << x;
}

TEST (WaxelPainter, BuffersOffsetFromTheViewAreDrawnFromTheirOwnEdge)
{
    InvalidWaxelPainter painter;

    // 30 pixels right of the view's edge: drawn from x = 30.
    const auto right = makeBuffer (100, 44100, 100, [] (int) { return false; }, [] (int, int) { return 0.0f; });
    const auto shifted = paintWith (painter, right, 1000.0 - 300.0, 2000.0, 10.0);
    EXPECT_TRUE (isBlack (shifted.getPixelAt (29, 50)));
    EXPECT_FALSE (isBlack (shifted.getPixelAt (30, 50)));

    // 30 pixels left, up-sampled at 4 pixels per waxel: from waxel 7, whose left edge is 2
    // pixels left of the view's edge. Waxels 0 .. 7 and 9 unread, 8 read.
    const double msPerPixel = msOf (1) / 4.0;
    const auto left = makeBuffer (1, 1000, 100, [] (int i) { return i == 8 || i > 9; }, [] (int, int) { return 0.0f; });
    const auto early = paintWith (painter, left, msOf (1000) + 30 * msPerPixel, 100 * msPerPixel, msPerPixel);
    // Thirty pixels are 7.5 waxels, so the view opens in the middle of waxel 7, whose remaining
    // half fills pixels 0 and 1. Waxel 8 takes 2 to 5 and is read, waxel 9 takes 6 to 9 and is
    // unread. Starting waxel 7 at pixel 0 would shift all of these by two.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ (! isBlack (early.getPixelAt (x, 50)), x < 2 || (x >= 6 && x < 10)) << x;
}

TEST (ShadingWaxelPainter, AveragesAndRmsFadeInFrom5To10MsPerPixel)
{
    // Per waxel: peaks of +-0.8, the rest +-0.2: peaks at 40 px, RMS about 11 px and
    // averages about 5 px from the centre of a 100-pixel rectangle.
    const auto buffer = makeBuffer (100, 0, 2000, [] (int) { return true; },
                                    [] (int, int j) { return j == 0 ? 0.8f : j == 1 ? -0.8f : (j % 2 == 0 ? 0.2f : -0.2f); });
    const auto base = red.withAlpha (1.0f);
    const auto peaks = getColourTone (base, 0.4f, 0.4f, 0.0f);
    const auto averages = getColourTone (base, 0.4f, 0.4f, 1.0f);

    struct Case
    {
        double msPerPixel;
        float alpha;
    };
    // The alpha rises linearly and is clamped at both ends: 7.5 gives (7.5 - 5) / (10 - 5) = 0.5,
    // 4.9 stays at 0 and 20 at 1.
    for (const auto& c : { Case { 4.9, 0.0f }, Case { 7.5, 0.5f }, Case { 10.0, 1.0f }, Case { 20.0, 1.0f } })
    {
        SCOPED_TRACE (c.msPerPixel);
        EXPECT_FLOAT_EQ (ShadingWaxelPainter::detailAlphaFor (c.msPerPixel), c.alpha);
        ShadingWaxelPainter painter;
        const auto image = paintWith (painter, buffer, 0.0, 200 * c.msPerPixel, c.msPerPixel);
        const int x = 50;
        EXPECT_EQ (image.getPixelAt (x, 50 - 30), peaks) << "outside RMS and averages: the darkened peaks";
        EXPECT_TRUE (isBlack (image.getPixelAt (x, 50 - 45))) << "beyond the peaks";

        // Eight pixels from the centre lies between the averages at 5.3 and the RMS at 11.4, so
        // one blend over the peaks is expected here. The tolerance of 2 absorbs rounding in
        // eight-bit blending.
        const auto inRms = image.getPixelAt (x, 50 - 8);
        const auto expectedRms = peaks.interpolatedWith (base, c.alpha);
        EXPECT_NEAR (inRms.getRed(), expectedRms.getRed(), 2);
        EXPECT_NEAR (inRms.getGreen(), expectedRms.getGreen(), 2);

        const auto inAverages = image.getPixelAt (x, 50 - 2);
        // Two layers overlap near the centre: the RMS colour is blended over the peaks first, then
        // the averages over that result, both with the same alpha. At alpha 0 this leaves the
        // plain peak colour.
        const auto expectedAverages = peaks.interpolatedWith (base, c.alpha).interpolatedWith (averages, c.alpha);
        EXPECT_NEAR (inAverages.getRed(), expectedAverages.getRed(), 2);
        EXPECT_NEAR (inAverages.getBlue(), expectedAverages.getBlue(), 2);
    }
}

TEST (ShadingWaxelPainter, UnreadWaxelsGetATenthOfTheColour)
{
    const auto buffer = makeBuffer (100, 0, 1000, [] (int i) { return i < 100; }, [] (int, int) { return 0.0f; });
    ShadingWaxelPainter painter;
    const auto image = paintWith (painter, buffer, 0.0, 2000.0, 10.0);
    const auto expected = juce::Colours::black.interpolatedWith (red, 0.1f);
    // The 100 read waxels end near pixel 22.7, so column 150 is unread and column 10 is read
    // silence. Row 10 keeps clear of the centre line that silence draws at row 50.
    const auto marked = image.getPixelAt (150, 10);
    EXPECT_NEAR (marked.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (marked.getGreen(), expected.getGreen(), 2);
    EXPECT_TRUE (isBlack (image.getPixelAt (10, 10)));
}

TEST (WaxelPainter, DownSampledPaintingAllocatesNothing)
{
    if (! mixertest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "no allocation hooks in this build";

    // Every third waxel is unread, so the measured paint goes through the unread marking as well
    // as the waveform shading.
    const auto buffer = makeBuffer (100, 0, 4000, [] (int i) { return i % 3 != 0; },
                                    [] (int i, int j) { return 0.5f * std::sin (0.01f * (i * 100 + j)); });
    ShadingWaxelPainter painter;
    painter.setSampleRate (rate);
    juce::Image image (juce::Image::ARGB, 720, 225, true);
    juce::Graphics g (image);
    painter.paint (g, image.getBounds(), buffer, 0.0, 7200.0, 10.0); // warms the renderer up

    // Counting starts after the image, the graphics context and the first paint, whose set-up
    // allocations are allowed. The measured paint starts 100 ms later, ten pixels on, so it is no
    // exact repeat of the first.
    mixertest::AllocationCounter::Scope scope;
    painter.paint (g, image.getBounds(), buffer, 100.0, 7200.0, 10.0);
    EXPECT_EQ (scope.count(), 0);
}
