/*
 * Checks a display of two digit groups of different size that share a baseline and are centred
 * together. The tests set a font, size, ratios and digits, read back the digit bounds the two rows
 * report, and work out from these where each row has to stand. The remaining tests cover empty,
 * zero and NaN input, and how digits, colour and font are passed on to both groups.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_SplitDigitsComponent.h"

#include <cmath>

using namespace orva;

namespace
{
// A row reports its digits in its own coordinates, so its position is added before the two groups
// can be compared.
juce::Rectangle<int> digitsBoundsInParent (const DigitsComponent& row)
{
    return row.getDigitsBounds().translated (row.getX(), row.getY());
}
} // namespace

TEST (SplitDigitsComponent, TheExampleSizesOfTheTwoGroups)
{
    SplitDigitsComponent display;
    display.setKindFont (Typeset::mainFontKind, juce::Font ("DejaVu Sans", 10.0f, juce::Font::plain));
    display.setSize (200, 40);
    // The width is shared by cell count times ratio: 4 * 1.0 against 2 * 0.5 is 4 to 1, so 200
    // splits into 160 and 40. The heights are 40 times each ratio, giving 40 and 20.
    display.setSizeRatios (1.0f, 0.5f);
    display.setDigits ("8888", "88");

    const auto& left = display.getLeftDigits();
    const auto& right = display.getRightDigits();
    EXPECT_EQ (left.getWidth(), 160);
    EXPECT_EQ (left.getHeight(), 40);
    EXPECT_EQ (right.getWidth(), 40);
    EXPECT_EQ (right.getHeight(), 20);

    const auto l = left.getDigitsBounds(), r = right.getDigitsBounds();
    EXPECT_EQ (l.getPosition(), juce::Point<int> (0, 0)) << "both groups are justified top left";
    EXPECT_EQ (r.getPosition(), juce::Point<int> (0, 0));

    // The two digit blocks are centred as one, side by side across and by the taller of them in
    // height.
    const int x0 = (200 - l.getWidth() - r.getWidth()) / 2;
    const int y0 = (40 - juce::jmax (l.getHeight(), r.getHeight())) / 2;
    // The baseline is taken at 0.8 of the digits' height, rounded. Heights of 40 and 20 would give
    // 32 and 16, and the right group would move down by 16.
    const int bl = (int) std::nearbyint (l.getHeight() * 0.8), br = (int) std::nearbyint (r.getHeight() * 0.8);
    ASSERT_GT (bl, br) << "the large group's baseline lies lower";
    EXPECT_EQ (left.getPosition(), juce::Point<int> (x0, y0));
    EXPECT_EQ (right.getPosition(), juce::Point<int> (x0 + l.getWidth(), y0 + bl - br))
        << "the small group moves down onto the common baseline, starting where the large digits end";
    // The height less the baseline is the part below the line, so taking it off the bottom edge
    // gives each baseline in the parent's coordinates.
    EXPECT_EQ (digitsBoundsInParent (right).getBottom() - (r.getHeight() - br),
               digitsBoundsInParent (left).getBottom() - (l.getHeight() - bl));

    EXPECT_EQ (display.getDigitsBounds(), digitsBoundsInParent (left).getUnion (digitsBoundsInParent (right)));
    // This space starts at the display's top edge, not at the top of the digits; the clipped
    // version cuts off what lies above them.
    const auto space = display.getSpaceAboveRightDigits();
    EXPECT_EQ (space, juce::Rectangle<int> (right.getX(), 0, r.getWidth(), right.getY()));
    EXPECT_EQ (display.getClippedSpaceAboveRightDigits(), space.getIntersection (display.getDigitsBounds()));
    EXPECT_FALSE (display.getClippedSpaceAboveRightDigits().isEmpty());
}

TEST (SplitDigitsComponent, AHigherRightBaselineMovesTheLeftGroupDown)
{
    SplitDigitsComponent display;
    display.setKindFont (Typeset::mainFontKind, juce::Font ("DejaVu Sans", 10.0f, juce::Font::plain));
    display.setSize (200, 40);
    display.setSizeRatios (0.4f, 1.0f);
    display.setDigits ("88", "8888");

    const auto l = display.getLeftDigits().getDigitsBounds(), r = display.getRightDigits().getDigitsBounds();
    const int bl = (int) std::nearbyint (l.getHeight() * 0.8), br = (int) std::nearbyint (r.getHeight() * 0.8);
    ASSERT_LT (bl, br);
    const int x0 = (200 - l.getWidth() - r.getWidth()) / 2;
    const int y0 = (40 - juce::jmax (l.getHeight(), r.getHeight())) / 2;
    // With the larger baseline on the right, the shift goes to the left group, and the right one
    // stays at the top of the centred block.
    EXPECT_EQ (display.getLeftDigits().getPosition(), juce::Point<int> (x0, y0 + br - bl));
    EXPECT_EQ (display.getRightDigits().getPosition(), juce::Point<int> (x0 + l.getWidth(), y0));
}

TEST (SplitDigitsComponent, NoCellsGiveNoWidthsAndARightRatioOfZeroNoHeight)
{
    SplitDigitsComponent display;
    // No digits have been set yet, so both groups weigh nothing and there is no width to share
    // out.
    display.setSize (200, 40);
    EXPECT_EQ (display.getLeftDigits().getWidth(), 0);
    EXPECT_EQ (display.getRightDigits().getWidth(), 0);

    display.setDigits ("12", "34");
    display.setSizeRatios (1.0f, 0.0f);
    EXPECT_EQ (display.getRightDigits().getHeight(), 0);
    EXPECT_EQ (display.getLeftDigits().getWidth(), 200) << "a weight of 0 gives the whole width to the left";

    // NaN compares false with everything, so an ordinary range check can let it through into the
    // bounds. Here it has to act like a ratio of 0.
    display.setSizeRatios (std::nanf (""), 1.0f);
    EXPECT_EQ (display.getLeftDigits().getWidth(), 0) << "a NaN ratio stays within range";
    EXPECT_EQ (display.getLeftDigits().getHeight(), 0);
}

TEST (SplitDigitsComponent, EqualWidthTextsMoveNothingAndColourAndFontReachBothGroups)
{
    SplitDigitsComponent display;
    display.setSize (200, 40);
    display.setDigits ("12:34", ":56");
    const auto leftBefore = display.getLeftDigits().getBounds();
    const auto rightBefore = display.getRightDigits().getBounds();
    // The texts have the same lengths as before, 5 and 3, but other digits and separators.
    // Changing time readouts therefore don't jitter.
    display.setDigits ("98.76", ",54");
    EXPECT_EQ (display.getLeftDigits().getBounds(), leftBefore);
    EXPECT_EQ (display.getRightDigits().getBounds(), rightBefore);
    EXPECT_EQ (display.getLeftDigits().getDigits(), "98.76");

    display.setKindColour (mainColourKind, juce::Colours::cyan);
    EXPECT_EQ (display.getLeftDigits().getColour(), juce::Colours::cyan);
    EXPECT_EQ (display.getRightDigits().getColour(), juce::Colours::cyan);
    display.setKindColour (backgroundColourKind, juce::Colours::pink);
    EXPECT_EQ (display.getRightDigits().getColour(), juce::Colours::cyan) << "always the main colour";

    display.setKindFont (Typeset::mainFontKind, juce::Font ("DejaVu Sans", 10.0f, juce::Font::bold));
    EXPECT_TRUE (display.getLeftDigits().getFont().isBold());
    EXPECT_TRUE (display.getRightDigits().getFont().isBold());
}
