#pragma once

#include <deque>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_ComponentBox.h"

namespace orva
{
class SlicedImageLayer;

/** Builds a box tree in code: a stack of open boxes, operations that add and open a
    box, and operations that add a leaf (a slot or an image layer) to the open box.
    The builder owns nothing; the caller takes the root. */
class BoxBuilder
{
public:
    enum BoxType : int
    {
        FlatBox = 0,
        StackBox = 1,
        DualBox = 2,
        ButterflyBox = 3,
        PositioningBox = 4,
        ConstrainingBox = 5
    };

    BoxBuilder() = default;

    /** A new box owned by the caller, or null for a type outside 0 to 5. */
    static ComponentBox* createBox (BoxType type, float value, const juce::String& name);

    /** Adds a new box as a visible child of the top and makes it the top. */
    ComponentBox* pushBox (BoxType type, float value, const juce::String& name);
    /** The top must be a positioning box: appends the position, then the box as its
        child, and makes it the top. A text that is no position gives an empty one and
        false (the box is still pushed, so the recipe's pops stay balanced). */
    bool pushPositionedBox (const juce::String& position, BoxType type, float value, const juce::String& name);
    /** Adds a slot to the top; the stack does not change. */
    ComponentSlot* pushSlot (const juce::String& name);
    /** Like pushPositionedBox for a slot; the stack does not change. */
    bool pushPositionedSlot (const juce::String& position, const juce::String& name);
    /** Adds a sliced image layer of the PNG (or other image file) in memory to the top,
        with the row slice and the column slice (-1: none). Data that does not decode
        still gives a layer, without an image. */
    SlicedImageLayer* pushImage (const void* imageData, int dataSize, int sliceY, int sliceX);
    /** The same, with an opaque layer. */
    SlicedImageLayer* pushOpaqueImage (const void* imageData, int dataSize, int sliceY, int sliceX);

    /** Pushes a box (the root) that the caller created. */
    void push (ComponentBox* box) { boxes.push_back (box); }
    /** Closes the top box and returns it. */
    ComponentBox* pop();
    ComponentBox* getTop() const { return boxes.empty() ? nullptr : boxes.back(); }
    int size() const noexcept { return (int) boxes.size(); }

private:
    orva::PositioningBox* positioningTop() const;
    void addToTop (juce::Component* child);
    SlicedImageLayer* addImageLayer (const void* imageData, int dataSize, int sliceY, int sliceX, bool opaque);

    std::deque<ComponentBox*> boxes;
};
} // namespace orva
