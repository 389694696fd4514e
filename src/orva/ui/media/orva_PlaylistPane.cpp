/*
 * Joins the playlist view to the rack's browse and load commands. The view is built over the
 * adapter, the adapter calls back into it, and the pane listens to the view to keep the label text
 * current. Browsing changes the view's selected row and current tab, which loading then reads to
 * find the file for a deck.
 */
#include "orva/ui/media/orva_PlaylistPane.h"

#include "OrvaImages.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"

namespace orva
{
namespace
{
    // Runs while the base class is being constructed, so view and adapter are linked before the
    // pane's own members exist.
    PlaylistComponent* makeViewFor (MediaPlaylistAdapter* adapter)
    {
        auto* view = new PlaylistComponent (adapter);
        adapter->setPlaylistComponent (view);
        return view;
    }
} // namespace

PlaylistPane::PlaylistPane (MediaPlaylistAdapter* adapter)
    : SimpleBrowsablePane (makeViewFor (adapter),
                           juce::ImageCache::getFromMemory (OrvaResources::playlist_png, OrvaResources::playlist_pngSize), 0),
      playlistComponent (static_cast<PlaylistComponent*> (getContentComponent())),
      playlistAdapter (adapter)
{
    playlistComponent->addListener (this);
}

PlaylistPane::~PlaylistPane()
{
    // The adapter, with its automatic playlist, goes before the view (deleted with the
    // pane's children), which must not be called meanwhile.
    playlistComponent->removeListener (this);
    playlistAdapter->setPlaylistComponent (nullptr);
    playlistAdapter.reset();
}

void PlaylistPane::playlistInfosChanged (const juce::String& text)
{
    getInfosLabel()->setText (text, juce::dontSendNotification);
}

void PlaylistPane::next (int step)
{
    auto* list = playlistComponent->getListBox();
    list->selectRow (list->getSelectedRow (0) + step);
}

void PlaylistPane::previous (int step)
{
    auto* list = playlistComponent->getListBox();
    const int selected = list->getSelectedRow (0);
    // With nothing selected it counts back from the row count: of 10 rows, a step of 1 selects row
    // 9. `next` needs no such case, since -1 + 1 is already row 0.
    list->selectRow ((selected < 0 ? playlistComponent->getModel()->getNumElements() : selected) - step);
}

void PlaylistPane::back()
{
    const int index = playlistComponent->getCurrentPlaylistIndex();
    if (index > 0)
        playlistComponent->setCurrentPlaylist (index - 1);
}

void PlaylistPane::forth()
{
    const int index = playlistComponent->getCurrentPlaylistIndex();
    // With 3 playlists, index 2 gives 3 < 3, so the last one stays.
    if (index + 1 < OrvaMediaLibrary::getInstance()->getPlaylistsManager()->getNumberOfPlaylists())
        playlistComponent->setCurrentPlaylist (index + 1);
}

void PlaylistPane::load (Target target)
{
    const int row = playlistComponent->getListBox()->getSelectedRow (0);
    // A row of -1 means no selection and must not reach `getMedia` as an index.
    if (row < 0 || isBlocked (target))
        return;
    openGuarded (target, playlistComponent->getModel()->getMedia (playlistComponent->getCurrentPlaylistIndex(), row).getLocation());
}
} // namespace orva
