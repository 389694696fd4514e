/*
 * Checks that four-token position texts give the right rectangle for a parent size, and that
 * malformed texts give no value. Horizontal tokens resolve against the parent's width and vertical
 * ones against its height.
 */
#include <gtest/gtest.h>

#include "orva/ui/utility/orva_PositionedRectangle.h"

using orva::PositionedRectangle;
using juce::Rectangle;

TEST (PositionedRectangle, EveryTokenFormResolvesAgainstTheParentSize)
{
    // Sizes are needed before anchored positions. In a width of 1281, 202M gives 1281 - 202 =
    // 1079, and 101Rr puts the right edge at 1281 - 101 = 1180, so x is 1180 - 1079 = 101.
    struct Case { const char* text; int w, h; Rectangle<int> expected; } cases[] = {
        { "8Rr 4 20 67", 400, 200, { 372, 4, 20, 67 } },
        { "50%c 50%c 8M 8M", 400, 200, { 4, 4, 392, 192 } },
        { "101Rr 0 202M 98", 1281, 200, { 101, 0, 1079, 98 } },
        { "0 0 0M 0M", 300, 100, { 0, 0, 300, 100 } },
        { "0Rr 0Rr 10 20", 300, 100, { 290, 80, 10, 20 } },
        { "100R 10R 5 5", 300, 100, { 200, 90, 5, 5 } },
        { "30%Rr 0 50 10", 400, 100, { 70, 0, 50, 10 } }, // "R" ignored after "%"
        { "30%r 0 50 10", 400, 100, { 70, 0, 50, 10 } },
        { "25% 50% 50% 25%", 400, 200, { 100, 100, 200, 50 } },
        { "10c 10c 7 7", 100, 100, { 6, 6, 7, 7 } },      // 6.5 to even
        { "10c 10c 9 9", 100, 100, { 6, 6, 9, 9 } },      // 5.5 to even
        { "12.5 -3 10 10", 100, 100, { 12, -3, 10, 10 } }, // 12.5 to even
        { "50%c 50%c 82 41", 0, 0, { -41, -20, 82, 41 } }, // -20.5 to even
        { "  1   2  3  4 ", 10, 10, { 1, 2, 3, 4 } },
        { "0 0 20M 20M", 10, 10, { 0, 0, -10, -10 } },
    };
    for (const auto& c : cases)
    {
        const auto position = PositionedRectangle::fromString (c.text);
        // Must stop here on a refused text, because the next line dereferences the optional.
        ASSERT_TRUE (position.has_value()) << c.text;
        EXPECT_EQ (position->resolve (c.w, c.h), c.expected) << c.text << " in " << c.w << "x" << c.h;
    }
}

TEST (PositionedRectangle, TextsThatAreNotFourValidTokensAreRefused)
{
    // R and r are refused on a size though a position may have them, and R has to come before the
    // anchor letter.
    for (const char* text : { "", "1 2 3", "1 2 3 4 5", "a 0 1 1", "1x 0 1 1", "1 0 1r 1", "1 0 1 1%M",
                              "%c 0 1 1", ". 0 1 1", "1rr 0 1 1", "1cR 0 1 1", "1 0 1R 1" })
        EXPECT_FALSE (PositionedRectangle::fromString (text).has_value()) << '"' << text << '"';
}
