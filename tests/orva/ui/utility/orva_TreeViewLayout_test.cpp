/*
 * Places a tree view and a content component side by side, or one above the other, in a
 * TreeViewLayout and checks sizes, ownership and repainting. The layout deletes the tree it still
 * holds when it is destroyed, but leaves the content alone unless a replacement asks for deletion.
 * Tests that keep their tree on the stack therefore take it out again before the scope ends.
 */
#include <gtest/gtest.h>

#include "orva/ui/utility/orva_TreeViewLayout.h"

using namespace orva;

namespace
{
// Counts the hierarchy changes and resizes it goes through, and says when it goes.
struct Probe : juce::Component
{
    // Opaque and filled with blue, so a snapshot tells the content from the red container behind
    // it.
    explicit Probe (bool* deletedFlag = nullptr) : deleted (deletedFlag) { setOpaque (true); }
    ~Probe() override
    {
        // The flag is written during destruction, so it has to outlive the component. Null means
        // that nobody asks.
        if (deleted != nullptr)
            *deleted = true;
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::blue); }
    void parentHierarchyChanged() override { ++hierarchyChanges; }
    void resized() override { ++resizes; }

    bool* deleted;
    int hierarchyChanges = 0;
    int resizes = 0;
};
} // namespace

TEST (TreeViewLayout, TheTreeTakesAFifthTheContentTheRest)
{
    struct Case
    {
        bool vertical;
        int length, tree;
    };
    // 20 % within 150..500 for the tree, 1 for the bar, the rest within 200..2000.
    const Case cases[] = { { false, 1001, 200 }, { false, 501, 150 }, { false, 3001, 500 }, { true, 1001, 200 } };
    // At 501 a fifth would be about 100, so the minimum of 150 applies and the content gets 501 -
    // 150 - 1 = 350. At 3001 a fifth is about 600, which is cut to 500.
    for (const auto& c : cases)
    {
        TreeViewLayout layout (c.vertical);
        Probe tree, content;
        layout.setTreeView (&tree);
        layout.setComponent (&content, false);
        layout.setSize (c.vertical ? 300 : c.length, c.vertical ? c.length : 300);

        // The layout puts both components into containers of its own, so the division is read from
        // the parents' bounds.
        const auto treeArea = tree.getParentComponent()->getBounds();
        const auto contentArea = content.getParentComponent()->getBounds();
        const int treeLength = c.vertical ? treeArea.getHeight() : treeArea.getWidth();
        const int contentStart = c.vertical ? contentArea.getY() : contentArea.getX();
        const int contentLength = c.vertical ? contentArea.getHeight() : contentArea.getWidth();
        EXPECT_EQ (treeLength, c.tree) << c.length;
        EXPECT_EQ (contentStart, c.tree + 1) << "a bar of 1 between them";
        EXPECT_EQ (contentLength, c.length - c.tree - 1);
        EXPECT_EQ (tree.getBounds(), juce::Rectangle<int> (treeArea.getWidth(), treeArea.getHeight())) << "it fills its side";
        layout.setTreeView (nullptr); // the probe is the test's
    }
}

TEST (TreeViewLayout, TheSameTreeOrContentTwiceDoesNothing)
{
    TreeViewLayout layout (false);
    layout.setSize (1000, 300);
    Probe tree, content;
    layout.setTreeView (&tree);
    layout.setComponent (&content, false);
    // Taken after the first placing, so that removing and adding a component again would show as a
    // further change.
    const int treeChanges = tree.hierarchyChanges, contentChanges = content.hierarchyChanges;
    const int treeResizes = tree.resizes, contentResizes = content.resizes;

    layout.setTreeView (&tree);
    // Asks for the old content to be deleted while old and new are the same object. The call has
    // to return early, or it would delete a component on the stack.
    layout.setComponent (&content, true);
    EXPECT_EQ (tree.hierarchyChanges, treeChanges);
    EXPECT_EQ (content.hierarchyChanges, contentChanges);
    EXPECT_EQ (tree.resizes, treeResizes);
    EXPECT_EQ (content.resizes, contentResizes);
    layout.setTreeView (nullptr);
}

TEST (TreeViewLayout, ContentIsDeletedOnlyWhenAskedAndTheTreeWithTheLayout)
{
    // Declared before the components that write to them, so the flags still exist when the
    // destructors run.
    bool treeDeleted = false, firstDeleted = false, secondDeleted = false;
    auto second = std::make_unique<Probe> (&secondDeleted);
    {
        TreeViewLayout layout (false);
        layout.setSize (1000, 300);
        layout.setTreeView (new Probe (&treeDeleted));
        layout.setComponent (new Probe (&firstDeleted), false);
        auto* first = layout.getContentComponent();

        // Without deleteOld the first content is only taken out, so the pointer stays valid and
        // can be put back for the second half of the check.
        layout.setComponent (second.get(), false);
        EXPECT_FALSE (firstDeleted);
        layout.setComponent (first, false);
        layout.setComponent (second.get(), true);
        EXPECT_TRUE (firstDeleted) << "deleteOld deletes the replaced content";
        EXPECT_FALSE (treeDeleted);
    }
    EXPECT_TRUE (treeDeleted) << "the tree goes with the layout";
    EXPECT_FALSE (secondDeleted) << "the content stays its owner's";
}

TEST (TreeViewLayout, ANullContentShowsTheContainersRed)
{
    TreeViewLayout layout (false);
    layout.setSize (1000, 300);
    Probe content;
    layout.setComponent (&content, false);
    auto image = layout.createComponentSnapshot (layout.getLocalBounds(), true, 1.0f);
    // With a width of 1000 the content begins near x = 201, so this point lies well inside it.
    EXPECT_EQ (image.getPixelAt (600, 150), juce::Colour (juce::Colours::blue));

    layout.setComponent (nullptr, false);
    EXPECT_EQ (layout.getContentComponent(), nullptr);
    // Taken out but not deleted, since the test owns it.
    EXPECT_EQ (content.getParentComponent(), nullptr);
    image = layout.createComponentSnapshot (layout.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (600, 150), juce::Colour (juce::Colours::red));
    EXPECT_EQ (image.getPixelAt (999, 299), juce::Colour (juce::Colours::red));
}
