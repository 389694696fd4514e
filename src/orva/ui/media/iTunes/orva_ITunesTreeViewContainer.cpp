/*
 * Turns messages from the iTunes manager into tree rows. Each accepted message fetches one waiting
 * list, wraps it in a model and a table, and adds that as a row; this object then listens to the
 * model and passes its summary text on to the container's own listeners. Selecting a row refreshes
 * its model before the base class handles the selection.
 */
#include "orva/ui/media/iTunes/orva_ITunesTreeViewContainer.h"

#include "OrvaImages.h"
#include "orva/engine/media/orva_ITunesPlaylistModel.h"
#include "orva/ui/media/iTunes/orva_ITunesPlaylistComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesTreeViewRootItem.h"

namespace orva
{
ITunesTreeViewContainer::ITunesTreeViewContainer()
    : libraryIcon (juce::ImageCache::getFromMemory (OrvaResources::ituneslibrary_png, OrvaResources::ituneslibrary_pngSize)),
      playlistIcon (juce::ImageCache::getFromMemory (OrvaResources::itunesplaylist_png, OrvaResources::itunesplaylist_pngSize))
{
    if (auto* manager = ITunesManager::getInstance())
    {
        manager->addListener (this);
        manager->addActionListener (this);
    }

    rootItem = std::make_unique<ITunesTreeViewRootItem>();
    auto& tree = getTreeView();
    // The tree view does not take ownership of its root item, which is why the destructor clears
    // it there before deleting it.
    tree.setRootItem (rootItem.get());
    tree.setDefaultOpenness (true);
    tree.setRootItemVisible (true);
    tree.setIndentSize (indent);
}

ITunesTreeViewContainer::~ITunesTreeViewContainer()
{
    // Rows go first, while the root item they hang from still exists.
    removeAllRows();
    getTreeView().setRootItem (nullptr);
    rootItem.reset();

    // Asked for again because the manager may be gone by now; if so there is nothing to unregister
    // from.
    if (auto* manager = ITunesManager::getInstance())
    {
        manager->removeActionListener (this);
        manager->removeListener (this);
    }
}

ITunesPlaylistModel* ITunesTreeViewContainer::tableModel (juce::Component* component)
{
    auto* table = dynamic_cast<ITunesPlaylistComponent*> (component);
    return table != nullptr ? table->getTableModel() : nullptr;
}

void ITunesTreeViewContainer::addItem (juce::Component* component, const juce::String& name, const juce::Image& icon)
{
    // Registered before the row is added, so no change reported during the adding is missed. A
    // component that is not an iTunes table is added without a listener.
    if (auto* model = tableModel (component))
        model->addListener (this);

    OrvaTreeViewContainer::addItem (component, name, icon);
}

void ITunesTreeViewContainer::selectedItemChanged (juce::Component* component)
{
    if (auto* model = tableModel (component))
        model->updateContent (true);

    OrvaTreeViewContainer::selectedItemChanged (component);
}

void ITunesTreeViewContainer::contentChanged (MediaTableModel* model)
{
    if (model != nullptr)
        sendContentChanged (model->getFriendlyProperties());
}

void ITunesTreeViewContainer::iTunesNotLoaded (juce::Component* panel)
{
    removeAllRows();

    // The panel is the listener's to keep; with nobody to show it, it goes.
    if (getNumContainerListeners() == 0)
        delete panel;
    else
        sendActiveComponentChanged (panel);
}

void ITunesTreeViewContainer::actionListenerCallback (const juce::String& message)
{
    // The manager answers these two itself, with a panel.
    if (message == "abortedImport" || message == "iTunesXmlMissing")
        return;

    auto* manager = ITunesManager::getInstance();
    // The fetched list belongs to this function and is freed on every way out. Null, from a
    // missing manager or an empty queue, makes the message a no-op.
    std::unique_ptr<ITunesPlaylist> playlist (manager != nullptr ? manager->getFrontPlaylistToAdd() : nullptr);

    if (playlist == nullptr)
        return;

    // A library list starts a new import, so rows of the previous one are cleared before it is
    // added; ordinary playlists are appended.
    if (playlist->isLibrary)
        removeAllRows();

    // The model is built from the list's name and track ids and is owned by the table from here
    // on.
    auto* table = new ITunesPlaylistComponent (new ITunesPlaylistModel (playlist->name, playlist->trackIds));
    addItem (table, playlist->name, playlist->isLibrary ? libraryIcon : playlistIcon);
}
} // namespace orva
