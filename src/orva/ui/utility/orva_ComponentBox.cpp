/*
 * Nested boxes divide their area among their children, and named slots at the leaves hold the real
 * components. A change of size, children, ratio or attitude leads to layoutComponents, where each
 * box type places its direct children; their own resized calls carry the layout further down.
 * Components are put in, looked up and taken out by slot name through a search from any box
 * downwards. A box deletes its children, so whatever is inserted belongs to the tree until it is
 * retrieved.
 */
#include "orva/ui/utility/orva_ComponentBox.h"

#include <cmath>

namespace orva
{
namespace
{
// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundToEven (float value) { return (int) std::nearbyint (value); }
} // namespace

ComponentBox::ComponentBox (float ratio) : ComponentMixin (true), spacingRatio (ratio)
{
    // The box itself lets clicks pass while its children still receive them. Layers in a StackBox
    // depend on this, or the front one would block those behind it.
    setInterceptsMouseClicks (false, true);
}

ComponentBox::~ComponentBox()
{
    deleteAllChildren();
}

void ComponentBox::setSpacingRatio (float ratio)
{
    if (ratio == spacingRatio)
        return;
    spacingRatio = ratio;
    layoutComponents();
}

// Spacing follows the shorter side, so it is equal in both directions: 400 by 50 with a ratio of
// 0.1 gives 5.
int ComponentBox::getCurrentSpacing() const
{
    if (getWidth() == 0 || getHeight() == 0)
        return 0;
    return roundToEven ((float) juce::jmin (getWidth(), getHeight()) * spacingRatio);
}

// Lets the layouts be written once for both directions: start and size run along the main axis,
// across and breadth along the other.
juce::Rectangle<int> ComponentBox::along (int start, int size, int across, int breadth) const
{
    return isColumn() ? juce::Rectangle<int> (across, start, breadth, size)
                      : juce::Rectangle<int> (start, across, size, breadth);
}

// Takes ownership in either case: without a matching slot the component is deleted, so after false
// the caller must not touch it.
bool ComponentBox::insertComponent (juce::Component* component, const juce::String& slotName)
{
    auto* slot = findSlot (slotName);
    if (slot == nullptr)
    {
        delete component;
        return false;
    }
    slot->setComponent (component);
    return true;
}

// Hands ownership back to the caller, unlike findComponent. Null means that the slot is absent or
// empty.
juce::Component* ComponentBox::retrieveComponent (const juce::String& slotName)
{
    auto* slot = findSlot (slotName);
    return slot != nullptr ? slot->retrieveComponent() : nullptr;
}

juce::Component* ComponentBox::findComponent (const juce::String& slotName)
{
    auto* slot = findSlot (slotName);
    return slot != nullptr ? slot->getComponent() : nullptr;
}

ComponentSlot* ComponentBox::findSlotHere (const juce::String& name)
{
    for (auto* child : getChildren())
        if (auto* slot = dynamic_cast<ComponentSlot*> (child); slot != nullptr && slot->getName() == name)
            return slot;
    return nullptr;
}

// Slots directly in this box come first, then each child box is searched to its full depth. A slot
// is a box too, so slots inside an inserted tree are found as well. With duplicate names the first
// match wins.
ComponentSlot* ComponentBox::findSlot (const juce::String& name)
{
    if (auto* slot = findSlotHere (name))
        return slot;
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<ComponentBox*> (child))
            if (auto* slot = box->findSlot (name))
                return slot;
    return nullptr;
}

juce::StringArray ComponentBox::getSlots() const
{
    juce::StringArray names;
    for (auto* child : getChildren())
    {
        auto* box = dynamic_cast<ComponentBox*> (child);
        if (box == nullptr)
            continue;
        // A box whose first child is another box is replaced by the names inside it, so a slot
        // filled with a subtree is not listed itself. An empty slot has no first child and is
        // listed by its name.
        if (dynamic_cast<ComponentBox*> (box->getChildComponent (0)) != nullptr)
            names.addArray (box->getSlots());
        else if (box->getName().isNotEmpty())
            names.add (box->getName());
    }
    return names;
}

// The children take over the attitude before this box places them again.
void ComponentBox::attitudeChanged()
{
    for (auto* child : getChildren())
        if (auto* rocking = dynamic_cast<Rocking*> (child))
            rocking->setAttitude (getAttitude());
    layoutComponents();
}

void ComponentBox::resized()
{
    layoutComponents();
}

void ComponentBox::childrenChanged()
{
    // While a tree is being built its boxes have no size yet, so layout waits for the first
    // resized call.
    if (getWidth() > 0 && getHeight() > 0)
        layoutComponents();
}

//==============================================================================
ComponentSlot::ComponentSlot (const juce::String& name) : ComponentBox (0.0f)
{
    setName (name);
}

void ComponentSlot::setComponent (juce::Component* component)
{
    // Setting the component already held must change nothing, since the code below would delete it
    // and then add it again. Null empties the slot.
    auto* previous = getComponent();
    if (component != nullptr && component == previous)
        return;
    if (previous != nullptr)
    {
        removeChildComponent (previous);
        delete previous;
    }
    // Adding the child triggers childrenChanged, which fits it to the slot once the slot has a
    // size.
    if (component != nullptr)
        addAndMakeVisible (component);
    repaint();
}

juce::Component* ComponentSlot::retrieveComponent()
{
    auto* component = getComponent();
    if (component != nullptr)
    {
        removeChildComponent (component);
        repaint();
    }
    return component;
}

void ComponentSlot::paint (juce::Graphics& g)
{
    // Only an empty slot draws its name and frame.
    if (getNumChildComponents() == 0)
        paintDebugInfo (g);
}

void ComponentSlot::paintDebugInfo (juce::Graphics& g)
{
    g.setColour (juce::Colours::lightgrey);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (getLocalBounds());

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (g.getCurrentFont(), getName(), 0.0f, 0.0f);
        juce::Path text;
        glyphs.createPath (text);

        // The text is moved to the origin first because the rotation turns around that point, and
        // then to the middle of the slot. The angles are 9 degrees, or 270 + 9 for a column.
        const auto textCentre = text.getBounds().getCentre();
        const auto angle = isColumn() ? 4.8694687f : 0.15707964f;
        text.applyTransform (juce::AffineTransform::translation (-textCentre.x, -textCentre.y)
                                 .rotated (angle)
                                 .translated (getWidth() * 0.5f, getHeight() * 0.5f));
        g.fillPath (text);
    }
    g.drawRect (getLocalBounds(), 1);
}

void ComponentSlot::layoutComponents()
{
    if (auto* component = getComponent())
        component->setBounds (getLocalBounds());
}

//==============================================================================
void FlatBox::paintDebugInfo (juce::Graphics& g)
{
    g.fillAll (juce::Colours::red.withAlpha (0.2f));
}

// There is a gap before, between and after the children, n + 1 in all. A length of 100 with three
// children and a spacing of 5 gives (100 - 20) / 3 = 26 each, and the 2 pixels left over stay at
// the end. Without children it returns before the division.
void FlatBox::layoutComponents()
{
    const int n = getNumChildComponents();
    if (n == 0)
        return;
    const int s = getCurrentSpacing();
    const int innerBreadth = getBreadth() - 2 * s;
    const int size = (getLength() - n * s - s) / n;
    for (int i = 0; i < n; ++i)
        getChildComponent (i)->setBounds (along (s + i * (size + s), size, s, innerBreadth));
}

void StackBox::layoutComponents()
{
    for (auto* child : getChildren())
        child->setBounds (getLocalBounds());
}

//==============================================================================
DualBox::DualBox (float firstRatio, float spacingRatio)
    : FlatBox (spacingRatio), firstComponentSizeRatio (firstRatio)
{
}

void DualBox::setFirstComponentSizeRatio (float ratio)
{
    if (ratio == firstComponentSizeRatio)
        return;
    firstComponentSizeRatio = ratio;
    layoutComponents();
}

// This works on shares of the length: 0.3 for the second makes the first 0.7.
void DualBox::setSecondComponentSizeRatio (float ratio)
{
    setFirstComponentSizeRatio (1.0f - ratio);
}

void DualBox::getComponentBounds (juce::Rectangle<int>& first, juce::Rectangle<int>& second) const
{
    const int s = getCurrentSpacing();
    const int innerBreadth = getBreadth() - 2 * s;
    const int available = getLength() - 3 * s;
    const float r = firstComponentSizeRatio;
    // A positive ratio is a share, while zero or a negative one is a size in pixels. With 100
    // available, 0.25 gives 25 and 75, and -40 gives 40 and 60. The second part takes the
    // remainder, so rounding loses no pixel.
    const int size1 = r > 0.0f ? (int) std::floor (r * (float) available) : -roundToEven (r);
    const int size2 = available - size1;
    first = along (s, size1, s, innerBreadth);
    second = along (2 * s + size1, size2, s, innerBreadth);
}

void DualBox::paintDebugInfo (juce::Graphics& g)
{
    g.fillAll (juce::Colours::green.withAlpha (0.2f));
}

void DualBox::layoutComponents()
{
    // The ratio has a meaning for two children only; another number is spread evenly.
    if (getNumChildComponents() != 2)
        return FlatBox::layoutComponents();
    juce::Rectangle<int> first, second;
    getComponentBounds (first, second);
    getChildComponent (0)->setBounds (first);
    getChildComponent (1)->setBounds (second);
}

//==============================================================================
ButterflyBox::ButterflyBox (float bodyRatio, float spacingRatio)
    : ComponentBox (spacingRatio), bodySizeRatio (bodyRatio)
{
}

void ButterflyBox::setBodySizeRatio (float ratio)
{
    if (ratio == bodySizeRatio)
        return;
    bodySizeRatio = ratio;
    layoutComponents();
}

void ButterflyBox::paintDebugInfo (juce::Graphics& g)
{
    g.fillAll (juce::Colours::blue.withAlpha (0.2f));
}

// Four gaps surround two equal wings and a body, whose size is a share or, if negative, pixels.
// With 101 pixels inside and a body of 50 the wings are 25 each, and the odd pixel stays unused at
// the end.
void ButterflyBox::layoutComponents()
{
    const int s = getCurrentSpacing();
    const int innerBreadth = getBreadth() - 2 * s;
    const int innerLength = getLength() - 4 * s;
    const float r = bodySizeRatio;
    const int body = r > 0.0f ? roundToEven (r * (float) innerLength) : -roundToEven (r);
    const int wing = (innerLength - body) / 2;

    const int sizes[3] = { wing, body, wing };
    const int starts[3] = { s, s + wing + s, s + wing + s + body + s };
    const bool mirrored = getAttitude() == 1 && ! isInverted();
    const int n = getNumChildComponents();

    for (int place = 0; place < 3; ++place)
    {
        // When mirrored, the first child goes to the last place. With fewer than three children
        // the place of a missing index stays empty.
        const int index = mirrored ? 2 - place : place;
        if (index < n)
            getChildComponent (index)->setBounds (along (starts[place], sizes[place], s, innerBreadth));
    }
}

//==============================================================================
void PositioningBox::layoutComponents()
{
    // Positions and children are paired by index, so the order of the children must match the
    // order of the positions. The smaller count keeps the loop in range when one list is ahead of
    // the other.
    const int count = juce::jmin ((int) positions.size(), getNumChildComponents());
    for (int i = 0; i < count; ++i)
        getChildComponent (i)->setBounds (positions[(size_t) i].resolve (getWidth(), getHeight()));
}

//==============================================================================
void ConstrainingBox::setSizeLimits (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight,
                                     bool horizontally, bool vertically)
{
    // Storing the limits does not move the child; they take effect at the next layout.
    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    centreHorizontally = horizontally;
    centreVertically = vertically;
}

void ConstrainingBox::layoutComponents()
{
    auto* child = getChildComponent (0);
    if (child == nullptr)
        return;
    // As if the bottom-right corner were dragged: the top-left stays at (0, 0).
    constrainer.setBoundsForComponent (child, getLocalBounds(), false, false, true, true);
    // Offsets are taken from the child's size after the limits were applied: 900 wide with a child
    // of 800 gives 450 - 400 = 50. A child larger than the box gets a negative offset and sticks
    // out on both sides.
    int x = 0, y = 0;
    if (centreHorizontally)
        x = (int) ((float) getWidth() * 0.5f) - child->getWidth() / 2;
    if (centreVertically)
        y = (int) ((float) getHeight() * 0.5f) - child->getHeight() / 2;
    child->setTopLeftPosition (x, y);
}
} // namespace orva
