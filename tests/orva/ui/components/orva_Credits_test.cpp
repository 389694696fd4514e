#include <gtest/gtest.h>

#include "orva/ui/components/orva_Credits.h"

using namespace orva;

namespace
{
// Fifteen lines of 20 pixels: a wide first line, thin ones after it.
juce::String creditsText()
{
    juce::StringArray lines { "WWWWWWWWWWWW" };
    for (int i = 1; i < 15; ++i)
        lines.add ("i");
    return lines.joinIntoString ("\n");
}

struct CreditsFixture : ::testing::Test
{
    void SetUp() override
    {
        credits.setKindColour (mainColourKind, juce::Colours::white);
        credits.setSize (300, 200);
        credits.setText (creditsText(), juce::Font ("DejaVu Sans", 20.0f, juce::Font::plain));
        ASSERT_EQ (credits.getTextHeight(), 300.0f);
        t0 = credits.getCurrentFrameTime();
    }

    int offsetAt (double t)
    {
        credits.refreshNow (t0 + t);
        return credits.getScrollOffset();
    }

    int litRows (int y, int rows)
    {
        const auto image = credits.createComponentSnapshot (credits.getLocalBounds(), true, 1.0f);
        int lit = 0;
        for (int yy = y; yy < y + rows; ++yy)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, yy).getAlpha() > 128 ? 1 : 0;
        return lit;
    }

    Credits credits;
    double t0 = 0.0;
};
} // namespace

TEST_F (CreditsFixture, ATallTextScrollsAtItsSpeed)
{
    EXPECT_TRUE (credits.shouldScroll());
    EXPECT_TRUE (credits.isAnimated());
    EXPECT_DOUBLE_EQ (credits.getScrollClock().frequency, 20.0 / 300.0);

    for (int step : { 0, 1, 2, 7, 100, 299 })
        EXPECT_EQ (offsetAt (step * 50.0), step) << "one pixel about every 50 ms";
    EXPECT_EQ (offsetAt (15000.0), 0) << "back to the top after 15 s";
}

TEST_F (CreditsFixture, TheSecondCopyFollowsTheFirst)
{
    const int wideLine = litRows (0, 20);
    ASSERT_GT (wideLine, 100);

    // At offset 100 the copies stand at -100 and 200: thin lines at the top, the second
    // copy's wide line just below the component.
    ASSERT_EQ (offsetAt (5000.0), 100);
    EXPECT_LT (litRows (0, 20), wideLine / 4);
    EXPECT_LT (litRows (180, 20), wideLine / 4);

    ASSERT_EQ (offsetAt (5500.0), 110);
    EXPECT_GT (litRows (190, 10), wideLine / 4) << "the second copy's first line enters at 300 - 110";
}

TEST_F (CreditsFixture, SwingingGoesBetweenTopAndBottom)
{
    credits.setScrollMode (Credits::swingingMode);
    EXPECT_EQ (offsetAt (0.0), 0);
    EXPECT_EQ (offsetAt (3750.0), 50);
    EXPECT_EQ (offsetAt (7500.0), 100) << "the bottom at half the 15 s period";
    EXPECT_EQ (offsetAt (15000.0), 0);

    credits.setScrollMode (static_cast<Credits::ScrollMode> (2));
    EXPECT_EQ (offsetAt (7500.0), 0) << "other modes keep the text still";
}

TEST_F (CreditsFixture, AFittingTextStandsCentredAndATallOneRestartsFromTheTop)
{
    ASSERT_EQ (offsetAt (2000.0), 40);
    credits.setSize (300, 400);
    EXPECT_FALSE (credits.shouldScroll());
    EXPECT_FALSE (credits.isAnimated());
    // Drawn at (400 - 300) / 2 minus the last offset: the wide line at 10..30.
    EXPECT_GT (litRows (10, 20), 40);
    EXPECT_EQ (litRows (0, 8), 0);

    credits.setSize (300, 200);
    EXPECT_TRUE (credits.isAnimated());
    EXPECT_EQ (credits.getScrollClock().phase, 0.0);
    EXPECT_EQ (offsetAt (0.0), 0) << "from the top";
    EXPECT_EQ (offsetAt (1000.0), 20);
}

TEST (Credits, AnEmptyTextHasNoFrequency)
{
    Credits credits;
    credits.setSize (300, 200);
    credits.setText ({});
    EXPECT_EQ (credits.getTextHeight(), 0.0f);
    EXPECT_EQ (credits.getScrollClock().frequency, 0.0);
    EXPECT_FALSE (credits.shouldScroll());
    credits.refreshNow (credits.getLastFrameTime() + 1000.0);
    EXPECT_EQ (credits.getScrollOffset(), 0);
}

TEST (Credits, AFrameLeftOverFromAnEndedScrollMovesNothing)
{
    // Given its text before its size, the credits scroll for a moment in no room at all;
    // the frame scheduler keeps the redraw asked for then, and runs it after the size came.
    Credits credits;
    credits.setText ("A short text", juce::Font ("DejaVu Sans", 20.0f, juce::Font::plain));
    ASSERT_TRUE (credits.isAnimated());
    const double t0 = credits.getCurrentFrameTime();
    credits.setSize (300, 200);
    ASSERT_FALSE (credits.isAnimated());
    for (double t : { 30.0, 200.0, 1000.0 })
    {
        credits.refreshNow (t0 + t);
        EXPECT_EQ (credits.getScrollOffset(), 0) << "still centred after " << t << " ms";
    }

    // Stopped by the user, a tall text stays where it stopped, whatever a mode change asks.
    credits.setText (creditsText(), juce::Font ("DejaVu Sans", 20.0f, juce::Font::plain));
    ASSERT_TRUE (credits.isAnimated());
    const double t1 = credits.getCurrentFrameTime();
    credits.refreshNow (t1 + 2000.0);
    ASSERT_EQ (credits.getScrollOffset(), 40);
    credits.stopScrolling();
    credits.setScrollMode (Credits::swingingMode);
    credits.refreshNow (t1 + 7000.0);
    EXPECT_EQ (credits.getScrollOffset(), 40);
}
