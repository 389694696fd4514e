/*
 * Tests that drive the builder as a stack of boxes: a pushed box becomes a child of the box below
 * it, slots and image layers are added to the top box without going on the stack, and pop takes
 * the top off. The last pop hands the finished tree to the caller, and deleting that root deletes
 * everything below it. The tests check the tree by type, name, slot list and child order, then
 * give the root a size and compare the resulting bounds, or a rendered snapshot, with worked
 * values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_DrawableSlicedImage.h"

using namespace orva;

namespace
{
/** A PNG made in code: left half opaque white, right half transparent. */
juce::MemoryBlock makePng (int w, int h)
{
    // The final true clears the new image to transparent, so only the left part has to be painted.
    // The split is w / 2 in integers: an odd width leaves the extra column transparent.
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear ({ 0, 0, w / 2, h }, juce::Colours::white);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Adds one to a counter of the test on destruction. The counter is held by reference, so it must
// outlive the component.
struct Counted : juce::Component
{
    explicit Counted (int& deathsToCount) : deaths (deathsToCount) {}
    ~Counted() override { ++deaths; }
    int& deaths;
};
} // namespace

TEST (BoxBuilder, CreateBoxMakesEachTypeWithItsSpacingAndName)
{
    // The type is a raw int so that the table also pins the number behind each enumerator. Only
    // type 0 takes the value as its spacing ratio; in the other rows the value means something
    // else or nothing, and the spacing must stay 0.
    struct Case { int type; float value; const char* name; const char* what; float spacing; } cases[] = {
        { 0, 0.5f, "", "flat", 0.5f },
        { 1, 0.5f, "stack", "stack", 0.0f },
        { 2, 0.25f, "dual", "dual", 0.0f },
        { 3, 0.3f, "", "butterfly", 0.0f },
        { 4, 1.0f, "", "positioning", 0.0f },
        { 5, 1.0f, "", "constraining", 0.0f },
    };
    for (const auto& c : cases)
    {
        // createBox returns a raw pointer that the caller owns until it is pushed, hence the
        // unique_ptr.
        std::unique_ptr<ComponentBox> box (BoxBuilder::createBox ((BoxBuilder::BoxType) c.type, c.value, c.name));
        ASSERT_NE (box, nullptr) << c.what;
        EXPECT_EQ (box->getSpacingRatio(), c.spacing) << c.what;
        EXPECT_EQ (box->getName(), juce::String (c.name)) << c.what;
    }
    // The temporary unique_ptr lives to the end of the full expression, so the comparison is done
    // before the box is deleted.
    EXPECT_NE (dynamic_cast<StackBox*> (std::unique_ptr<ComponentBox> (BoxBuilder::createBox (BoxBuilder::StackBox, 0.5f, "n")).get()), nullptr);
    std::unique_ptr<ComponentBox> dual (BoxBuilder::createBox (BoxBuilder::DualBox, 0.25f, ""));
    // A reference cast throws on a wrong type, so the test fails here instead of reading through a
    // null pointer.
    EXPECT_EQ (dynamic_cast<DualBox&> (*dual).getFirstComponentSizeRatio(), 0.25f);
    std::unique_ptr<ComponentBox> butterfly (BoxBuilder::createBox (BoxBuilder::ButterflyBox, 0.3f, ""));
    EXPECT_EQ (dynamic_cast<ButterflyBox&> (*butterfly).getBodySizeRatio(), 0.3f);
    // One past each end of the valid range 0 to 5 gives null.
    EXPECT_EQ (BoxBuilder::createBox ((BoxBuilder::BoxType) 6, 0.5f, "x"), nullptr);
    EXPECT_EQ (BoxBuilder::createBox ((BoxBuilder::BoxType) -1, 0.5f, "x"), nullptr);
}

TEST (BoxBuilder, TheSessionRecipeBuildsItsTreeAndTheRootOwnsEverything)
{
    // Declared outside the block, since the components still write to it while the root is
    // destroyed at the closing brace.
    int deaths = 0;
    const auto png = makePng (20, 10);
    SlicedImageLayer* layer = nullptr;
    {
        BoxBuilder builder;
        builder.push (BoxBuilder::createBox (BoxBuilder::PositioningBox, 1.0f, {}));
        // The butterfly is now the top, so the boxes pushed in the loop become its children.
        EXPECT_TRUE (builder.pushPositionedBox ("0 0 0M 0M", BoxBuilder::ButterflyBox, 0.3f, "sessionButterfly"));
        for (auto* name : { "playerA", "mixer", "playerB" })
        {
            builder.pushBox (BoxBuilder::ConstrainingBox, 1.0f, {});
            auto* top = builder.getTop();
            builder.pushSlot (name);
            EXPECT_EQ (builder.getTop(), top) << "a slot does not change the stack";
            // Takes off only the constraining box, so the next round adds a sibling to the
            // butterfly and not a nested box. The result can be dropped because the parent already
            // owns that box.
            builder.pop();
        }
        // With the butterfly off the stack the positioning box is the top again, which makes the
        // image layer the second child of the root.
        builder.pop();
        layer = builder.pushImage (png.getData(), (int) png.getSize(), -1, 16);
        std::unique_ptr<ComponentBox> root (builder.pop());
        EXPECT_EQ (builder.size(), 0);

        ASSERT_EQ (root->getNumChildComponents(), 2);
        auto* butterfly = dynamic_cast<ButterflyBox*> (root->getChildComponent (0));
        ASSERT_NE (butterfly, nullptr);
        EXPECT_EQ (butterfly->getName(), "sessionButterfly");
        EXPECT_EQ (root->getSlots(), juce::StringArray ({ "playerA", "mixer", "playerB" }));
        EXPECT_EQ (root->getChildComponent (1), layer);

        root->setSize (1000, 400);
        EXPECT_EQ (butterfly->getBounds(), juce::Rectangle<int> (0, 0, 1000, 400));
        // The slot's parent is its constraining box. The body takes 0.3 x 1000 = 300 and each side
        // (1000 - 300) / 2 = 350, so the middle box starts at 350.
        EXPECT_EQ (root->findSlot ("mixer")->getParentComponent()->getBoundsInParent(), juce::Rectangle<int> (350, 0, 300, 400));

        for (auto* name : { "playerA", "mixer", "playerB" })
            EXPECT_TRUE (root->insertComponent (new Counted (deaths), name));
        EXPECT_EQ (deaths, 0);
    }
    EXPECT_EQ (deaths, 3) << "deleting the root deletes the inserted components (the leak detector sees the rest)";
}

TEST (BoxBuilder, PositionedSlotsKeepTheirPositionsInOrder)
{
    BoxBuilder builder;
    builder.push (BoxBuilder::createBox (BoxBuilder::PositioningBox, 1.0f, {}));
    EXPECT_TRUE (builder.pushPositionedSlot ("0 0 50% 0M", "left"));
    EXPECT_TRUE (builder.pushPositionedSlot ("0Rr 0 50% 0M", "right"));
    // One pop is enough, as slots never went on the stack.
    std::unique_ptr<ComponentBox> root (builder.pop());
    auto& positioning = dynamic_cast<PositioningBox&> (*root);
    EXPECT_EQ (positioning.getPositions().size(), 2u);
    // Half of 200 is 100 for both slots. The right one is measured from the right edge: 200 - 0 -
    // 100 = 100.
    root->setSize (200, 30);
    EXPECT_EQ (root->findSlot ("left")->getBounds(), juce::Rectangle<int> (0, 0, 100, 30));
    EXPECT_EQ (root->findSlot ("right")->getBounds(), juce::Rectangle<int> (100, 0, 100, 30));
    EXPECT_EQ (root->getSlots(), juce::StringArray ({ "left", "right" }));

    // A text that is no position is refused but still takes its place, so order holds.
    BoxBuilder other;
    other.push (BoxBuilder::createBox (BoxBuilder::PositioningBox, 1.0f, {}));
    EXPECT_FALSE (other.pushPositionedSlot ("0 0 wide 0M", "bad"));
    // This is child 1 and must find its text at index 1. Without an entry for the refused text the
    // two lists would be off by one.
    EXPECT_TRUE (other.pushPositionedSlot ("10 0 5 5", "good"));
    std::unique_ptr<ComponentBox> otherRoot (other.pop());
    otherRoot->setSize (100, 100);
    EXPECT_EQ (otherRoot->findSlot ("good")->getBounds(), juce::Rectangle<int> (10, 0, 5, 5));
}

TEST (BoxBuilder, ImageLayersCarryTheDecodedImageAndItsSlices)
{
    const auto png = makePng (20, 10);
    BoxBuilder builder;
    builder.push (BoxBuilder::createBox (BoxBuilder::StackBox, 0.0f, {}));
    // The slice arguments come as y, then x: 3 is read back from getSliceY and 16 from getSliceX.
    auto* layer = builder.pushImage (png.getData(), (int) png.getSize(), 3, 16);
    auto* opaque = builder.pushOpaqueImage (png.getData(), (int) png.getSize(), -1, -1);
    const char junk[] = "not an image";
    auto* broken = builder.pushImage (junk, (int) sizeof (junk), 4, 5);
    std::unique_ptr<ComponentBox> root (builder.pop());

    const auto& d = layer->getSlicedImage();
    EXPECT_EQ (d.getImage().getWidth(), 20);
    EXPECT_EQ (d.getTargetWidth(), 20);
    EXPECT_EQ (d.getTargetHeight(), 10);
    EXPECT_EQ (d.getSliceY(), 3);
    EXPECT_EQ (d.getSliceX(), 16);
    EXPECT_FALSE (layer->isOpaque());
    EXPECT_TRUE (opaque->isOpaque());
    // Both start as the opposite of what is expected, so a call that wrote nothing would fail.
    bool self = true, children = false;
    layer->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
    EXPECT_NE (layer->getCachedComponentImage(), nullptr) << "buffered to an image";
    // Images compare equal when they share the same pixel data, not when their pixels merely
    // match, so this shows that the PNG was not decoded into two images.
    EXPECT_EQ (d.getImage(), opaque->getSlicedImage().getImage()) << "one image per resource";

    const auto& none = broken->getSlicedImage();
    EXPECT_FALSE (none.getImage().isValid());
    EXPECT_EQ (none.getTargetWidth(), 0);
    EXPECT_EQ (none.getTargetHeight(), 0);
    // The 4 and 5 passed in are dropped when the data cannot be decoded.
    EXPECT_EQ (none.getSliceX(), -1);
    EXPECT_EQ (none.getSliceY(), -1);
    EXPECT_EQ (root->getNumChildComponents(), 3);

    // The stack box spreads every layer over itself; the opaque one (on top of the
    // first) shows red through its transparent right half.
    root->setSize (40, 10);
    // The points x = 2 and x = 35 lie well away from the middle, where white meets transparent.
    // The broken layer is the topmost child, so the colours also show that it covers nothing
    // there.
    const auto snapshot = root->createComponentSnapshot (root->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (snapshot.getPixelAt (2, 2), juce::Colour (juce::Colours::white));
    EXPECT_EQ (snapshot.getPixelAt (35, 2), juce::Colour (juce::Colours::red));
}
