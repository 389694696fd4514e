/*
 * Follows rectangles on their way down through nested layouts: a box divides its bounds among its
 * items along one axis, a box inside it gets its share in the coordinates of the outermost call,
 * and a margin shrinks what it forwards. Components and a recording layout sit at the ends of
 * these chains, so the expectations read what finally arrived there.
 */
#include <gtest/gtest.h>

#include "orva/ui/utility/orva_Layout.h"

using namespace orva;
using juce::Rectangle;

namespace
{
/** Records the rectangle it was given. */
struct RecordingLayout : Layout
{
    explicit RecordingLayout (Rectangle<int>& where) : given (where) {}
    void setBounds (const Rectangle<int>& r) override { given = r; }
    // Refers to the test's own rectangle, which can then be read after the layout was handed to a
    // MarginLayout.
    Rectangle<int>& given;
};
} // namespace

TEST (BoxLayout, NestedLayoutsShareTheOutermostCoordinates)
{
    juce::Component left, right, rest;
    BoxLayout outer (true);
    outer.addSpace (16);
    auto* row = new BoxLayout (false);
    row->addComponent (&left, 100, 100, 100);
    row->addComponent (&right, 0, 65536, -1);
    outer.addLayoutInternal (row, 16, 16, 16);
    // The elastic item takes what the three fixed ones leave: 200 - 16 - 16 - 20 = 148 rows.
    outer.addLayoutInternal (nullptr, 0, 65536, -1);
    outer.addComponent (&rest, 20, 20, 20);

    outer.setBounds ({ 0, 0, 300, 200 });
    EXPECT_EQ (outer.getItem (0)->getBounds(), Rectangle<int> (0, 0, 300, 16)) << "the fixed gap";
    EXPECT_EQ (outer.getItem (1)->getBounds(), Rectangle<int> (0, 16, 300, 16)) << "the wrapper";
    EXPECT_EQ (outer.getItem (2)->getBounds(), Rectangle<int> (0, 32, 300, 148)) << "the elastic gap";
    EXPECT_EQ (rest.getBounds(), Rectangle<int> (0, 180, 300, 20));
    EXPECT_EQ (left.getBounds(), Rectangle<int> (0, 16, 100, 16));
    EXPECT_EQ (right.getBounds(), Rectangle<int> (100, 16, 200, 16));

    outer.setPosition ({ 10, 20, 300, 200 });
    EXPECT_EQ (left.getBounds(), Rectangle<int> (10, 36, 100, 16)) << "a moved wrapper moves its layout";
}

TEST (BoxLayout, WithoutItemsItIgnoresBoundsAndMarginsPassNegativeSizesOn)
{
    BoxLayout empty (false);
    empty.setBounds ({ 0, 0, 100, 100 });
    EXPECT_EQ (empty.getNumItems(), 0);

    Rectangle<int> given;
    MarginLayout margin (new RecordingLayout (given), 12, 3);
    margin.setBounds ({ 5, 6, 100, 50 });
    // 5 + 12 and 6 + 3, then 100 - 2 * 12 and 50 - 2 * 3.
    EXPECT_EQ (given, Rectangle<int> (17, 9, 76, 44));
    margin.setBounds ({ 0, 0, 20, 4 });
    // 20 - 24 and 4 - 6: nothing is clamped at zero on the way.
    EXPECT_EQ (given.getWidth(), -4);
    EXPECT_EQ (given.getHeight(), -2);
}
