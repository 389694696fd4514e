/*
 * Arranges a tree, a resizer bar and a content component through one stretchable layout manager.
 * Both sides are containers that stay in place while setTreeView() and setComponent() swap what
 * they hold through replaceContent(). Items 0, 1 and 2 of the manager are tree, bar and content,
 * and layoutItems must keep that order.
 */
#include "orva/ui/utility/orva_TreeViewLayout.h"

namespace orva
{
TreeViewLayout::TreeViewLayout (bool isVertical) : vertical (isVertical)
{
    treeContainer = std::make_unique<ComponentContainer> (true);
    addAndMakeVisible (*treeContainer);
    // Minimum, maximum and preferred size; a negative value is a share of the total, so at 1000
    // pixels the tree prefers 200.
    layoutManager.setItemLayout (0, 150, 500, -0.2);

    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (&layoutManager, 1, ! vertical);
    addAndMakeVisible (*resizerBar);
    layoutManager.setItemLayout (1, 1, 1, 1);

    contentContainer = std::make_unique<ComponentContainer> (false);
    addAndMakeVisible (*contentContainer);
    layoutManager.setItemLayout (2, 200, 2000, -0.8);

    layoutItems = { treeContainer.get(), resizerBar.get(), contentContainer.get() };
}

TreeViewLayout::~TreeViewLayout()
{
    layoutItems.clear();
    removeAllChildren();
    // The tree container deletes the tree it holds; the content container leaves its content.
    contentContainer.reset();
    resizerBar.reset();
    treeContainer.reset();
}

void TreeViewLayout::replaceContent (ComponentContainer& container, juce::Component* content)
{
    if (auto* first = container.getChildComponent (0))
        container.removeChildComponent (first);
    container.setContent (content);
    if (content != nullptr)
        container.addAndMakeVisible (content);
    // Swapping the content leaves the container's bounds unchanged, so no resize would follow by
    // itself to lay out the new content.
    container.resized();
    container.repaint();
}

void TreeViewLayout::setTreeView (juce::Component* tree)
{
    if (tree == treeContainer->getContent())
        return;
    replaceContent (*treeContainer, tree);
}

void TreeViewLayout::setComponent (juce::Component* content, bool deleteOld)
{
    // Without this test, setting the present content again with deleteOld would delete the
    // component being installed.
    if (content == contentContainer->getContent())
        return;

    // Holds the old content until replaceContent() has detached it; it is deleted on return.
    std::unique_ptr<juce::Component> old (deleteOld ? contentContainer->getContent() : nullptr);
    replaceContent (*contentContainer, content);
}

void TreeViewLayout::resized()
{
    layoutManager.layOutComponents (layoutItems.data(), static_cast<int> (layoutItems.size()), 0, 0, getWidth(), getHeight(),
                                    vertical, true);
}
} // namespace orva
