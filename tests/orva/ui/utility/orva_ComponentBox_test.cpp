/*
 * Tests the layout, the attitude and the slots of the box family. Layout cases give a box its
 * children, then a size, and compare the children's bounds in child order with values worked out
 * by hand. An attitude set on a root has to travel down through nested boxes and slots and lay
 * them out again. Slots are found by name through the whole tree and own what they hold, which is
 * followed with a counter of deletions. The last test renders a slot off screen and measures the
 * drawn pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orva/ui/utility/orva_ComponentBox.h"

using namespace orva;
using juce::Rectangle;

namespace
{
/** Counts its own deletions, so ownership is seen. */
struct Counted : juce::Component
{
    explicit Counted (int& deathsToCount) : deaths (deathsToCount) {}
    ~Counted() override { ++deaths; }
    // Shared by all instances in a test, so it has to be declared outside the block whose end
    // destroys them.
    int& deaths;
};

// The bounds come in the order the children were added, so expected lists can be compared by
// index.
std::vector<Rectangle<int>> childBounds (const juce::Component& box)
{
    std::vector<Rectangle<int>> bounds;
    for (auto* child : box.getChildren())
        bounds.push_back (child->getBounds());
    return bounds;
}

// The children are plain components that the box has to delete, since nothing else keeps a pointer
// to them.
void addChildren (juce::Component& box, int n)
{
    for (int i = 0; i < n; ++i)
        box.addAndMakeVisible (new juce::Component());
}

struct LayoutCase
{
    const char* what;
    // A factory instead of a box, as components cannot be copied and each case needs a fresh one.
    std::function<ComponentBox*()> make;
    // For the flat box 0 gives a row and 1 a column.
    int attitude;
    // Swaps the axis that the attitude asks for: attitude 0 inverted is a column, attitude 1
    // inverted a row.
    bool inverted;
    int children;
    Rectangle<int> size;
    std::vector<Rectangle<int>> expected;
};
} // namespace

TEST (ComponentBox, SpacingRoundsTheSinglePrecisionProductHalfToEvenAndIsZeroForAnEmptyBox)
{
    // The ratio applies to the shorter side: 100 x 20 at 0.1 gives 0.1 x 20 = 2, not 10. The two
    // halves, 2.5 and 3.5, tell rounding to even apart from rounding up, which would give 3 and 4.
    struct Case { int w, h; float ratio; int spacing; } cases[] = {
        { 100, 20, 0.1f, 2 },
        { 0, 20, 0.5f, 0 },
        { 20, 0, 0.5f, 0 },
        { 5, 10, 0.5f, 2 },   // 2.5 -> 2
        { 7, 10, 0.5f, 4 },   // 3.5 -> 4
        { 300, 200, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        FlatBox box (c.ratio);
        box.setSize (c.w, c.h);
        EXPECT_EQ (box.getCurrentSpacing(), c.spacing) << c.w << "x" << c.h << " ratio " << c.ratio;
    }
}

// Spacing goes before, between and after the children, and only the rest is shared out. In the
// first case the spacing is 0.1 x 20 = 2 and the free length 100 - 4 x 2 = 92. Each child gets 92
// / 3 = 30, so they start at 2, 34 and 66 and the last ends at 96. The dual column of 50 x 106 has
// spacing 5 and 106 - 3 x 5 = 91 free: the first child gets 45, the second the remaining 46,
// starting at 5 + 45 + 5 = 55.
TEST (ComponentBox, EachTypeLaysOutByItsRule)
{
    // A negative ratio is a fixed size in pixels: -64 makes the first child 64 long. In the
    // butterfly the body is sized first and the sides share what is left: with body -10 and
    // spacing 2, 100 - 8 = 92 is free, the body takes 10 and each side (92 - 10) / 2 = 41. For a
    // length of 5 the body is 2 and each side (5 - 2) / 2 = 1, so the last pixel stays empty.
    // Unlike the flat box, the two ways to a butterfly column differ: attitude 1 reverses the
    // children, inversion keeps their order.
    const LayoutCase cases[] = {
        { "flat row, spacing 0.1: 96 to 99 stay empty", [] { return new FlatBox (0.1f); }, 0, false, 3, { 100, 20 },
          { { 2, 2, 30, 16 }, { 34, 2, 30, 16 }, { 66, 2, 30, 16 } } },
        { "flat column from attitude 1", [] { return new FlatBox (0.1f); }, 1, false, 3, { 20, 100 },
          { { 2, 2, 16, 30 }, { 2, 34, 16, 30 }, { 2, 66, 16, 30 } } },
        { "flat column from attitude 0 inverted", [] { return new FlatBox (0.0f); }, 0, true, 2, { 10, 11 },
          { { 0, 0, 10, 5 }, { 0, 5, 10, 5 } } },
        { "flat row from attitude 1 inverted", [] { return new FlatBox (0.0f); }, 1, true, 2, { 11, 10 },
          { { 0, 0, 5, 10 }, { 5, 0, 5, 10 } } },
        { "stack: every child over the whole box", [] { return new StackBox(); }, 0, false, 2, { 40, 30 },
          { { 0, 0, 40, 30 }, { 0, 0, 40, 30 } } },
        { "dual floors the ratio of the free length", [] { return new DualBox (0.25f, 0.0f); }, 0, false, 2, { 200, 30 },
          { { 0, 0, 50, 30 }, { 50, 0, 150, 30 } } },
        { "dual floors 0.3 x 99 = 29.7", [] { return new DualBox (0.3f, 0.0f); }, 0, false, 2, { 99, 30 },
          { { 0, 0, 29, 30 }, { 29, 0, 70, 30 } } },
        { "dual with a fixed first size", [] { return new DualBox (-64.0f, 0.0f); }, 0, false, 2, { 200, 30 },
          { { 0, 0, 64, 30 }, { 64, 0, 136, 30 } } },
        { "dual spaced in a column", [] { return new DualBox (0.5f, 0.1f); }, 1, false, 2, { 50, 106 },
          { { 5, 5, 40, 45 }, { 5, 55, 40, 46 } } },
        { "dual with three children: the flat rule", [] { return new DualBox (0.25f, 0.1f); }, 0, false, 3, { 100, 20 },
          { { 2, 2, 30, 16 }, { 34, 2, 30, 16 }, { 66, 2, 30, 16 } } },
        { "butterfly rounds the body", [] { return new ButterflyBox (0.3f, 0.0f); }, 0, false, 3, { 1000, 40 },
          { { 0, 0, 350, 40 }, { 350, 0, 300, 40 }, { 650, 0, 350, 40 } } },
        { "butterfly body 0.5 x 5 = 2.5 rounds to 2", [] { return new ButterflyBox (0.5f, 0.0f); }, 0, false, 3, { 5, 4 },
          { { 0, 0, 1, 4 }, { 1, 0, 2, 4 }, { 3, 0, 1, 4 } } },
        { "butterfly with two children: the third place stays empty", [] { return new ButterflyBox (0.3f, 0.0f); }, 0, false, 2, { 1000, 40 },
          { { 0, 0, 350, 40 }, { 350, 0, 300, 40 } } },
        { "butterfly attitude 1: a column with child 2 on top", [] { return new ButterflyBox (0.3f, 0.0f); }, 1, false, 3, { 40, 1000 },
          { { 0, 650, 40, 350 }, { 0, 350, 40, 300 }, { 0, 0, 40, 350 } } },
        { "butterfly attitude 0 inverted: a column with child 0 on top", [] { return new ButterflyBox (0.3f, 0.0f); }, 0, true, 3, { 40, 1000 },
          { { 0, 0, 40, 350 }, { 0, 350, 40, 300 }, { 0, 650, 40, 350 } } },
        { "butterfly with fixed body and spacing", [] { return new ButterflyBox (-10.0f, 0.1f); }, 0, false, 3, { 100, 20 },
          { { 2, 2, 41, 16 }, { 45, 2, 10, 16 }, { 57, 2, 41, 16 } } },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<ComponentBox> box (c.make());
        box->setInverted (c.inverted);
        box->setAttitude (c.attitude);
        addChildren (*box, c.children);
        // The size comes last, so that the layout it triggers already sees the direction and all
        // the children.
        box->setSize (c.size.getWidth(), c.size.getHeight());
        EXPECT_EQ (childBounds (*box), c.expected) << c.what;
    }
}

TEST (ComponentBox, ConstrainingBoxClampsFromTheTopLeftAndCentres)
{
    // The limits are 10 x 10 to 800 x 400. A length of 1200 is cut to 800 and, when centred,
    // starts at 1200 / 2 - 400 = 200; an axis that is not centred starts at 0. A box of 5 x 5
    // still gives its child 10 x 10, so the child reaches beyond the box.
    struct Case { int w, h; bool centreX, centreY; Rectangle<int> expected; } cases[] = {
        { 1200, 300, true, false, { 200, 0, 800, 300 } },
        { 1200, 300, false, false, { 0, 0, 800, 300 } },
        { 1200, 500, true, true, { 200, 50, 800, 400 } },
        { 5, 5, false, false, { 0, 0, 10, 10 } },
        { 1201, 300, true, false, { 200, 0, 800, 300 } }, // (int) 600.5 - 400
    };
    for (const auto& c : cases)
    {
        ConstrainingBox box;
        box.setSizeLimits (10, 10, 800, 400, c.centreX, c.centreY);
        auto* child = new juce::Component();
        box.addAndMakeVisible (child);
        box.setSize (c.w, c.h);
        EXPECT_EQ (child->getBounds(), c.expected) << c.w << "x" << c.h;
    }

    ConstrainingBox empty;
    empty.setSize (100, 100); // nothing to lay out, nothing happens
    EXPECT_EQ (empty.getNumChildComponents(), 0);
}

TEST (ComponentBox, PositioningBoxPlacesTheIthChildByTheIthPosition)
{
    PositioningBox box;
    // Measured from the right edge: 400 - 8 - 20 = 372.
    box.addPosition (*PositionedRectangle::fromString ("8Rr 4 20 67"));
    // The size is the parent's less 8, so 392 x 192. Centred on (200, 100) it starts at 200 - 196
    // = 4 and 100 - 96 = 4.
    box.addPosition (*PositionedRectangle::fromString ("50%c 50%c 8M 8M"));
    box.addPosition (*PositionedRectangle::fromString ("0 0 1 1")); // no child: skipped
    addChildren (box, 2);
    box.setSize (400, 200);
    EXPECT_EQ (childBounds (box), (std::vector<Rectangle<int>> { { 372, 4, 20, 67 }, { 4, 4, 392, 192 } }));

    auto* unplaced = new juce::Component();
    // Bounds that no layout here would produce, so any move would show.
    unplaced->setBounds (1, 2, 3, 4);
    // Drops the positions but not the two earlier children, so the new one is the third child and
    // has no entry.
    box.clearPositions();
    box.addAndMakeVisible (unplaced);
    box.setSize (300, 100);
    EXPECT_EQ (unplaced->getBounds(), Rectangle<int> (1, 2, 3, 4)) << "a child without a position stays";
}

TEST (ComponentBox, AnAttitudeChangeReachesEveryRockingDescendantAndRelaysOut)
{
    FlatBox root (0.0f);
    auto* inner = new FlatBox (0.0f);
    auto* slot = new ComponentSlot ("leaf");
    inner->addAndMakeVisible (slot);
    inner->addAndMakeVisible (new juce::Component());
    root.addAndMakeVisible (inner);
    root.addAndMakeVisible (new juce::Component());
    // A square, so that the later change of direction cannot come from the shape. The width halves
    // at each level: 100, 50, 25.
    root.setSize (100, 100);
    EXPECT_EQ (inner->getBounds(), Rectangle<int> (0, 0, 50, 100));
    EXPECT_EQ (slot->getBounds(), Rectangle<int> (0, 0, 25, 100));

    // No size is set after this, so the new bounds come from the attitude change alone. The plain
    // components have no attitude and are simply laid out.
    root.setAttitude (1);
    EXPECT_EQ (inner->getAttitude(), 1);
    EXPECT_EQ (slot->getAttitude(), 1);
    EXPECT_EQ (inner->getBounds(), Rectangle<int> (0, 0, 100, 50));
    EXPECT_EQ (slot->getBounds(), Rectangle<int> (0, 0, 100, 25));
}

TEST (ComponentBox, SlotsOwnWhatIsInsertedAndHandItBackOnRetrieval)
{
    int deaths = 0;
    {
        FlatBox root (0.0f);
        auto* inner = new StackBox();
        inner->setName ("inner");
        // This slot sits one level down, so calls on the root with "b" have to search the nested
        // box.
        inner->addAndMakeVisible (new ComponentSlot ("b"));
        root.addAndMakeVisible (new ComponentSlot ("a"));
        root.addAndMakeVisible (inner);
        root.setSize (100, 50);

        auto* first = new Counted (deaths);
        EXPECT_TRUE (root.insertComponent (first, "b"));
        EXPECT_EQ (root.findComponent ("b"), first);
        EXPECT_EQ (first->getBounds(), Rectangle<int> (0, 0, 50, 50)) << "laid out over the slot";
        EXPECT_TRUE (first->isVisible());

        // Replacing normally deletes the old content. Here old and new are the same object, which
        // must survive.
        EXPECT_TRUE (root.insertComponent (first, "b")) << "its own component again";
        EXPECT_EQ (deaths, 0);
        EXPECT_EQ (root.findComponent ("b"), first);

        auto* second = new Counted (deaths);
        EXPECT_TRUE (root.insertComponent (second, "b"));
        EXPECT_EQ (deaths, 1) << "the replaced component is deleted";

        // The call takes ownership even when it fails, so the caller must not use or delete the
        // pointer afterwards.
        EXPECT_FALSE (root.insertComponent (new Counted (deaths), "B")) << "names compare with case";
        EXPECT_EQ (deaths, 2) << "a component without a slot is deleted";

        // Retrieval passes ownership back to the caller, so the slot no longer deletes the
        // component.
        std::unique_ptr<juce::Component> back (root.retrieveComponent ("b"));
        EXPECT_EQ (back.get(), second);
        EXPECT_EQ (back->getParentComponent(), nullptr);
        EXPECT_EQ (root.findComponent ("b"), nullptr);
        EXPECT_EQ (root.retrieveComponent ("b"), nullptr) << "an empty slot";
        EXPECT_EQ (root.retrieveComponent ("none"), nullptr);
        // The third deletion, after the replaced component and the one that found no slot.
        back.reset();
        EXPECT_EQ (deaths, 3);

        EXPECT_TRUE (root.insertComponent (new Counted (deaths), "a"));
        EXPECT_TRUE (root.insertComponent (new Counted (deaths), "b"));
        // Null is a valid argument: the content of "a" is deleted and the call still returns true.
        // The component in "b" is left for the root to delete as the fifth.
        EXPECT_TRUE (root.insertComponent (nullptr, "a"));
        EXPECT_EQ (deaths, 4) << "inserting null empties the slot";
    }
    EXPECT_EQ (deaths, 5) << "the root deletes what its slots hold";
}

TEST (ComponentBox, SearchEntersABoxInsertedIntoASlotAndTheListShowsItsLeaves)
{
    FlatBox root (0.0f);
    root.addAndMakeVisible (new ComponentSlot ("first"));
    auto* named = new FlatBox (0.0f);
    named->setName ("namedWithoutBoxChildren");
    named->addAndMakeVisible (new juce::Component());
    root.addAndMakeVisible (named);
    root.addAndMakeVisible (new FlatBox (0.0f)); // unnamed, no children: not listed
    root.addAndMakeVisible (new juce::Component()); // not a box: not listed
    root.addAndMakeVisible (new ComponentSlot ("holder"));

    // Left unnamed and given slots of its own, so the list has to show those slots instead of this
    // box.
    auto* insertedTree = new StackBox();
    insertedTree->addAndMakeVisible (new ComponentSlot ("deep1"));
    insertedTree->addAndMakeVisible (new ComponentSlot ("deep2"));
    ASSERT_TRUE (root.insertComponent (insertedTree, "holder"));

    // The order is depth first in child order. "holder" is missing because it now contains a box,
    // and the slots of that box stand in its place.
    EXPECT_EQ (root.getSlots(), juce::StringArray ({ "first", "namedWithoutBoxChildren", "deep1", "deep2" }));
    EXPECT_NE (root.findSlot ("deep2"), nullptr);
    // The search without descent does not look into the box held by "holder", while findSlot does.
    EXPECT_EQ (root.findSlotHere ("deep2"), nullptr);
    EXPECT_EQ (root.findSlotHere ("first"), root.findSlot ("first"));
    EXPECT_TRUE (root.insertComponent (new juce::Component(), "deep2"));
    EXPECT_NE (insertedTree->findComponent ("deep2"), nullptr);
}

TEST (ComponentSlot, AnEmptySlotPaintsItsNameInLightGreyWithAnOutline)
{
    // Paints the slot on a transparent canvas of its own size without a window, starting from a
    // fixed font height, so any pixel with alpha was drawn by the slot or its content.
    auto paint = [] (ComponentSlot& slot)
    {
        juce::Image canvas (juce::Image::ARGB, slot.getWidth(), slot.getHeight(), true);
        juce::Graphics g (canvas);
        g.setFont (20.0f);
        slot.paintEntireComponent (g, true);
        return canvas;
    };
    // Counts the faint pixels at the edges of letters too, since any alpha above 0 is enough.
    auto countLit = [] (const juce::Image& image, Rectangle<int> area)
    {
        int lit = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return lit;
    };

    const juce::Colour lightgrey (juce::Colours::lightgrey);
    ComponentSlot slot ("MMMMMMMM");
    slot.setSize (200, 60);
    auto empty = paint (slot);
    EXPECT_EQ (empty.getPixelAt (0, 0), lightgrey);
    EXPECT_EQ (empty.getPixelAt (199, 59), lightgrey);
    EXPECT_EQ (empty.getPixelAt (100, 0), lightgrey);
    EXPECT_EQ (empty.getPixelAt (1, 1).getAlpha(), 0) << "the outline is one pixel";
    // The area starts two pixels in on every side, which keeps the outline out of the count.
    const int rowText = countLit (empty, { 2, 2, 196, 56 });
    EXPECT_GT (rowText, 200) << "the name is drawn";
    EXPECT_EQ (countLit (empty, { 2, 2, 40, 56 }), 0) << "centred, so the left stays clear";

    // Turned clockwise by 0.157 rad (the framework's y axis points down): the right end lower.
    auto centreOfInk = [&] (const juce::Image& image, Rectangle<int> area)
    {
        double sum = 0, n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0) { sum += y; ++n; }
        return sum / n;
    };
    // Compares the right half with the left half. The 3 pixels demand a clear tilt and not just
    // uneven letter edges.
    EXPECT_GT (centreOfInk (empty, { 100, 2, 98, 56 }), centreOfInk (empty, { 2, 2, 98, 56 }) + 3.0);

    // In the column case the name is turned nearly upright (4.87 rad).
    auto inkBounds = [] (const juce::Image& image, Rectangle<int> area)
    {
        Rectangle<int> ink;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ink = ink.isEmpty() ? Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
        return ink;
    };
    ComponentSlot column ("MMMMMMMM");
    column.setAttitude (1);
    // A square leaves the direction of the text to the attitude. The angle 4.87 is about three
    // quarters of a turn, 4.71, plus the 0.157 of the row case.
    column.setSize (200, 200);
    const auto upright = inkBounds (paint (column), { 2, 2, 196, 196 });
    EXPECT_GT (upright.getHeight(), 2 * upright.getWidth());
    const auto flat = inkBounds (paint (slot), { 2, 2, 196, 56 });
    EXPECT_GT (flat.getWidth(), 2 * flat.getHeight());

    auto* widget = new juce::Component();
    // Set on the slot directly, with no search by name.
    slot.setComponent (widget);
    const auto full = paint (slot);
    // Checks the whole area, borders included, so the outline has to be gone as well as the name.
    // The widget is a plain component and draws nothing.
    EXPECT_EQ (countLit (full, { 0, 0, 200, 60 }), 0) << "a slot with a component paints nothing of its own";

    // The widget belongs to the test from here on and is deleted at its end.
    std::unique_ptr<juce::Component> back (slot.retrieveComponent());
    EXPECT_EQ (countLit (paint (slot), { 2, 2, 196, 56 }), rowText) << "after retrieval the name again";
}
