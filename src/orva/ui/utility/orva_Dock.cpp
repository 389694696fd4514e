/*
 * Arranges components in rows or columns with draggable bars between them, and lets the user swap
 * two components by drag and drop. A dock passes its size to its panels, and each panel has its
 * layout manager place its items, components and bars alike, by their index in one list. Adding or
 * removing changes that list first; resizeLayout then registers sizes for the items of the first
 * panel and places everything. A drag begins in Dockable, is highlighted by the dock while it
 * moves, and ends in a swap of two list entries.
 */
#include "orva/ui/utility/orva_Dock.h"

#include "orva/ui/utility/orva_OrvaStretchableLayoutResizerBar.h"

namespace orva
{
//==============================================================================
void Dockable::startDocking (const juce::MouseEvent&)
{
    dragging = false;
}

void Dockable::continueDocking (const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() || dragging)
        return;
    const auto description = getDragDescription();
    if (description.isEmpty())
        return;
    // Set before the container is looked up, so a press without a container is not tried again on
    // each mouse move. An empty description leaves the flag off, and the next move asks again.
    dragging = true;
    auto* component = getDragComponent();
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (component);
    if (container == nullptr)
        return;
    // Without an image the framework would snapshot the component; the drag shows none.
    const juce::ScaledImage noImage (juce::Image (juce::Image::ARGB, 1, 1, true));
    container->startDragging (description, component, noImage, false);
}

//==============================================================================
DockPanel::DockPanel (int minimumSize) : minimumItemSize (minimumSize) {}

DockPanel::~DockPanel() = default;

int DockPanel::maximumSizeOf (const juce::Component& component)
{
    // The layout manager reads positive sizes as pixels and negative ones as proportions, so -1
    // allows the whole length.
    return component.getName() == "Session" ? sessionMaximumSize : -1;
}

OrvaStretchableLayoutResizerBar* DockPanel::createBar (int itemIndex)
{
    // Bars stand upright between side-by-side items and lie flat between stacked ones. The bar
    // works on this panel's layout through its address, and the caller must add it to the items,
    // which own it.
    return new OrvaStretchableLayoutResizerBar (&layout, itemIndex, ! stacked);
}

void DockPanel::placeComponents (juce::Component* newOwner, juce::Component** components, int n, bool isStacked,
                                 DockPanel* relative, int relativeItem)
{
    owner = newOwner;
    stacked = isStacked;
    relativePanel = relative;
    relativeIndex = relativeItem;
    // Read after stacked is stored, since the bar size depends on it.
    const int bar = getBarSize();
    // n components make 2n - 1 items, components at even indices and bars at odd ones: for n = 3,
    // components at 0, 2 and 4, bars at 1 and 3. With n = 0 the loop does not run.
    for (int k = 0; k <= 2 * n - 2; ++k)
    {
        if (k % 2 == 1)
        {
            layout.setItemLayout (k, bar, bar, bar);
            auto* resizer = createBar (k);
            owner->addAndMakeVisible (resizer);
            items.add (resizer);
        }
        else
        {
            auto* component = components[k / 2];
            // The preferred size is an equal share as a negative proportion: four components get
            // -0.25 each.
            layout.setItemLayout (k, minimumItemSize, maximumSizeOf (*component), -1.0 / n);
            owner->addAndMakeVisible (component);
            items.add (component);
        }
    }
}

void DockPanel::addComponent (juce::Component* newOwner, juce::Component* component, bool isStacked)
{
    // Only the first call decides the owner and the direction; later values of both arguments are
    // ignored.
    if (owner == nullptr)
    {
        owner = newOwner;
        stacked = isStacked;
    }
    owner->addAndMakeVisible (component);
    // The bar's index is the list size before either is added. In a panel filled only this way a
    // bar comes first: bar 0, component 1, bar 2, component 3. resizeComponents keeps that leading
    // bar hidden.
    auto* resizer = createBar (items.size());
    owner->addAndMakeVisible (resizer);
    items.add (resizer);
    items.add (component);
}

void DockPanel::removeComponent (juce::Component* component)
{
    int index = -1;
    if (! findComponent (component, index))
        return;
    owner->removeChildComponent (component);
    items.remove (index);
    // Its bar goes with it: the one before it, or for the first item the one after.
    const int barIndex = index > 0 ? index - 1 : 0;
    if (isResizerBar (barIndex))
    {
        auto* bar = items[barIndex];
        owner->removeChildComponent (bar);
        items.remove (barIndex);
        delete bar;
    }
    // The items behind the gap have moved down, so the bars need their new indices. The layout
    // still describes the old order and is emptied; resizeComponents must register the remaining
    // items again.
    updateStretchableBarIndex();
    layout.clearAllItems();
}

void DockPanel::removeAllComponents (bool deleteComponents)
{
    // Runs backwards so that removals do not shift the items still to come. Whether an item is a
    // bar has to be asked before it leaves the list. Bars are deleted in either case, components
    // only on request.
    for (int i = items.size(); --i >= 0;)
    {
        auto* item = items[i];
        const bool bar = isResizerBar (i);
        if (owner != nullptr)
            owner->removeChildComponent (item);
        items.remove (i);
        if (bar || deleteComponents)
            delete item;
    }
    layout.clearAllItems();
}

bool DockPanel::isResizerBar (int index) const
{
    return dynamic_cast<OrvaStretchableLayoutResizerBar*> (items[index]) != nullptr;
}

juce::Component* DockPanel::getComponent (int index) const
{
    return items[index];
}

bool DockPanel::isVisible (int index) const
{
    auto* item = items[index];
    if (item == nullptr)
        return false;
    // A bar's visibility is read from its layout entry, not from the component's own flag: a
    // maximum size of 0 means hidden.
    if (isResizerBar (index))
    {
        // A bar the layout knows nothing of yet counts as hidden.
        double minimum = 0, maximum = 0, preferred = 0;
        return layout.getItemLayout (index, minimum, maximum, preferred) && maximum != 0;
    }
    return item->isVisible();
}

int DockPanel::getNumVisibleComponents() const
{
    int count = 0;
    for (int i = 0; i < items.size(); ++i)
        count += ! isResizerBar (i) && isVisible (i);
    return count;
}

int DockPanel::getNumVisibleResizeBars() const
{
    int count = 0;
    for (int i = 0; i < items.size(); ++i)
        count += isResizerBar (i) && isVisible (i);
    return count;
}

// Adds up the visible items before index count. Stacked, with a hidden bar 0, component 1, bar 2
// and an item size of 100, item 3 starts at 100 + 8 = 108.
int DockPanel::getIdealPosition (int count, int itemSize) const
{
    int position = 0;
    for (int i = 0; i < count && i < items.size(); ++i)
        if (isVisible (i))
            position += isResizerBar (i) ? getBarSize() : itemSize;
    return position;
}

// Looks back from index to the nearest visible item: a bar is needed only after a component. This
// avoids two bars in a row around a hidden component, and a bar with nothing before it.
bool DockPanel::needsResizerBar (int index) const
{
    for (int i = juce::jmin (index, items.size() - 1); i >= 0; --i)
        if (isVisible (i))
            return ! isResizerBar (i);
    return false;
}

int DockPanel::getLastComponentVisible() const
{
    for (int i = items.size(); --i >= 0;)
        if (isVisible (i))
            return i;
    return -1;
}

void DockPanel::setComponentLayout (int index, int preferred)
{
    auto* component = items[index];
    // A hidden component takes no room, so the visible ones share the whole length.
    if (component->isVisible())
        layout.setItemLayout (index, minimumItemSize, maximumSizeOf (*component), preferred);
    else
        layout.setItemLayout (index, 0, 0, 0);
}

void DockPanel::resizeComponents()
{
    const int n = getNumVisibleComponents();
    if (n == 0 || owner == nullptr)
        return;
    const int bars = getNumVisibleResizeBars() * getBarSize();
    // The preferred length of each visible component, in pixels. Stacked in a height of 400, two
    // components and one visible bar give 200 - 8 = 192.
    const int size = (stacked ? owner->getHeight() : owner->getWidth()) / n - bars;

    const int bar = getBarSize();
    // Must run upwards, because needsResizerBar relies on the bars before k being settled already.
    // With component 2 of five items hidden, bar 1 is shown, so bar 3 finds it and stays hidden.
    for (int k = 0; k < items.size(); ++k)
    {
        if (isResizerBar (k))
        {
            layout.setItemLayout (k, 0, 0, 0);
            if (k > 0 && needsResizerBar (k - 1))
                layout.setItemLayout (k, bar, bar, bar);
        }
        else
        {
            setComponentLayout (k, size);
        }
    }
    // Lays out with the new entries first, which gives the layout manager the total length it
    // needs to move items below.
    owner->resized();

    // When the components after a bar are all hidden, that bar would end the row, so it is hidden
    // too.
    const int last = getLastComponentVisible();
    if (last >= 0 && isResizerBar (last))
        layout.setItemLayout (last, 0, 0, 0);

    for (int k = items.size(); --k >= 0;)
        layout.setItemPosition (k, getIdealPosition (k, size));
}

// The area is the dock's, or the place that one item of another panel currently takes up, found by
// following the chain of relative panels. If item 2 of a stacked 800 x 600 panel sits at 304 with
// size 296, the result is (0, 304, 800, 296).
juce::Rectangle<int> DockPanel::getArea (juce::Rectangle<int> dockArea) const
{
    if (relativePanel == nullptr)
        return dockArea;
    const auto parent = relativePanel->getArea (dockArea);
    // relativeIndex counts components only; the bars between them double it.
    const int item = 2 * relativeIndex;
    const int position = relativePanel->layout.getItemCurrentPosition (item);
    const int size = relativePanel->layout.getItemCurrentAbsoluteSize (item);
    return relativePanel->stacked ? juce::Rectangle<int> (parent.getX(), parent.getY() + position, parent.getWidth(), size)
                                  : juce::Rectangle<int> (parent.getX() + position, parent.getY(), size, parent.getHeight());
}

void DockPanel::resizedTo (int x, int y, int width, int height)
{
    if (items.isEmpty())
        return;
    const auto area = getArea ({ x, y, width, height });
    layout.layOutComponents (items.getRawDataPointer(), items.size(), area.getX(), area.getY(), area.getWidth(),
                             area.getHeight(), stacked, true);
}

// Exchanges the list entries only. The layout entries stay with their indices, so each component
// takes the size of its new place at the next layout. Both pointers are read before writing, which
// makes a swap within one panel work.
void DockPanel::swapComponent (int index, DockPanel* other, int otherIndex)
{
    auto* a = items[index];
    auto* b = other->items[otherIndex];
    auto put = [] (juce::Array<juce::Component*>& list, int at, juce::Component* c) {
        if (at < list.size())
            list.set (at, c);
        else
            list.add (c);
    };
    put (other->items, otherIndex, a);
    put (items, index, b);
}

bool DockPanel::findComponent (juce::Component* component, int& index) const
{
    const int found = items.indexOf (component);
    if (found < 0)
        return false;
    index = found;
    return true;
}

// A bar moves the layout item at its stored index, so the indices must be renewed whenever items
// shift.
void DockPanel::updateStretchableBarIndex()
{
    for (int i = 0; i < items.size(); ++i)
        if (auto* bar = dynamic_cast<OrvaStretchableLayoutResizerBar*> (items[i]))
            bar->setItemIndex (i);
}

//==============================================================================
Dock::Dock (int minimumSize) : juce::Component ("Dock"), minimumItemSize (minimumSize)
{
    setOpaque (false);
}

Dock::~Dock()
{
    // Detaching comes first, or deleteAllChildren would delete these components as well. The
    // panels go last; their destructor does not touch the item pointers, which may be dangling by
    // then.
    if (! panels.isEmpty())
        panels.getFirst()->removeAllComponents (false);
    deleteAllChildren();
    panels.clear();
}

void Dock::addDockPanel (juce::Component** components, int n, bool stacked, int index, int position)
{
    // Looked up before the new panel is added, so a panel can only refer to an earlier one and the
    // chain cannot loop. An index out of range or a negative position means the whole dock.
    auto* relative = (index >= 0 && index < panels.size() && position >= 0) ? panels[index] : nullptr;
    auto* panel = panels.add (new DockPanel (minimumItemSize));
    panel->placeComponents (this, components, n, stacked, relative, position);
}

void Dock::addComponent (juce::Component* component, bool stacked)
{
    if (component == nullptr)
        return;
    if (panels.isEmpty())
        panels.add (new DockPanel (minimumItemSize));
    panels.getFirst()->addComponent (this, component, stacked);
}

void Dock::removeComponent (juce::Component* component)
{
    // A component in a later panel is left where it is, although contains() finds it.
    if (! panels.isEmpty())
        panels.getFirst()->removeComponent (component);
}

void Dock::removeAllComponents (bool deleteComponents)
{
    if (! panels.isEmpty())
        panels.getFirst()->removeAllComponents (deleteComponents);
}

void Dock::resizeLayout()
{
    if (! panels.isEmpty())
        panels.getFirst()->resizeComponents();
    // Moves the components to the positions that resizeComponents only stored in the layout.
    resized();
}

bool Dock::contains (juce::Component* component) const
{
    int index = 0;
    for (auto* panel : panels)
        if (panel->findComponent (component, index))
            return true;
    return false;
}

int Dock::getNumVisibleComponents() const
{
    return panels.isEmpty() ? 0 : panels.getFirst()->getNumVisibleComponents();
}

juce::Component* Dock::getComponent (int i) const
{
    return panels.isEmpty() ? nullptr : panels.getFirst()->getComponent (i);
}

void Dock::resized()
{
    // Panel order matters: a relative panel comes earlier in the list, so its item positions are
    // up to date when a dependent panel reads them.
    for (auto* panel : panels)
        panel->resizedTo (0, 0, getWidth(), getHeight());
}

bool Dock::findPanel (juce::Component* component, DockPanel*& panel, int& index) const
{
    for (auto* p : panels)
        if (p->findComponent (component, index))
        {
            panel = p;
            return true;
        }
    return false;
}

void Dock::switchItems (juce::Component* a, juce::Component* b)
{
    DockPanel* panelA = nullptr;
    DockPanel* panelB = nullptr;
    int indexA = 0, indexB = 0;
    // If either component is in no panel, for instance a null source, nothing is swapped, but the
    // highlight is still cleared.
    if (findPanel (a, panelA, indexA) && findPanel (b, panelB, indexB))
    {
        panelA->swapComponent (indexA, panelB, indexB);
        resized();
    }
    highlight = false;
    repaint();
}

void Dock::paintOverChildren (juce::Graphics& g)
{
    if (! highlight)
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::lightgrey.withAlpha (0.3f));
    g.fillRect (highlightRectangle);
    g.drawRect (highlightRectangle, 1);
}

bool Dock::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString().startsWith (dockablePrefix);
}

void Dock::itemDragEnter (const SourceDetails&)
{
    highlight = true;
    repaint();
}

juce::Component* Dock::dockableAt (juce::Point<int> position)
{
    // This gives the deepest component under the point, so a child lying on top of a dockable
    // component is returned in its place, and its own name is what the callers test.
    auto* c = getComponentAt (position);
    return c != nullptr && c != this ? c : nullptr;
}

void Dock::itemDragMove (const SourceDetails& details)
{
    const auto p = details.localPosition;
    auto* c = dockableAt (p);
    if (c == nullptr || ! c->getName().startsWith (dockablePrefix))
    {
        highlight = false;
    }
    else
    {
        const auto bounds = getLocalArea (c, c->getLocalBounds());
        // The point already lies over c, so the right and bottom edges need no test. With a top at
        // 100, y from 100 to 130 switches the highlight on; further down it stays as it was.
        if (p.x >= bounds.getX() && p.y >= bounds.getY() && p.y <= bounds.getY() + highlightZone)
        {
            highlightRectangle = bounds;
            highlight = true;
        }
    }
    repaint();
}

void Dock::itemDragExit (const SourceDetails&)
{
    highlight = false;
    repaint();
}

void Dock::itemDropped (const SourceDetails& details)
{
    auto* c = dockableAt (details.localPosition);
    if (c == nullptr)
        return;
    // A drop counts anywhere on the target, not just in the highlight zone. The source is held
    // weakly and is null if it was deleted during the drag.
    if (c->getName().startsWith (dockablePrefix))
        switchItems (details.sourceComponent.get(), c);
}
} // namespace orva
