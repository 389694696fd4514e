#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** Told which row's component became the selected one. */
class OrvaTreeViewItemListener
{
public:
    virtual ~OrvaTreeViewItemListener() = default;
    virtual void selectedItemChanged (juce::Component* component) = 0;
};

/** One row of a library tree: an icon, a name and the component shown while the row is
    selected, which the row owns. Selected, it paints a blue gradient with white text. */
class OrvaTreeViewItem : public juce::TreeViewItem
{
public:
    static constexpr int iconWidth = 20;
    static constexpr int textX = 22;

    /** Owns the component (null allowed); the image is a shared handle. */
    OrvaTreeViewItem (juce::Component* component, const juce::String& name, const juce::Image& icon);
    ~OrvaTreeViewItem() override;

    juce::Component* getComponent() const noexcept { return component.get(); }
    const juce::String& getName() const noexcept { return name; }

    void addListener (OrvaTreeViewItemListener* listener);
    void removeListener (OrvaTreeViewItemListener* listener);

    bool mightContainSubItems() override { return false; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    /** A row becoming selected tells its listeners, last first; deselection tells nobody. */
    void itemSelectionChanged (bool isNowSelected) override;

private:
    std::unique_ptr<juce::Component> component;
    const juce::String name;
    const juce::Image icon;
    juce::SortedSet<OrvaTreeViewItemListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (OrvaTreeViewItem)
};
} // namespace orva
