/*
 * Arranges components in rows and columns without being a component itself. The framework's layout
 * manager places only components, so BoxLayout enters a nested layout or a gap through a wrapper
 * component. When the manager moves or resizes a wrapper, it passes its bounds to the layout
 * inside, and so a tree of layouts is placed from the outermost setBounds.
 */
#include "orva/ui/utility/orva_Layout.h"

namespace orva
{
BoxLayout::BoxLayout (bool isVertical) : vertical (isVertical) {}

BoxLayout::~BoxLayout()
{
    // Deleting a wrapper deletes its nested layout as well, and so on down the tree.
    for (auto* wrapper : wrappers)
        delete wrapper;
}

void BoxLayout::addComponent (juce::Component* component, double minimum, double maximum, double preferred)
{
    // The index is the place the item is about to take in layoutItems, so this must come before
    // push_back.
    layoutManager.setItemLayout ((int) layoutItems.size(), minimum, maximum, preferred);
    layoutItems.push_back (component);
}

void BoxLayout::addLayoutInternal (Layout* layout, double minimum, double maximum, double preferred)
{
    auto* wrapper = new LayoutWrapperComponent (layout);
    wrappers.push_back (wrapper);
    addComponent (wrapper, minimum, maximum, preferred);
}

void BoxLayout::addSpace (int pixels)
{
    addLayoutInternal (nullptr, pixels, pixels, pixels);
}

void BoxLayout::setBounds (const juce::Rectangle<int>& r)
{
    if (layoutItems.empty())
        return;
    layoutManager.layOutComponents (layoutItems.data(), (int) layoutItems.size(),
                                    r.getX(), r.getY(), r.getWidth(), r.getHeight(), vertical, true);
}

void BoxLayout::setPosition (const juce::Rectangle<int>& r)
{
    // Qualified, so a subclass's override of setBounds is not entered from here.
    BoxLayout::setBounds (r);
}

BoxLayout::LayoutWrapperComponent::~LayoutWrapperComponent()
{
    delete nestedLayout;
}

void BoxLayout::LayoutWrapperComponent::resized() { passBoundsOn(); }
void BoxLayout::LayoutWrapperComponent::moved() { passBoundsOn(); }

// Runs only when the wrapper's bounds change: repeating the same outer setBounds does not lay out
// the nested layout again.
void BoxLayout::LayoutWrapperComponent::passBoundsOn()
{
    // Unparented: its bounds are in the outermost layout's coordinates.
    if (nestedLayout != nullptr)
        nestedLayout->setBounds (getBounds());
}

MarginLayout::MarginLayout (Layout* innerLayout, int horizontal, int verticalMargin_)
    : inner (innerLayout), horizontalMargin (horizontal), verticalMargin (verticalMargin_)
{
}

MarginLayout::~MarginLayout()
{
    // The inner layout is owned, so it must not be deleted elsewhere.
    delete inner;
}

void MarginLayout::setBounds (const juce::Rectangle<int>& r)
{
    // A rectangle at (10, 5) of 100 by 40 with margins 8 and 4 becomes one at (18, 9) of 84 by 32.
    if (inner != nullptr)
        inner->setBounds ({ r.getX() + horizontalMargin, r.getY() + verticalMargin,
                            r.getWidth() - 2 * horizontalMargin, r.getHeight() - 2 * verticalMargin });
}
} // namespace orva
