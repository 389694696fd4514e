#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/iTunes/orva_OrvaTreeViewItem.h"

namespace orva
{
class TreeViewLayout;

/** Told when a tree row's component became the shown one (with the container), or of
    another component to show (subclasses), and of a summary text for the shown content. */
class OrvaTreeViewContainerListener
{
public:
    virtual ~OrvaTreeViewContainerListener() = default;
    virtual void activeComponentChanged (juce::Component* component) = 0;
    virtual void contentChanged (const juce::String& text) = 0;
};

/** A tree of named rows beside the component of the selected row, with a resizer bar
    between them (tree 150 to 500 pixels, 20 %; component 200 to 2000, 80 %). The rows own
    their components; the container only shows them. The root item is its setter's.
    Message thread only. */
class OrvaTreeViewContainer : public juce::Component,
                              public OrvaTreeViewItemListener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xFFD1D7E2; // (209, 215, 226)

    OrvaTreeViewContainer();
    ~OrvaTreeViewContainer() override;

    /** Appends a row owning the component below the root item; the only row is selected. */
    virtual void addItem (juce::Component* component, const juce::String& name, const juce::Image& icon);
    virtual int getTreeViewWidth() const { return 180; }

    /** The component becomes the shown one; the listeners hear of it, last first. */
    void selectedItemChanged (juce::Component* component) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TreeView& getTreeView() const noexcept { return *treeView; }
    TreeViewLayout& getLayout() const noexcept { return *layout; }
    juce::Component* getActiveComponent() const noexcept { return activeComponent; }

    void addContainerListener (OrvaTreeViewContainerListener* listener);
    void removeContainerListener (OrvaTreeViewContainerListener* listener);
    int getNumContainerListeners() const noexcept { return listeners.size(); }

protected:
    /** Shows nothing beside the tree, deletes every row below the root (last first) and
        forgets the shown component. */
    void removeAllRows();

    void sendActiveComponentChanged (juce::Component* component);
    void sendContentChanged (const juce::String& text);

private:
    template <typename Call>
    void callListenersLastToFirst (Call&& call);

    std::unique_ptr<TreeViewLayout> layout;
    juce::TreeView* treeView = nullptr; // the layout's
    juce::Component* activeComponent = nullptr;
    juce::SortedSet<OrvaTreeViewContainerListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (OrvaTreeViewContainer)
};
} // namespace orva
