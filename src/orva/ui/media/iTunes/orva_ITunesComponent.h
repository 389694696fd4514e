#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_Pane.h"
#include "orva/ui/media/orva_SearchFilter.h"

namespace orva
{
class ITunesPlaylistComponent;
class ITunesPlaylistModel;
class ITunesTreeViewContainer;

/** The iTunes pane's content ("iTunes"): the tree with the shown list's table, or a panel
    the iTunes manager handed over. Owns the tree, the panel it shows and the search
    filter that the pane puts in its header. A pane shown while no list is shown tries to
    load the library. */
class ITunesComponent : public juce::Component,
                        public PaneListener,
                        public SearchFilterListener
{
public:
    ITunesComponent();
    ~ITunesComponent() override;

    SearchFilter* getSearchFilter() const noexcept { return searchFilter.get(); }
    ITunesTreeViewContainer* getTreeViewContainer() const noexcept { return tree.get(); }
    juce::Component* getContentComponent() const noexcept { return content; }

    /** The shown list's table, when the tree shows one. */
    ITunesPlaylistComponent* activeTable() const;
    ITunesPlaylistComponent* getTable() const { return activeTable(); }
    ITunesPlaylistModel* getModel() const;

    /** The component fills this one from now on; the previous one is deleted unless it is
        the tree. Lays nothing out. */
    void setContentComponent (juce::Component* component);

    void paneStateChanged (Pane* pane, Pane::State state) override;
    void filterTextChanged (const juce::String& text) override;
    void criteriaChanged (int criterion) override;
    void resized() override;

private:
    std::unique_ptr<ITunesTreeViewContainer> tree;
    std::unique_ptr<SearchFilter> searchFilter;
    juce::Component* content = nullptr; // the tree or an owned panel

    JUCE_DECLARE_NON_COPYABLE (ITunesComponent)
};
} // namespace orva
