/*
 * Exercises a dock that lays out components in rows or columns with draggable bars between them,
 * and compares the results as exact pixel rectangles. Docked owns the components, makeDock puts
 * them into a one-panel dock and drag builds the details of a drag over it. After adding or
 * removing components the tests call resizeLayout before they read bounds; a drop or a bar drag
 * lays out by itself. Each Docked is declared before its dock, so the dock is destroyed first,
 * while the components still exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orva/ui/utility/orva_Dock.h"
#include "orva/ui/utility/orva_OrvaStretchableLayoutResizerBar.h"
#include "support/ui_MouseEvents.h"

using namespace orva;
using juce::Rectangle;

namespace
{
/** Components owned by the test, as the dock's users own theirs. */
struct Docked
{
    explicit Docked (std::initializer_list<const char*> names)
    {
        for (auto* name : names)
            components.push_back (std::make_unique<juce::Component> (name));
    }
    // Lends raw pointers in the order of the names; ownership stays with the vector of
    // unique_ptrs.
    std::vector<juce::Component*> pointers()
    {
        std::vector<juce::Component*> p;
        for (auto& c : components)
            p.push_back (c.get());
        return p;
    }
    juce::Component& operator[] (size_t i) { return *components[i]; }
    std::vector<std::unique_ptr<juce::Component>> components;
};

// The position -1, -1 puts the panel straight into the dock, where the last test passes 0, 1 to
// nest one in another panel's component. The size is set before resizeLayout because the shares
// are parts of it. The Docked passed in must outlive the dock.
std::unique_ptr<Dock> makeDock (Docked& docked, bool stacked, int w, int h, int minimum = 50)
{
    auto dock = std::make_unique<Dock> (minimum);
    auto p = docked.pointers();
    dock->addDockPanel (p.data(), (int) p.size(), stacked, -1, -1);
    dock->setSize (w, h);
    dock->setVisible (true); // as in its window: the search for the component under the pointer needs it
    dock->resizeLayout();
    return dock;
}

// The position is in the dock's own coordinates, since the dock is the target of the drag.
Dock::SourceDetails drag (const char* description, juce::Component* source, int x, int y)
{
    return Dock::SourceDetails (juce::var (description), source, { x, y });
}
} // namespace

TEST (Dock, LaysOutItsPanelAtEqualSharesBetweenItsBars)
{
    // A bar between rows is 8 pixels thick, one between columns 5, and it is taken from the first
    // component's share: 700 / 2 - 8 = 342 with the second row at 350, and 600 / 2 - 5 = 295 with
    // the second column at 300. In the last case the first row stops at 360, so the second gets
    // 1000 - 368 = 632.
    const struct { bool stacked; int w, h; const char* firstName; Rectangle<int> first, bar, second; } cases[] = {
        { true, 400, 700, "a", { 0, 0, 400, 342 }, { 0, 342, 400, 8 }, { 0, 350, 400, 350 } },
        { false, 600, 300, "a", { 0, 0, 295, 300 }, { 295, 0, 5, 300 }, { 300, 0, 300, 300 } },
        // The session stops at 360 whatever its share.
        { true, 400, 1000, "Session", { 0, 0, 400, 360 }, { 0, 360, 400, 8 }, { 0, 368, 400, 632 } },
    };
    for (const auto& c : cases)
    {
        Docked docked { c.firstName, "b" };
        auto dock = makeDock (docked, c.stacked, c.w, c.h);
        EXPECT_EQ (dock->getName(), "Dock");
        EXPECT_FALSE (dock->isOpaque());
        EXPECT_EQ (dock->getNumVisibleComponents(), 2);
        EXPECT_EQ (dock->getComponent (0), &docked[0]);
        // Components and bars share one index range, so two components sit at 0 and 2 with their
        // bar at 1, while getNumVisibleComponents leaves the bar out.
        EXPECT_NE (dynamic_cast<OrvaStretchableLayoutResizerBar*> (dock->getComponent (1)), nullptr) << "bars are items too";
        EXPECT_EQ (dock->getComponent (2), &docked[1]);
        EXPECT_EQ (dock->getComponent (3), nullptr);
        EXPECT_EQ (docked[0].getBounds(), c.first) << c.stacked << c.h;
        EXPECT_EQ (dock->getComponent (1)->getBounds(), c.bar) << c.stacked << c.h;
        EXPECT_EQ (docked[1].getBounds(), c.second) << c.stacked << c.h;
        EXPECT_TRUE (dock->contains (&docked[1]));
        EXPECT_FALSE (dock->contains (dock.get()));
    }
}

TEST (Dock, RemovingAndAddingKeepsOneBarBetweenVisibleComponents)
{
    Docked docked { "a", "b", "c" };
    auto dock = makeDock (docked, true, 300, 600);
    // The dock may delete a bar at any removal, so the bars are held by SafePointers, which turn
    // null when their component dies.
    juce::Component::SafePointer<juce::Component> firstBar (dock->getComponent (1)), secondBar (dock->getComponent (3));
    dock->removeComponent (&docked[1]);
    dock->resizeLayout();
    EXPECT_EQ (firstBar == nullptr, true) << "the bar before the removed component is deleted";
    EXPECT_NE (secondBar, nullptr) << "exactly one bar";
    EXPECT_EQ (dock->getComponent (1), secondBar.getComponent());
    // Its index was 3; with the removed component and the bar before it gone, it moves up two
    // places.
    EXPECT_EQ (dynamic_cast<OrvaStretchableLayoutResizerBar*> (secondBar.getComponent())->getItemIndex(), 1) << "renumbered";
    EXPECT_EQ (docked[1].getParentComponent(), nullptr) << "taken out, not deleted";
    // The first pass after a removal counts no bar (the settings were cleared); the next
    // one counts the bar it showed.
    EXPECT_EQ (docked[0].getBounds(), Rectangle<int> (0, 0, 300, 300));
    // First pass: 600 / 2 = 300 for the first row, the bar down to 308 and 292 left over. Second
    // pass: 300 - 8 = 292 for the first row, so the other starts at 300 and gets its full half.
    EXPECT_EQ (docked[2].getBounds(), Rectangle<int> (0, 308, 300, 292));
    dock->resizeLayout();
    EXPECT_EQ (docked[0].getBounds(), Rectangle<int> (0, 0, 300, 292));
    EXPECT_EQ (docked[2].getBounds(), Rectangle<int> (0, 300, 300, 300));

    // The components have to survive this call: docked still owns them, and two of them are added
    // again below.
    dock->removeAllComponents (false);
    EXPECT_EQ (dock->getNumVisibleComponents(), 0);
    EXPECT_EQ (dock->getNumChildComponents(), 0);
    dock->addComponent (&docked[1], true);
    // A null component is ignored, so the count below is 1.
    dock->addComponent (nullptr, true);
    dock->resizeLayout();
    EXPECT_EQ (dock->getNumVisibleComponents(), 1);
    // Adding a component puts a bar in front of it, even the first one; that bar is at index 0 and
    // collapses so the component can start at the top.
    EXPECT_EQ (dock->getComponent (0)->getHeight(), 0) << "the leading bar is hidden";
    EXPECT_EQ (docked[1].getBounds(), Rectangle<int> (0, 0, 300, 600)) << "the component fills the panel";

    dock->addComponent (&docked[0], true);
    dock->resizeLayout();
    EXPECT_EQ (docked[1].getBounds(), Rectangle<int> (0, 0, 300, 300)) << "no bar counted yet: 600 / 2";
    dock->resizeLayout();
    EXPECT_EQ (docked[1].getBounds(), Rectangle<int> (0, 0, 300, 292));
    EXPECT_EQ (docked[0].getBounds(), Rectangle<int> (0, 300, 300, 300));
}

TEST (Dock, DragsOfDockablesHighlightTheTopOfTheTargetAndDropsSwap)
{
    Docked docked { "Dockable One", "Dockable Two", "Plain" };
    // A minimum of 10 keeps the limit out of the way of the shares.
    auto dock = makeDock (docked, false, 605, 200, 10);
    // Shares of 605 / 3 less both bars (10): 191, the last column takes the rest.
    ASSERT_EQ (docked[1].getBounds(), Rectangle<int> (196, 0, 191, 200));
    ASSERT_EQ (docked[2].getBounds(), Rectangle<int> (392, 0, 213, 200));

    EXPECT_TRUE (dock->isInterestedInDragSource (drag ("Dockable One", &docked[0], 0, 0)));
    // The source component is the same as above; the description alone makes the dock refuse.
    EXPECT_FALSE (dock->isInterestedInDragSource (drag ("tabButton://1", &docked[0], 0, 0)));

    dock->itemDragEnter (drag ("Dockable One", &docked[0], 10, 10));
    EXPECT_TRUE (dock->isHighlighted());
    // The pointer at x = 250 is over the second column, 196 to 387, and y = 30 still counts as its
    // top strip; y = 31 further down no longer does.
    dock->itemDragMove (drag ("Dockable One", &docked[0], 250, 30));
    EXPECT_TRUE (dock->isHighlighted());
    EXPECT_EQ (dock->getHighlightRectangle(), docked[1].getBounds());
    dock->itemDragMove (drag ("Dockable One", &docked[0], 20, 100));
    EXPECT_EQ (dock->getHighlightRectangle(), docked[1].getBounds()) << "below the top 30 pixels: as it was";
    EXPECT_TRUE (dock->isHighlighted());
    // The pointer is over the first column now, but just below its strip, so the highlight stays
    // on the second.
    dock->itemDragMove (drag ("Dockable One", &docked[0], 20, 31));
    EXPECT_EQ (dock->getHighlightRectangle(), docked[1].getBounds());
    dock->itemDragMove (drag ("Dockable One", &docked[0], 450, 5));
    EXPECT_FALSE (dock->isHighlighted()) << "over a component that is not dockable";
    // The dragged component can be highlighted as its own target.
    dock->itemDragMove (drag ("Dockable One", &docked[0], 5, 0));
    EXPECT_EQ (dock->getHighlightRectangle(), docked[0].getBounds());

    // Painted: the highlight washes its rectangle in light grey.
    const auto snapshot = dock->createComponentSnapshot (dock->getLocalBounds(), true, 1.0f);
    // 0.3 * 255 = 76.5, hence 77 with a tolerance of one. The docked components paint nothing, so
    // the pixel holds the highlight alone, and at x = 300, outside it, the snapshot stays clear.
    EXPECT_NEAR (snapshot.getPixelAt (100, 100).getAlpha(), 77, 1) << "alpha 0.3";
    EXPECT_EQ (snapshot.getPixelAt (100, 100).withAlpha ((juce::uint8) 255), juce::Colours::lightgrey);
    EXPECT_EQ (snapshot.getPixelAt (300, 100).getAlpha(), 0);
    dock->itemDragExit (drag ("Dockable One", &docked[0], 5, 0));
    EXPECT_FALSE (dock->isHighlighted());

    dock->itemDragEnter (drag ("Dockable One", &docked[0], 10, 10));
    // A drop takes its target from the pointer's position at any height: y = 100 lies far below
    // the strip that a highlight needs, and the swap still happens.
    dock->itemDropped (drag ("Dockable One", &docked[0], 300, 100));
    EXPECT_FALSE (dock->isHighlighted());
    EXPECT_EQ (docked[0].getBounds(), Rectangle<int> (196, 0, 191, 200)) << "the two swapped places";
    EXPECT_EQ (docked[1].getBounds(), Rectangle<int> (0, 0, 191, 200));
    EXPECT_EQ (dock->getComponent (0), &docked[1]);

    // After the swap the same point lies over the dragged component itself.
    dock->itemDropped (drag ("Dockable One", &docked[0], 300, 100));
    EXPECT_EQ (docked[0].getBounds(), Rectangle<int> (196, 0, 191, 200)) << "dropped on itself: nothing changes";
    dock->itemDropped (drag ("Dockable One", &docked[0], 450, 100));
    EXPECT_EQ (docked[2].getBounds(), Rectangle<int> (392, 0, 213, 200)) << "not dockable: no swap";
    // The third component is item 4, as bars hold items 1 and 3.
    EXPECT_EQ (dock->getComponent (4), &docked[2]);
}

TEST (Dock, ADraggedDockableStartsOnlyBeyondAClickAndNeedsAContainer)
{
    struct Pane : juce::Component, Dockable
    {
        Pane() : juce::Component ("Dockable Pane") {}
        juce::String getDragDescription() override { return description; }
        juce::Component* getDragComponent() override { return this; }
        juce::Image getDragImage() override { return {}; }
        juce::String description = "Dockable Pane";
    } pane;
    pane.setSize (100, 100);

    const auto click = uitest::mouseEvent (pane, { 10, 10 }, { 10, 10 }, 1, false);
    // The pointer is 50 pixels from where the button went down, which makes this a drag rather
    // than a click.
    const auto moved = uitest::mouseEvent (pane, { 60, 10 }, { 10, 10 }, 1, true);
    pane.startDocking (click);
    pane.continueDocking (click);
    EXPECT_FALSE (pane.isDragging()) << "a click starts nothing";

    pane.description = {};
    pane.continueDocking (moved);
    EXPECT_FALSE (pane.isDragging()) << "nothing to describe";

    // No drag-and-drop container above the pane: the drag is refused, nothing is dereferenced.
    pane.description = "Dockable Pane";
    pane.continueDocking (moved);
    // The dragging state is set even though no container took the drag; the next startDocking
    // clears it.
    EXPECT_TRUE (pane.isDragging());
    pane.startDocking (click);
    EXPECT_FALSE (pane.isDragging());

    // Declared after pane, so the window is destroyed first and lets go of its child while pane
    // still exists.
    struct Window : juce::Component, juce::DragAndDropContainer {} window;
    window.addAndMakeVisible (pane);
    pane.continueDocking (click);
    EXPECT_FALSE (window.isDragAndDropActive());
}

TEST (DockResizerBar, DragsMoveTheBoundaryAndADoubleClickOnARowBarGoesTo310)
{
    // With 200 rows of space, 310 is out of reach: 200 - 8 for the bar - 50 for the second row =
    // 142. The column case expects 345, which is where its bar starts, 700 / 2 - 5.
    const struct { bool stacked; int length; int afterDoubleClick; } cases[] = {
        { true, 700, 310 },
        { true, 200, 142 }, // the second row keeps its 50-pixel minimum
        { false, 700, 345 }, // a bar between columns ignores double-clicks
    };
    for (const auto& c : cases)
    {
        Docked docked { "a", "b" };
        auto dock = makeDock (docked, c.stacked, c.stacked ? 300 : c.length, c.stacked ? c.length : 300);
        auto* bar = dynamic_cast<OrvaStretchableLayoutResizerBar*> (dock->getComponent (1));
        ASSERT_NE (bar, nullptr);
        EXPECT_EQ (bar->isVerticalBar(), ! c.stacked);
        auto& layout = dock->getPanel (0)->getLayout();
        // The first component begins at 0, so the bar's position equals that component's height or
        // width. For the 200-pixel case it is 100 - 8 = 92, and the drag by 40 leaves 52, just
        // above the minimum of 50.
        const int start = layout.getItemCurrentPosition (1);

        const juce::Point<float> down (2, 2);
        // Moves the pointer across the bar: down for rows, right for columns.
        const auto along = [&] (float d) { return c.stacked ? juce::Point<float> (2, 2 + d) : juce::Point<float> (2 + d, 2); };
        bar->mouseDown (uitest::mouseEvent (*bar, down, down, 1, false));
        bar->mouseDrag (uitest::mouseEvent (*bar, along (-40), down, 1, true));
        EXPECT_EQ (layout.getItemCurrentPosition (1), start - 40) << c.length;
        EXPECT_EQ ((c.stacked ? docked[0].getHeight() : docked[0].getWidth()), start - 40) << "laid out again";
        // A drag is measured from the mouse-down position, not from the previous drag event, so an
        // offset of 0 undoes the 40 pixels.
        bar->mouseDrag (uitest::mouseEvent (*bar, along (0), down, 1, true));
        EXPECT_EQ (layout.getItemCurrentPosition (1), start) << "back where it was at mouse-down";

        bar->mouseDoubleClick (uitest::mouseEvent (*bar, down, down, 2, false));
        EXPECT_EQ (layout.getItemCurrentPosition (1), c.afterDoubleClick) << c.length;
    }
}

TEST (Dock, APanelPlacedInsideAnotherPanelsComponentFillsOnlyThatPlace)
{
    Docked columns { "left", "right" };
    Docked rows { "top", "bottom" };
    auto dock = std::make_unique<Dock> (20);
    auto c = columns.pointers();
    dock->addDockPanel (c.data(), 2, false, -1, -1);
    auto r = rows.pointers();
    dock->addDockPanel (r.data(), 2, true, 0, 1); // inside the first panel's second component
    dock->setSize (405, 300);
    dock->resizeLayout();
    ASSERT_EQ (dock->getNumPanels(), 2);
    // The right column runs from 202 to 405. The nested rows take its x and width and divide only
    // its height: 146 + 8 + 146 = 300.
    EXPECT_EQ (columns[1].getBounds(), Rectangle<int> (202, 0, 203, 300));
    EXPECT_EQ (rows[0].getBounds(), Rectangle<int> (202, 0, 203, 146));
    EXPECT_EQ (rows[1].getBounds(), Rectangle<int> (202, 154, 203, 146));
    EXPECT_TRUE (dock->contains (&rows[1]));
    EXPECT_EQ (dock->getNumVisibleComponents(), 2) << "the first panel's";

    // The first panel's components go back to their creators; the others go with the dock.
    juce::Component::SafePointer<juce::Component> top (&rows[0]), bottom (&rows[1]);
    // The dock deletes the nested panel's components, so the unique_ptrs have to give them up, or
    // each would be deleted twice.
    for (auto& row : rows.components)
        row.release();
    dock.reset();
    EXPECT_EQ (top, nullptr);
    EXPECT_EQ (bottom, nullptr);
    EXPECT_EQ (columns[0].getParentComponent(), nullptr);
}
