// The rows of a property page: margin, row height and label width.

#include "orva/ui/settings/orva_PropertyPage.h"

#include <gtest/gtest.h>

namespace
{
TEST (PropertyPage, RowsFollowTheMarginAndTheHeightCap)
{
    struct Case
    {
        int rows, width, height;
        int margin, rowHeight;
    };
    const Case cases[] = {
        { 1, 400, 300, 20, 50 },  // m = 300 / 4 = 75, capped to 20; r = min (260, 50)
        { 10, 400, 100, 4, 9 },   // m = 100 / 22; r = (100 - 8) / 10
        { 3, 401, 90, 11, 22 },   // m = 90 / 8; r = (90 - 22) / 3
    };
    for (const auto& c : cases)
    {
        orva::PropertyPage page;
        for (int i = 0; i < c.rows; ++i)
            page.addRow (new juce::Label ("l" + juce::String (i)), new juce::Component());
        page.setSize (c.width, c.height);

        const int labelWidth = c.width / 4;
        for (int i = 0; i < c.rows; ++i)
        {
            const int y = c.margin + i * c.rowHeight;
            EXPECT_EQ (page.getLabel (i)->getBounds(), juce::Rectangle<int> (0, y, labelWidth, c.rowHeight)) << c.rows << " rows, row " << i;
            EXPECT_EQ (page.getEditor (i)->getBounds(), juce::Rectangle<int> (labelWidth, y, c.width - labelWidth, c.rowHeight));
        }
        EXPECT_EQ (page.getNumChildComponents(), 2 * c.rows) << "every label and control is a child, deleted with the page";
    }

    orva::PropertyPage empty;
    empty.setSize (100, 100); // no rows: nothing to place
    EXPECT_EQ (empty.getNumRows(), 0);
}
} // namespace
