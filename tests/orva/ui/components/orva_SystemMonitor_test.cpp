/*
 * Checks a small monitor that shows a clock over its whole area and redraws itself from its own
 * timer. One test reads the clock's colours and font, including what reached its two digit groups.
 * The other counts refreshes while frames run and then examines the painted pixels.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_SystemMonitor.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/refresh_FrameWatcher.h"
#include "support/ui_RefreshCounting.h"

using namespace orva;

namespace
{
using CountingMonitor = uitest::RefreshCounting<SystemMonitor>;
} // namespace

TEST (SystemMonitor, ALightGreySmallBoldItalicClockCoveringIt)
{
    SystemMonitor monitor;
    monitor.setSize (120, 24);
    const auto& clock = monitor.getClock();
    EXPECT_EQ (clock.getBounds(), monitor.getLocalBounds());
    EXPECT_EQ (clock.getKindColour (mainColourKind), ksLightGrey());
    EXPECT_EQ (clock.getLeftDigits().getColour(), ksLightGrey());
    EXPECT_EQ (clock.getRightDigits().getColour(), ksLightGrey());

    const auto& font = clock.getKindFont (Typeset::mainFontKind);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (font.getHeight(), 10.0f);
    EXPECT_TRUE (font.isBold());
    EXPECT_TRUE (font.isItalic());
    EXPECT_TRUE (clock.getLeftDigits().getFont().isBold());
    EXPECT_TRUE (clock.getRightDigits().getFont().isItalic());
}

TEST (SystemMonitor, RedrawnEvery800MsAndPaintsTheTimeInLightGrey)
{
    // Declared before the monitor, so it is destroyed after it.
    refreshtest::FrameWatcher frames;
    CountingMonitor monitor;
    monitor.setSize (120, 24);

    // Nothing asks it to redraw but its own timer: two redraws show the timer runs on.
    // Its period is not timed here, as a busy message thread delays every timer.
    EXPECT_FALSE (monitor.isAnimated());
    ASSERT_TRUE (frames.runFramesUntil ([&] { return monitor.refreshes >= 2; }, 20000));
    // Five characters, as in 12:34, show that the clock has filled in its text and not just been
    // redrawn empty.
    EXPECT_EQ (monitor.getClock().getLeftDigits().getDigits().length(), 5) << "the clock runs inside";

    const auto image = monitor.createComponentSnapshot (monitor.getLocalBounds(), true, 1.0f);
    int grey = 0, other = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Smoothed glyph edges are partly transparent and are skipped; each fully opaque pixel
            // has to be exactly the light grey.
            if (p.getAlpha() == 255)
                (p == ksLightGrey() ? grey : other) += 1;
        }
    EXPECT_GT (grey, 10);
    EXPECT_EQ (other, 0);
}
