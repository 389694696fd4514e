#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include <juce_events/juce_events.h>

#include "orva/core/media/orva_OrvaMediaLibraryListener.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_PlaylistModel.h"

namespace orva
{
class MediaPlaylistsManager;

/** Binds the collection's playlists to the playlist view's tabs: turns drops of rows,
    media and files into playlist edits, keeps the automatic playlist's row and playlist
    right when rows or tabs move, and reports the selection as the focused media.

    Construction appends a first empty playlist, so playlist 0 always exists. Message
    thread; `insertItem`, `importFile` and `playlistAdded` may come from an import job,
    which then hands the change to the message thread, where the listener calls it
    causes run too (a cancelled job gives the item up).
*/
class MediaPlaylistAdapter : public PlaylistModel,
                             public MediaPlaylistListener,
                             public OrvaMediaLibraryListener,
                             public juce::AsyncUpdater
{
public:
    MediaPlaylistAdapter();
    ~MediaPlaylistAdapter() override;

    /** The view is created by the playlist pane's owner and attached here; null detaches. */
    void setPlaylistComponent (PlaylistView* view) { playlistComponent = view; }
    PlaylistView* getPlaylistComponent() const noexcept { return playlistComponent; }

    /** Replaces the automatic playlist the model made for itself; null runs without one. */
    void setAutoPlaylist (std::unique_ptr<AutoPlaylistControl> player);

    //==============================================================================
    int getNumElements() const override;
    juce::int64 getTotalDuration() const override;
    int getNumPlaylists() const override;
    int getCurrentPlaylist() const override { return currentPlaylist; }
    int getCurrentlyPlayedTrack() const override;
    int getCurrentlyPlayedPlaylist() const override;
    bool isAutoPlaylistActive() const override;
    int getAutoPlaylistState() const override;
    int getNumElementsInCurrentlyPlayedPlaylist (int playlistIndex) const override;
    AutoPlaylistControl* getAutoPlaylist() const override { return autoPlaylist.get(); }
    MediaReference getMedia (int playlistIndex, int row) const override;
    juce::String getElementDescription (int row) const override;
    void insertItem (int mediaId, int row) override;
    int insertItems (const juce::String& dragDescription, int row) override;
    void importFiles (const juce::StringArray& paths) override;
    juce::String importFile (const juce::String& path, int row) override;
    void addMediasToPlaylist (const juce::String& dragDescriptionOrPath, int playlistIndex) override;
    void displayPopupMenu (const juce::SparseSet<int>& rows) override;
    void infoLabelChanged() override;
    void setTabNames (const juce::StringArray& names) override;
    void setShuffleMode (bool on) override;
    void changeMediasOrder (const juce::SparseSet<int>& rows, int targetRow) override;
    void removeElements (const juce::SparseSet<int>& rows) override;
    void selectedRowsHaveChanged (const juce::SparseSet<int>& rows) override;
    void backgroundClicked() override;
    void tabButtonOrderChanged (int from, int to) override;
    void addNewPlaylist (int index, bool select) override;
    void setCurrentPlaylist (int index) override;
    void removeMediaPlaylist() override;
    bool isAnAcceptableFile (const juce::String& text) const override;
    bool isAnExistingFile (int row) const override;
    bool hasAlreadyBeenLoaded (int row) const override;
    juce::String getDragSourceDescription (const juce::SparseSet<int>& rows) const override;

    /** Inserts the ids into that playlist from `row` on (appends for -1). */
    void addMediaReferencesToPlaylist (Vector<int> mediaIds, int playlistIndex, int row);

    //==============================================================================
    void mediaPlaylistChanged() override;
    bool canMediaBeDeleted (const MediaReference&) override { return false; }
    void mediaDeleted (int id) override;
    void mediasDeleted (Vector<int> ids) override;
    void mediaPropertiesChanged (int id) override;
    void playlistAdded (const juce::String& name, const juce::Colour& colour, int index) override;
    void sessionClosed() override;
    void handleAsyncUpdate() override;

    /** The name a tab shows: the playlist's own, else "Playlist" (translated) and
        index + 1. */
    static juce::String tabNameFor (const juce::String& name, int index);

private:
    struct PlaylistInfo
    {
        juce::String name;
        juce::Colour colour;
        int index;
    };

    MediaPlaylist* playlistAt (int index) const;
    MediaPlaylist* shown() const;
    void listenTo (MediaPlaylist* playlist);

    std::mutex pendingTabsLock;
    std::deque<PlaylistInfo> pendingTabs;
    int currentPlaylist = 0;
    PlaylistView* playlistComponent = nullptr;
    MediaPlaylist* mediaPlaylist = nullptr;
    std::unique_ptr<AutoPlaylistControl> autoPlaylist;
    MediaPlaylistsManager* playlistsManager = nullptr;
    juce::Array<MediaPlaylist*> listenedPlaylists;

    JUCE_DECLARE_NON_COPYABLE (MediaPlaylistAdapter)
};
} // namespace orva
