/*
 * Assembles trees of boxes with a stack of raw pointers. A push creates a component, adds it to
 * the box on top and, if it is a box, puts it on the stack; a pop only drops the pointer, and the
 * child stays in its parent. A recipe therefore starts with push for the root and ends with the
 * pop that returns it. Positioned pushes also need a positioning box on top, which keeps one
 * position per child.
 */
#include "orva/ui/utility/orva_BoxBuilder.h"

#include "orva/ui/utility/orva_DrawableSlicedImage.h"

namespace orva
{
ComponentBox* BoxBuilder::createBox (BoxType type, float value, const juce::String& name)
{
    ComponentBox* box = nullptr;
    switch (type)
    {
        // The enumerators hide the classes of the same names here, hence the orva:: prefix.
        case FlatBox: box = new orva::FlatBox (value); break;
        case StackBox: box = new orva::StackBox(); break;
        case DualBox: box = new orva::DualBox (value, ComponentBox::defaultSpacingRatio); break;
        case ButterflyBox: box = new orva::ButterflyBox (value, ComponentBox::defaultSpacingRatio); break;
        case PositioningBox: box = new orva::PositioningBox(); break;
        case ConstrainingBox: box = new orva::ConstrainingBox(); break;
        default: return nullptr;
    }
    if (name.isNotEmpty())
        box->setName (name);
    return box;
}

void BoxBuilder::addToTop (juce::Component* child)
{
    auto* top = getTop();
    jassert (top != nullptr); // every push but the root's needs an open box
    if (top == nullptr)
    {
        // Ownership of the child came with the call, so with no open box it is deleted here.
        delete child;
        return;
    }
    top->addAndMakeVisible (child);
}

ComponentBox* BoxBuilder::pushBox (BoxType type, float value, const juce::String& name)
{
    auto* box = createBox (type, value, name);
    jassert (box != nullptr);
    // Checked before addToTop, which would delete the box and leave a dangling pointer to be
    // pushed.
    if (box == nullptr || getTop() == nullptr)
    {
        delete box;
        return nullptr;
    }
    addToTop (box);
    boxes.push_back (box);
    return box;
}

orva::PositioningBox* BoxBuilder::positioningTop() const
{
    auto* top = dynamic_cast<orva::PositioningBox*> (getTop());
    jassert (top != nullptr); // positioned pushes need a positioning box on top
    return top;
}

bool BoxBuilder::pushPositionedBox (const juce::String& position, BoxType type, float value, const juce::String& name)
{
    auto* top = positioningTop();
    if (top == nullptr)
        return false;
    const auto parsed = PositionedRectangle::fromString (position);
    // Made before addPosition, so an unknown type leaves no position without a child.
    auto* box = createBox (type, value, name);
    jassert (box != nullptr);
    if (box == nullptr)
        return false;
    // Position and child go in together, so the i-th position stays with the i-th child.
    top->addPosition (parsed.value_or (PositionedRectangle {}));
    addToTop (box);
    boxes.push_back (box);
    return parsed.has_value();
}

void BoxBuilder::invert (ComponentBox* box)
{
    // A box already inverted is left alone, with no second layout.
    if (box != nullptr && ! box->isInverted())
    {
        box->setInverted (true);
        box->attitudeChanged();
    }
}

ComponentBox* BoxBuilder::pushInvertedBox (BoxType type, float value, const juce::String& name)
{
    auto* box = pushBox (type, value, name);
    invert (box);
    return box;
}

bool BoxBuilder::pushPositionedInvertedBox (const juce::String& position, BoxType type, float value, const juce::String& name)
{
    // The result is false for an unreadable position too, though the box was pushed; only the
    // stack size tells whether there is a new box to invert.
    const int before = size();
    const bool parsed = pushPositionedBox (position, type, value, name);
    if (size() > before)
        invert (getTop());
    return parsed;
}

ComponentSlot* BoxBuilder::pushSlot (const juce::String& name)
{
    if (getTop() == nullptr)
        return nullptr;
    auto* slot = new ComponentSlot (name);
    addToTop (slot);
    return slot;
}

bool BoxBuilder::pushPositionedSlot (const juce::String& position, const juce::String& name)
{
    auto* top = positioningTop();
    if (top == nullptr)
        return false;
    const auto parsed = PositionedRectangle::fromString (position);
    // An unreadable position is replaced by an empty one rather than skipped, or later positions
    // would shift to the wrong children.
    top->addPosition (parsed.value_or (PositionedRectangle {}));
    pushSlot (name);
    return parsed.has_value();
}

SlicedImageLayer* BoxBuilder::addImageLayer (const void* data, int dataSize, int sliceY, int sliceX, bool opaque)
{
    if (getTop() == nullptr)
        return nullptr;
    auto* layer = new SlicedImageLayer();
    // The cache holds one image per embedded resource; the layer keeps its own value,
    // since the cache drops an image only it holds.
    const auto image = (data != nullptr && dataSize > 0) ? juce::ImageCache::getFromMemory (data, dataSize) : juce::Image();
    auto& drawable = layer->getSlicedImage();
    if (image.isValid())
    {
        drawable.setImage (image);
        drawable.setTargetSize (image.getWidth(), image.getHeight());
        drawable.setSlices (sliceY, sliceX);
    }
    layer->setBufferedToImage (true);
    // Clicks pass through the picture itself but can still reach components placed inside it.
    layer->setInterceptsMouseClicks (false, true);
    layer->setOpaque (opaque);
    addToTop (layer);
    return layer;
}

SlicedImageLayer* BoxBuilder::pushImage (const void* data, int dataSize, int sliceY, int sliceX)
{
    return addImageLayer (data, dataSize, sliceY, sliceX, false);
}

SlicedImageLayer* BoxBuilder::pushOpaqueImage (const void* data, int dataSize, int sliceY, int sliceX)
{
    return addImageLayer (data, dataSize, sliceY, sliceX, true);
}

ComponentBox* BoxBuilder::pop()
{
    jassert (! boxes.empty()); // pops must not exceed the pushes
    if (boxes.empty())
        return nullptr;
    auto* top = boxes.back();
    // An inner box stays a child of its parent; for the root, the returned pointer is the caller's
    // to own.
    boxes.pop_back();
    return top;
}
} // namespace orva
