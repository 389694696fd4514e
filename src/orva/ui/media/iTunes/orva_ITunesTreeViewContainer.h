#pragma once

#include <memory>

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/engine/media/orva_MediaTableModel.h"
#include "orva/ui/media/iTunes/orva_OrvaTreeViewContainer.h"

namespace orva
{
class ITunesPlaylistModel;
class ITunesTreeViewRootItem;

/** The iTunes tree: the root row "iTunes" with its "Reload" button, then one row per
    imported list (the whole library first), each owning the table of its list. It
    takes one queued list per "playlist" message of the iTunes manager; a library list
    empties the tree first. A panel handed over by the manager empties the tree and goes
    to the listeners. Message thread only. */
class ITunesTreeViewContainer : public OrvaTreeViewContainer,
                                public ITunesManagerListener,
                                public MediaTableModelListener,
                                public juce::ActionListener
{
public:
    static constexpr int indent = 15;

    ITunesTreeViewContainer();
    ~ITunesTreeViewContainer() override;

    /** The model of an iTunes list's table; null for anything else. */
    static ITunesPlaylistModel* tableModel (juce::Component* component);

    void addItem (juce::Component* component, const juce::String& name, const juce::Image& icon) override;
    void selectedItemChanged (juce::Component* component) override;

    void iTunesNotLoaded (juce::Component* panel) override;
    void contentChanged (MediaTableModel* model) override;
    void actionListenerCallback (const juce::String& message) override;

    ITunesTreeViewRootItem& getRootItem() const noexcept { return *rootItem; }

private:
    std::unique_ptr<ITunesTreeViewRootItem> rootItem;
    juce::Image libraryIcon, playlistIcon;

    JUCE_DECLARE_NON_COPYABLE (ITunesTreeViewContainer)
};
} // namespace orva
