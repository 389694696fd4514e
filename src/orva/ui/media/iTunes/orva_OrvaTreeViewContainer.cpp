/*
 * Shows a tree of rows and, beside it, the component of the selected row. A row reports its
 * selection to selectedItemChanged(), which hands the row's component to the layout and then tells
 * the container's listeners. The rows own their components, so the layout has to let go of the
 * shown one before rows are deleted.
 */
#include "orva/ui/media/iTunes/orva_OrvaTreeViewContainer.h"

#include "orva/ui/utility/orva_TreeViewLayout.h"

namespace orva
{
OrvaTreeViewContainer::OrvaTreeViewContainer()
{
    layout = std::make_unique<TreeViewLayout> (false);
    addAndMakeVisible (*layout);

    treeView = new juce::TreeView (juce::String());
    // The rows paint their own selection; the container's fill shows through the rest.
    treeView->setColour (juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    treeView->setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colours::transparentBlack);
    treeView->setColour (juce::TreeView::oddItemsColourId, juce::Colours::transparentBlack);
    treeView->setColour (juce::TreeView::evenItemsColourId, juce::Colours::transparentBlack);
    layout->setTreeView (treeView);
}

OrvaTreeViewContainer::~OrvaTreeViewContainer()
{
    // The shown component is a row's: the layout must not hold it past the rows.
    layout->setComponent (nullptr, false);
    removeAllChildren();
    layout.reset();
}

void OrvaTreeViewContainer::addItem (juce::Component* component, const juce::String& name, const juce::Image& icon)
{
    auto* root = treeView->getRootItem();

    // The component belongs to this method from the call on, so without a root to hang the row on
    // it is deleted here.
    if (root == nullptr)
    {
        delete component;
        return;
    }

    auto* item = new OrvaTreeViewItem (component, name, icon);
    // Listening starts before the row can be selected, so the selection of a first row below
    // already reaches selectedItemChanged().
    item->addListener (this);
    root->addSubItem (item);

    if (root->getNumSubItems() == 1)
        item->setSelected (true, true);
}

void OrvaTreeViewContainer::selectedItemChanged (juce::Component* component)
{
    // Set before resized(), which leaves the layout's bounds alone while there is no active
    // component.
    activeComponent = component;
    layout->setComponent (component, false);
    resized();
    // Listeners receive the container itself and can ask it for getActiveComponent().
    sendActiveComponentChanged (this);
}

void OrvaTreeViewContainer::removeAllRows()
{
    layout->setComponent (nullptr, false);

    // Counting down keeps the remaining indices valid while rows are removed.
    if (auto* root = treeView->getRootItem())
        for (int i = root->getNumSubItems(); --i >= 0;)
            root->removeSubItem (i, true);

    activeComponent = nullptr;
}

void OrvaTreeViewContainer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void OrvaTreeViewContainer::resized()
{
    if (activeComponent != nullptr)
        layout->setBounds (getLocalBounds());
}

void OrvaTreeViewContainer::addContainerListener (OrvaTreeViewContainerListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void OrvaTreeViewContainer::removeContainerListener (OrvaTreeViewContainerListener* listener)
{
    listeners.removeValue (listener);
}

// The set is sorted by pointer, so "last" means the highest address, not the latest added. With A,
// B and C, if C removes itself and B at i = 2, one listener is left: i becomes 1, the loop steps
// to 0 and A is told.
template <typename Call>
void OrvaTreeViewContainer::callListenersLastToFirst (Call&& call)
{
    // A listener may leave the set while it is told: the next index stays inside it.
    for (int i = listeners.size(); --i >= 0;)
    {
        call (*listeners.getUnchecked (i));
        i = juce::jmin (i, listeners.size());
    }
}

void OrvaTreeViewContainer::sendActiveComponentChanged (juce::Component* component)
{
    callListenersLastToFirst ([component] (OrvaTreeViewContainerListener& l) { l.activeComponentChanged (component); });
}

void OrvaTreeViewContainer::sendContentChanged (const juce::String& text)
{
    callListenersLastToFirst ([&text] (OrvaTreeViewContainerListener& l) { l.contentChanged (text); });
}
} // namespace orva
