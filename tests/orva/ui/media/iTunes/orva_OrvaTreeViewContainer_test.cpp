// The library tree: rows that own their components, the first row selected at once,
// selection notices, the side-by-side layout, and the rows and background painted
// offscreen.

#include <gtest/gtest.h>

#include "orva/ui/media/iTunes/orva_OrvaTreeViewContainer.h"
#include "orva/ui/utility/orva_TreeViewLayout.h"
#include "support/orvatest_MessageWaits.h"

using namespace orva;

namespace
{
// Keeps the notices in the order they came, so that tests can check both their number and what was
// passed.
class Recorder : public OrvaTreeViewContainerListener
{
public:
    void activeComponentChanged (juce::Component* component) override { active.add (component); }
    void contentChanged (const juce::String& text) override { texts.add (text); }

    juce::Array<juce::Component*> active;
    juce::StringArray texts;
};

// The plain item that the rows hang from; it is hidden, so the first added row is the top one on
// screen.
struct Root : juce::TreeViewItem
{
    bool mightContainSubItems() override { return true; }
};

class TreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the first addItem(), whose rows the tests look up under this root.
        container.getTreeView().setRootItem (&root);
        container.getTreeView().setRootItemVisible (false);
        // Registered before any row exists, so the selection of the first row is recorded too.
        container.addContainerListener (&recorder);
        container.setBounds (0, 0, 1000, 300);
    }

    // A JUCE tree view does not own its root item, so the two are separated while both still
    // exist.
    void TearDown() override { container.getTreeView().setRootItem (nullptr); }

    // Null when there is no such row or the item is of another type. Indices move up when an
    // earlier row is removed.
    OrvaTreeViewItem* row (int i) { return dynamic_cast<OrvaTreeViewItem*> (root.getSubItem (i)); }

    juce::Image icon (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics (image).fillAll (colour);
        return image;
    }

    Root root;
    OrvaTreeViewContainer container;
    Recorder recorder;
};

/** Deleted with its row. */
struct Watched : juce::Component
{
    explicit Watched (bool& flag) : deleted (flag) {}
    ~Watched() override { deleted = true; }
    bool& deleted;
};
} // namespace

TEST_F (TreeTest, TheFirstRowIsSelectedAtOnceAndFurtherRowsLeaveTheSelection)
{
    EXPECT_EQ (container.getActiveComponent(), nullptr);
    EXPECT_EQ (container.getTreeViewWidth(), 180);

    auto* first = new juce::Component ("first");
    // The row takes over the component; the test keeps the raw pointer for comparing and must not
    // delete it.
    container.addItem (first, "First", {});
    EXPECT_TRUE (row (0)->isSelected());
    EXPECT_EQ (container.getActiveComponent(), first);
    EXPECT_EQ (container.getLayout().getContentComponent(), first);
    // The notice carries the container itself, not the component that has just become active;
    // listeners ask the container for that one.
    EXPECT_EQ (recorder.active, (juce::Array<juce::Component*> { &container }));
    EXPECT_EQ (container.getLayout().getBounds(), container.getLocalBounds());

    container.addItem (new juce::Component ("second"), "Second", {});
    EXPECT_TRUE (row (0)->isSelected());
    EXPECT_FALSE (row (1)->isSelected());
    EXPECT_EQ (recorder.active.size(), 1);

    // Selecting the selected row again, or deselecting, tells nobody.
    row (0)->setSelected (true, true);
    row (0)->setSelected (false, false);
    EXPECT_EQ (recorder.active.size(), 1);

    row (1)->setSelected (true, true);
    EXPECT_EQ (container.getActiveComponent(), row (1)->getComponent());
    EXPECT_EQ (container.getLayout().getContentComponent(), row (1)->getComponent());
    EXPECT_EQ (recorder.active.size(), 2);
    // Swapping the content only detaches the first component. It must stay alive, since its row
    // can be selected again.
    EXPECT_EQ (first->getParentComponent(), nullptr) << "taken out of the layout, still its row's";
}

TEST_F (TreeTest, ARowDeletesItsComponentAndTheContainerNeverTheShownOne)
{
    bool firstDeleted = false, secondDeleted = false;
    container.addItem (new Watched (firstDeleted), "First", {});
    container.addItem (new Watched (secondDeleted), "Second", {});
    // Makes the second component the shown one before the first row is deleted, so the deletion
    // hits a component that is not on display.
    row (1)->setSelected (true, true);
    // Deletes the row along with its component; the second row now has index 0.
    root.removeSubItem (0, true);
    EXPECT_TRUE (firstDeleted);
    EXPECT_FALSE (secondDeleted);

    // A listener that leaves while it is told does not stop the others.
    struct Leaving : OrvaTreeViewContainerListener
    {
        OrvaTreeViewContainer* c = nullptr;
        int calls = 0;
        // Removes itself from the list that is being walked at that moment. Had this upset the
        // walk, the other listener could be skipped or called twice.
        void activeComponentChanged (juce::Component*) override { ++calls, c->removeContainerListener (this); }
        void contentChanged (const juce::String&) override {}
    };
    Leaving a, b;
    a.c = b.c = &container;
    container.addContainerListener (&a);
    container.addContainerListener (&b);
    container.addItem (new juce::Component(), "Third", {});
    // The third row is at index 1, because the first one is gone.
    row (1)->setSelected (true, true);
    // One call for each of the two, although both left during the same notice.
    EXPECT_EQ (a.calls + b.calls, 2);
    // The three notices are the first row's automatic selection, the switch to the second, and the
    // switch to the third; adding and removing rows without a change of selection brought none.
    EXPECT_EQ (recorder.active.size(), 3);
    // Deletes the remaining rows while secondDeleted is still in scope, as the component writes to
    // it when destroyed.
    root.clearSubItems();
    EXPECT_TRUE (secondDeleted);
}

TEST_F (TreeTest, TheTreeTakesAFifthBetween150And500PixelsBesideAOnePixelBar)
{
    container.addItem (new juce::Component(), "Only", {});
    struct Size
    {
        int width, tree;
    };
    // A fifth of the width, held to 150 to 500: 1000 gives 200, 600 gives 120 and is raised to
    // 150, 3000 gives 600 and is cut to 500, 1500 gives 300.
    for (auto s : { Size { 1000, 200 }, Size { 600, 150 }, Size { 3000, 500 }, Size { 1500, 300 } })
    {
        container.setSize (s.width, 300);
        auto& tree = container.getTreeView();
        // The layout places holders around the tree and the content, so the bounds are read from
        // the parents.
        const auto treeBounds = tree.getParentComponent()->getBounds();
        EXPECT_EQ (treeBounds.getWidth(), s.tree) << s.width;
        const auto contentBounds = container.getActiveComponent()->getParentComponent()->getBounds();
        // The bar takes one pixel between them: at width 1000 the content starts at 201 and is 799
        // wide.
        EXPECT_EQ (contentBounds.getX(), s.tree + 1) << s.width;
        EXPECT_EQ (contentBounds.getWidth(), s.width - s.tree - 1) << s.width;
    }
}

TEST_F (TreeTest, RowsPaintTheirSelectionIconAndNameOverTheTreeBackground)
{
    container.addItem (new juce::Component(), "Selected list", icon (juce::Colours::red));
    container.addItem (new juce::Component(), "Other list", icon (juce::Colours::green));
    container.setBounds (0, 0, 1000, 200);
    // The tree lays its rows out in an asynchronous update.
    ASSERT_TRUE (orvatest::deliverPosted (4)) << "the tree's update was delivered";
    // The first row covers y 0 to 19 and is selected, the second covers 20 to 39 and is not; the
    // probes at y 10 and y 30 hit their middles.
    const auto shot = container.createComponentSnapshot (container.getLocalBounds(), false);

    // Rows of 20 from the top (the root hidden, no indent for the open buttons' column).
    const int x0 = row (0)->getItemPosition (false).getX();
    const juce::Colour background (209, 215, 226);
    EXPECT_EQ (shot.getPixelAt (150, 150), background) << "below the rows";
    EXPECT_EQ (shot.getPixelAt (x0 + 100, 0), juce::Colour (69, 128, 200)) << "top line";
    EXPECT_EQ (shot.getPixelAt (x0, 10), juce::Colour (69, 128, 200)) << "left line";
    // Both probes lie inside the border lines, near the two ends of a vertical gradient. The
    // tolerance of 6 allows for the blending between its end colours.
    const auto top = shot.getPixelAt (x0 + 2, 1), bottom = shot.getPixelAt (x0 + 2, 19);
    EXPECT_NEAR (top.getBlue(), 214, 6);
    EXPECT_NEAR (top.getRed(), 93, 6);
    EXPECT_NEAR (bottom.getBlue(), 173, 6);
    EXPECT_NEAR (bottom.getRed(), 25, 6);
    // With a row height of 20 the icon's area is 14 high, from y 3 to 16, so y 10 hits it and y 1
    // lies above it.
    EXPECT_EQ (shot.getPixelAt (x0 + 10, 10), juce::Colours::red) << "icon inside (0, 3, 20, h - 6)";
    EXPECT_NE (shot.getPixelAt (x0 + 10, 1), juce::Colours::red);
    EXPECT_EQ (shot.getPixelAt (x0 + 10, 30), juce::Colours::green);
    EXPECT_EQ (shot.getPixelAt (x0 + 150, 30), background) << "an unselected row has no background";

    // The names: white on the selection, black elsewhere, from x 22.
    const auto hasPixel = [&] (int y0, int y1, std::function<bool (juce::Colour)> test)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0 + 22; x < x0 + 120; ++x)
                if (test (shot.getPixelAt (x, y)))
                    return true;
        return false;
    };
    // The range 2 to 18 keeps clear of the row's edges, and the limit of 230 accepts nearly white,
    // antialiased pixels.
    EXPECT_TRUE (hasPixel (2, 18, [] (juce::Colour c) { return c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230; }));
    EXPECT_TRUE (hasPixel (22, 38, [] (juce::Colour c) { return c.getBrightness() < 0.15f; }));
    // No dark pixel may lie left of x 22 in the second row, otherwise its name would run into the
    // icon.
    for (int x = x0; x < x0 + 22; ++x)
        EXPECT_NE (shot.getPixelAt (x, 30).getBrightness() < 0.15f, true) << x;
}
