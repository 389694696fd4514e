/*
 * Tests three containers that place their children when they are resized. The first holds two
 * trees and shows one of them depending on its height, moving components between slots of the same
 * name when it switches. The second divides itself into a grid, and the third gives its whole area
 * to a single child. Each test adds children, sets a size and then reads back bounds, parents or
 * pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orva/ui/utility/orva_Box.h"

using namespace orva;
using juce::Rectangle;

namespace
{
/** Counts how often it is moved into another parent. */
struct Widget : juce::Component
{
    // JUCE calls this for a change anywhere up the chain of parents, not just the direct one, so
    // the test compares counts before and after instead of expecting a fixed number.
    void parentHierarchyChanged() override { ++reparented; }
    int reparented = 0;
};

// The caller gets a root that nobody owns yet. Its slots have no spacing and share the width
// equally in the order of the names.
ComponentBox* treeWithSlots (std::initializer_list<const char*> names)
{
    auto* root = new FlatBox (0.0f);
    for (auto* name : names)
        root->addAndMakeVisible (new ComponentSlot (name));
    return root;
}
} // namespace

TEST (Box, SwitchesTreesAtTheThresholdAndMovesTheComponents)
{
    auto* normal = treeWithSlots ({ "a", "b", "onlyNormal" });
    auto* compact = treeWithSlots ({ "b", "a" });
    Box box (normal, compact, 24);
    EXPECT_EQ (box.getChildComponent (0), normal) << "the normal tree at once";

    auto* a = new Widget();
    auto* b = new Widget();
    auto* kept = new Widget();
    normal->insertComponent (a, "a");
    normal->insertComponent (b, "b");
    normal->insertComponent (kept, "onlyNormal");

    // 23 is below the threshold of 24, so the compact tree takes over. Its first slot is "b",
    // which therefore gets the left 50 of 100 pixels.
    box.setSize (100, 23);
    EXPECT_EQ (box.getShownTree(), 1);
    EXPECT_EQ (box.getChildComponent (0), compact);
    EXPECT_EQ (box.getNumChildComponents(), 1);
    EXPECT_EQ (compact->findComponent ("a"), a);
    EXPECT_EQ (compact->findComponent ("b"), b);
    EXPECT_EQ (normal->findComponent ("onlyNormal"), kept) << "a slot the other tree lacks keeps its component";
    EXPECT_EQ (compact->getBounds(), Rectangle<int> (0, 0, 100, 23));
    EXPECT_EQ (b->getBounds(), Rectangle<int> (0, 0, 50, 23)) << "laid out in its new slot";

    // Taken after the first switch, so that only moves caused by the next two sizes would show.
    const int moves = a->reparented + b->reparented;
    box.setSize (90, 10);
    box.setSize (80, 1);
    EXPECT_EQ (a->reparented + b->reparented, moves) << "the same side moves nothing";
    EXPECT_EQ (compact->getBounds(), Rectangle<int> (0, 0, 80, 1));

    box.setSize (100, 24);
    EXPECT_EQ (box.getShownTree(), 0) << "at the threshold the normal tree";
    EXPECT_EQ (box.getChildComponent (0), normal);
    EXPECT_EQ (normal->findComponent ("a"), a);
    EXPECT_EQ (normal->findComponent ("b"), b);
    // The component was moved and not shared, so the slot it left is empty.
    EXPECT_EQ (compact->findComponent ("a"), nullptr);
    EXPECT_EQ (normal->findComponent ("onlyNormal"), kept);
}

TEST (ArrayBox, PlacesChildrenInAGridOfItsColumns)
{
    // Rows are children / columns in whole numbers, at least one. Six children in four columns
    // give 6 / 4 = 1 row, so the last two land at y = 30, below the visible box. For 101 x 31 with
    // eight children the cells are 101 / 4 = 25 by 31 / 2 = 15, and the leftover pixels stay
    // empty.
    struct Case { int columns, children, w, h; std::vector<Rectangle<int>> expected; } cases[] = {
        { 4, 4, 100, 30, { { 0, 0, 25, 30 }, { 25, 0, 25, 30 }, { 50, 0, 25, 30 }, { 75, 0, 25, 30 } } },
        { 4, 6, 100, 30, { { 0, 0, 25, 30 }, { 25, 0, 25, 30 }, { 50, 0, 25, 30 }, { 75, 0, 25, 30 },
                           { 0, 30, 25, 30 }, { 25, 30, 25, 30 } } },
        { 4, 8, 101, 31, { { 0, 0, 25, 15 }, { 25, 0, 25, 15 }, { 50, 0, 25, 15 }, { 75, 0, 25, 15 },
                           { 0, 15, 25, 15 }, { 25, 15, 25, 15 }, { 50, 15, 25, 15 }, { 75, 15, 25, 15 } } },
        { 4, 2, 100, 30, { { 0, 0, 25, 30 }, { 25, 0, 25, 30 } } }, // no complete row: one row
        { 0, 1, 100, 30, { { 0, 0, 100, 30 } } },                    // no columns: one
    };
    for (const auto& c : cases)
    {
        ArrayBox box (c.columns);
        // Declared after the box, so the children are destroyed first and detach themselves from
        // it.
        std::vector<std::unique_ptr<juce::Component>> children;
        for (int i = 0; i < c.children; ++i)
        {
            children.push_back (std::make_unique<juce::Component>());
            box.addAndMakeVisible (*children.back());
        }
        box.setSize (c.w, c.h);
        std::vector<Rectangle<int>> bounds;
        for (auto& child : children)
            bounds.push_back (child->getBounds());
        EXPECT_EQ (bounds, c.expected) << c.columns << " columns, " << c.children << " children";
    }
    ArrayBox empty (4);
    empty.setSize (10, 10); // no children: nothing to divide
}

TEST (ComponentContainer, FillsWithItsOnlyChildAndShowsRedWhenEmpty)
{
    ComponentContainer container (true);
    container.setSize (20, 10);
    auto snapshot = container.createComponentSnapshot (container.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (snapshot.getPixelAt (0, 0), juce::Colour (juce::Colours::red));
    EXPECT_EQ (snapshot.getPixelAt (19, 9), juce::Colour (juce::Colours::red));

    auto* content = new juce::Component();
    container.setContent (content);
    container.addAndMakeVisible (content);
    // A size different from the first one, because JUCE calls resized only on a real change.
    container.setSize (30, 12);
    EXPECT_EQ (content->getBounds(), Rectangle<int> (0, 0, 30, 12));
    snapshot = container.createComponentSnapshot (container.getLocalBounds(), true, 1.0f);
    // The content draws nothing itself, so a transparent pixel means the red is gone.
    EXPECT_EQ (snapshot.getPixelAt (0, 0).getAlpha(), 0);

    juce::Component second;
    container.addAndMakeVisible (second);
    container.setSize (40, 40);
    EXPECT_EQ (content->getBounds(), Rectangle<int> (0, 0, 30, 12)) << "two children: neither laid out";
    // This child lives on the stack and belongs to the test, so it is taken out before the
    // container goes.
    container.removeChildComponent (&second);
}
