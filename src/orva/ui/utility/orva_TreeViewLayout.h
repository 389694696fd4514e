#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_Box.h"

namespace orva
{
/** A navigation tree and a content component side by side (or stacked), with a resizer bar
    between them. The tree in place when the layout goes is deleted with it; the content
    stays its owner's. */
class TreeViewLayout : public juce::Component
{
public:
    explicit TreeViewLayout (bool vertical);
    ~TreeViewLayout() override;

    /** A tree other than the present one becomes the tree; the previous one is not deleted. */
    void setTreeView (juce::Component* tree);

    /** Another content (null empties the side); deleteOld deletes the content it replaces. */
    void setComponent (juce::Component* content, bool deleteOld);

    juce::Component* getTreeView() const noexcept { return treeContainer->getContent(); }
    juce::Component* getContentComponent() const noexcept { return contentContainer->getContent(); }

    void resized() override;

private:
    static void replaceContent (ComponentContainer& container, juce::Component* content);

    juce::StretchableLayoutManager layoutManager;
    std::unique_ptr<ComponentContainer> treeContainer;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    std::unique_ptr<ComponentContainer> contentContainer;
    std::vector<juce::Component*> layoutItems;
    bool vertical;

    JUCE_DECLARE_NON_COPYABLE (TreeViewLayout)
};
} // namespace orva
