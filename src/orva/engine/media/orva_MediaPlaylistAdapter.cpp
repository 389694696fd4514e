/*
 * Connects the playlist view to the playlists owned by the manager and to the automatic player.
 * User actions arrive as rows and tab indices, are applied to the shown playlist or to one looked
 * up by index, and end in infoLabelChanged, which redraws the view. When rows or tabs move, the
 * player's row or playlist index is corrected to match. Collection messages come in as listener
 * calls; new playlists are queued under a mutex and get their tabs later in handleAsyncUpdate.
 * Manager, view and player can each be null, and the methods then do nothing or give an empty
 * answer.
 */
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_AutoPlaylist.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"
#include "orva/engine/media/orva_PlaylistFileImportThread.h"
#include "orva/engine/media/orva_PlaylistItemsImportThread.h"
#include "orva/ui/media/orva_PlaylistPopupMenu.h"
#include "orva/utility/orva_MessageThreadCall.h"

namespace orva
{
MediaPlaylistAdapter::MediaPlaylistAdapter()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        playlistsManager = collection->getPlaylistsManager();

    // The view is made by the playlist pane's owner and attached (setPlaylistComponent).
    autoPlaylist = std::make_unique<AutoPlaylist> (this);

    // Without a manager no playlist is made, so shown() stays null and the queries answer with
    // their empty values.
    if (playlistsManager != nullptr)
    {
        mediaPlaylist = new MediaPlaylist();
        currentPlaylist = playlistsManager->addPlaylistToMediaLibrary (mediaPlaylist);
        playlistsManager->setCurrentMediaPlaylist (currentPlaylist);
        listenTo (mediaPlaylist);
    }

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);
}

MediaPlaylistAdapter::~MediaPlaylistAdapter()
{
    // Comes first so that a queued handleAsyncUpdate cannot run on an object being taken down.
    cancelPendingUpdate();

    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        collection->removeListener (this);

        // Only playlists still owned by the manager can be told; deleted ones are gone.
        if (playlistsManager != nullptr)
            for (int i = 0; i < playlistsManager->getNumberOfPlaylists(); ++i)
                if (auto* p = playlistsManager->getMediaPlaylist (i); listenedPlaylists.contains (p))
                    p->removeListener (this);
    }

    // The player was given `this`, so it goes while the adapter's other members still exist.
    autoPlaylist.reset();
    const std::lock_guard<std::mutex> guard (pendingTabsLock);
    pendingTabs.clear();
}

void MediaPlaylistAdapter::setAutoPlaylist (std::unique_ptr<AutoPlaylistControl> player)
{
    autoPlaylist = std::move (player);
}

MediaPlaylist* MediaPlaylistAdapter::playlistAt (int index) const
{
    if (playlistsManager == nullptr || ! juce::isPositiveAndBelow (index, playlistsManager->getNumberOfPlaylists()))
        return nullptr;
    return playlistsManager->getMediaPlaylist (index);
}

MediaPlaylist* MediaPlaylistAdapter::shown() const
{
    // The manager may have dropped the playlist (a session closed): never use it then.
    if (mediaPlaylist == nullptr || playlistsManager == nullptr)
        return nullptr;
    // The stored pointer is only compared, not followed, so the test works even when the playlist
    // it pointed to has been deleted. The result holds for the moment only, which is why callers
    // ask again instead of keeping it.
    for (int i = 0; i < playlistsManager->getNumberOfPlaylists(); ++i)
        if (playlistsManager->getMediaPlaylist (i) == mediaPlaylist)
            return mediaPlaylist;
    return nullptr;
}

void MediaPlaylistAdapter::listenTo (MediaPlaylist* playlist)
{
    if (playlist == nullptr)
        return;
    playlist->addListener (this);
    // Remembered so that the destructor can tell which of the manager's playlists it has to leave.
    listenedPlaylists.addIfNotAlreadyThere (playlist);
}

//==============================================================================
int MediaPlaylistAdapter::getNumElements() const
{
    return shown() != nullptr ? shown()->getTrackCount() : 0;
}

juce::int64 MediaPlaylistAdapter::getTotalDuration() const
{
    return shown() != nullptr ? shown()->getTotalTime() : 0;
}

int MediaPlaylistAdapter::getNumPlaylists() const
{
    return playlistsManager != nullptr ? playlistsManager->getNumberOfPlaylists() : 0;
}

int MediaPlaylistAdapter::getCurrentlyPlayedTrack() const
{
    return autoPlaylist != nullptr ? autoPlaylist->getCurrentTrack() : -1;
}

int MediaPlaylistAdapter::getCurrentlyPlayedPlaylist() const
{
    return autoPlaylist != nullptr ? autoPlaylist->getCurrentPlayedPlaylist() : -1;
}

bool MediaPlaylistAdapter::isAutoPlaylistActive() const
{
    return autoPlaylist != nullptr && autoPlaylist->isOn();
}

int MediaPlaylistAdapter::getAutoPlaylistState() const
{
    return autoPlaylist != nullptr ? autoPlaylist->getState() : 0;
}

int MediaPlaylistAdapter::getNumElementsInCurrentlyPlayedPlaylist (int playlistIndex) const
{
    // Counts the playlist at the given index, whether or not it is the one being played.
    auto* p = playlistAt (playlistIndex);
    return p != nullptr ? p->getTrackCount() : 0;
}

MediaReference MediaPlaylistAdapter::getMedia (int playlistIndex, int row) const
{
    // Answers with a copy, and with a blank reference when the index or the row is out of range,
    // so callers have no null to test.
    if (auto* p = playlistAt (playlistIndex))
        if (auto* reference = p->getMedia (row))
            return *reference;
    return MediaReference();
}

juce::String MediaPlaylistAdapter::getElementDescription (int row) const
{
    auto* reference = shown() != nullptr ? shown()->getMedia (row) : nullptr;
    if (reference == nullptr)
        return {};
    // Rows count from 0 but are shown from 1: row 0 reads "1 : " and the name.
    return juce::String (row + 1) + " : " + reference->getFriendlyName();
}

void MediaPlaylistAdapter::insertItem (int mediaId, int row)
{
    // The shown playlist is looked up inside the call, on the message thread, where playlists are
    // changed. The captures are by reference, so this relies on run returning only after the call
    // is done.
    MessageThreadCall::run ([&] {
        if (shown() != nullptr)
            shown()->insertMedia (mediaId, row);
    });
}

int MediaPlaylistAdapter::insertItems (const juce::String& dragDescription, int row)
{
    // Every line feed ends an item, so a trailing one gives an empty last item, and an
    // empty drop is one empty item.
    auto items = juce::StringArray::fromTokens (dragDescription, "\n", "");
    if (items.isEmpty())
        items.add ({});

    // Counted, not the line count: a cancel keeps only the items inserted before it, and
    // a line naming no medium inserts nothing; the caller moves the played row by this.
    const int before = getNumElements();
    {
        // The inner scope ends the job before the elements are counted again.
        PlaylistItemsImportThread job (this, items, row);
        job.runThread (1);
    }
    // With 10 elements before and 13 after, the answer is 3. The lower limit of 0 covers a shown
    // playlist that shrank or went away during the job, when getNumElements may answer 0.
    const int inserted = juce::jmax (0, getNumElements() - before);
    infoLabelChanged();
    return inserted;
}

void MediaPlaylistAdapter::importFiles (const juce::StringArray& paths)
{
    {
        PlaylistFileImportThread job (paths, this);
        job.runThread (1);
    }
    infoLabelChanged();
}

juce::String MediaPlaylistAdapter::importFile (const juce::String& path, int row)
{
    juce::String answer;
    // The answer is written on the message thread and read here afterwards, so run has to wait for
    // the call.
    MessageThreadCall::run ([&] {
        if (shown() != nullptr)
            answer = shown()->insertMediaFromFile (path, row);
    });
    return answer;
}

void MediaPlaylistAdapter::addMediasToPlaylist (const juce::String& dragDescriptionOrPath, int playlistIndex)
{
    auto* target = playlistAt (playlistIndex);
    if (target == nullptr)
        return;

    // Appends to the playlist at that index, which need not be the shown one; an index without a
    // playlist has already returned.
    target->insertMedias (MediaReference::getMediaReferences (dragDescriptionOrPath), -1);
    infoLabelChanged();
}

void MediaPlaylistAdapter::displayPopupMenu (const juce::SparseSet<int>& rows)
{
    // The menu lives only for this statement, so whatever it does with the rows is over when this
    // method returns.
    PlaylistPopupMenu menu (this, shown(), rows);
}

void MediaPlaylistAdapter::infoLabelChanged()
{
    if (playlistComponent == nullptr)
        return;
    // Redraws the rows before the label. Methods that change the model end here, partly because
    // some playlist changes, such as a shuffle, send no message of their own.
    mediaPlaylistChanged();
    if (playlistsManager != nullptr)
        playlistComponent->setLabelText (playlistsManager->getPlaylistFriendlyProperties());
}

void MediaPlaylistAdapter::setTabNames (const juce::StringArray& names)
{
    if (playlistsManager != nullptr)
        playlistsManager->setPlaylistName (names);
    infoLabelChanged();
}

void MediaPlaylistAdapter::setShuffleMode (bool on)
{
    if (shown() == nullptr)
        return;

    // Goes in as the played row and comes back as the row where that entry is now shown. Switching
    // on with row 5 played gives 0; switching off gives the entry's stored position.
    int row = getCurrentlyPlayedTrack();
    shown()->setShuffleMode (on, row);

    // The new row is passed on only when the player is on the shown playlist; otherwise it says
    // nothing about the played track.
    if (autoPlaylist != nullptr && getCurrentlyPlayedPlaylist() == currentPlaylist)
        autoPlaylist->setCurrentTrack (row);

    infoLabelChanged();
}

void MediaPlaylistAdapter::changeMediasOrder (const juce::SparseSet<int>& rows, int targetRow)
{
    auto* collection = OrvaMediaLibrary::getInstance();
    if (collection == nullptr || rows.isEmpty())
        return;

    // The ids are collected before the removal, because the rows name these media only while the
    // list is unchanged.
    const auto ids = MediaReference::getMediaReferences (
        collection->convertPlaylistRowsToMediaIDs (getDragSourceDescription (rows)));

    // Not through removeElements: the view moves the played row itself, to where its
    // medium lands, and removeElements would move it a second time (or switch the
    // automatic playlist off when the played row is among those moved).
    if (shown() == nullptr)
        return;
    shown()->removeMedias (rows);

    // The target counts rows of the old list, so the removed rows above it are taken off. Moving
    // rows 1, 2 and 6 to target 5 finds two below it and inserts at 3, just before the medium that
    // was at row 5. A target of -1 finds none and still means append.
    int below = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] < targetRow)
            ++below;

    addMediaReferencesToPlaylist (ids, currentPlaylist, targetRow - below);
}

void MediaPlaylistAdapter::removeElements (const juce::SparseSet<int>& rows)
{
    if (shown() == nullptr)
        return;

    const int played = getCurrentlyPlayedTrack();

    // Done before the removal, while the rows and the played row still refer to the same list. A
    // player on another playlist is left alone.
    if (autoPlaylist != nullptr && getCurrentlyPlayedPlaylist() == currentPlaylist)
    {
        // Removing the played row switches the automatic playlist off, as there is no row left to
        // point to.
        if (rows.contains (played))
        {
            autoPlaylist->setOnOffMode (false);
        }
        else if (played >= 0)
        {
            // Only rows above the played one move it. With row 7 played and rows 2, 3 and 9
            // removed, it becomes row 5; removing row 9 alone changes nothing and the player is
            // not told.
            int below = 0;
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i] < played)
                    ++below;
            if (below > 0)
                autoPlaylist->mediaPlayedChangedPosition (played - below);
        }
    }

    shown()->removeMedias (rows);
    infoLabelChanged();
}

void MediaPlaylistAdapter::selectedRowsHaveChanged (const juce::SparseSet<int>& rows)
{
    auto* focused = FocusedMedia::getInstance();
    if (focused == nullptr)
        return;

    if (rows.isEmpty() || shown() == nullptr)
    {
        focused->sendListenerNoMediaFocused();
        return;
    }

    juce::Array<MediaReference*> references;
    // Ids already collected: a medium that occurs on several selected rows is reported once.
    juce::Array<int> taken;

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* reference = shown()->getMedia (rows[i]);
        if (reference == nullptr || taken.contains (reference->getID()))
            continue;
        taken.add (reference->getID());
        references.add (reference);
    }

    focused->sendListenerFocusedMediaChanged (references);
}

void MediaPlaylistAdapter::backgroundClicked()
{
    if (auto* focused = FocusedMedia::getInstance())
        focused->sendListenerNoMediaFocused();
}

void MediaPlaylistAdapter::tabButtonOrderChanged (int from, int to)
{
    if (playlistsManager == nullptr)
        return;

    // The model is reordered before the tab is selected, so that index `to` already finds the
    // dragged playlist.
    playlistsManager->switchPlaylists (from, to);
    setCurrentPlaylist (to);

    if (autoPlaylist == nullptr)
        return;

    const int played = getCurrentlyPlayedPlaylist();
    int moved = played;

    // The dragged tab takes its new index and the tabs it passes each move one place the other
    // way. With playlist 2 played, dragging 0 to 3 makes it 1, and dragging 3 to 1 makes it 3. A
    // played index of -1 lies outside the range and stays.
    if (from == played)
        moved = to;
    else if (from != to && played >= juce::jmin (from, to) && played <= juce::jmax (from, to))
        moved = from < to ? played - 1 : played + 1;

    if (moved != played || from == played)
        autoPlaylist->setCurrentPlayedPlaylist (moved);
}

void MediaPlaylistAdapter::addNewPlaylist (int /*index*/, bool select)
{
    if (playlistsManager == nullptr)
        return;

    // Appended whatever the index says: the tab bar only ever adds at its end.
    mediaPlaylist = new MediaPlaylist();
    currentPlaylist = playlistsManager->addPlaylistToMediaLibrary (mediaPlaylist);
    listenTo (mediaPlaylist);

    // Without select the adapter's own fields already point to the new playlist, but
    // setCurrentPlaylist has not run, so the view is not switched here. handleAsyncUpdate later
    // aligns both with the manager's current index.
    if (select)
    {
        setCurrentPlaylist (currentPlaylist);
        if (playlistComponent != nullptr)
            playlistComponent->changeTabName();
        infoLabelChanged();
    }
}

void MediaPlaylistAdapter::setCurrentPlaylist (int index)
{
    // A playlist found here also proves that the manager exists, so it is used below without
    // another test. An invalid index changes nothing.
    auto* p = playlistAt (index);
    if (p == nullptr)
        return;

    // The adapter, the manager and the view take the new index together, before the redraw that
    // reads them.
    mediaPlaylist = p;
    currentPlaylist = index;
    playlistsManager->setCurrentMediaPlaylist (index);
    if (playlistComponent != nullptr)
        playlistComponent->setCurrentPlaylist (index);
    infoLabelChanged();
}

void MediaPlaylistAdapter::removeMediaPlaylist()
{
    // The last playlist always stays: a stray call must not leave the model without one.
    // Any other may go, playlist 0 included: a closed session's emptied playlists leave
    // through the view's tab synchronisation while it shows the first tab.
    if (playlistsManager == nullptr || getNumPlaylists() <= 1 || playlistAt (currentPlaylist) == nullptr)
        return;

    // Forgotten while the index still finds it; after the next line the index may mean another
    // playlist.
    listenedPlaylists.removeFirstMatchingValue (playlistAt (currentPlaylist));
    playlistsManager->removePlaylistFromMediaLibrary (currentPlaylist);
    // No playlist is shown until setCurrentPlaylist is called again. The index keeps its old
    // value, so it must not be taken as valid in between.
    mediaPlaylist = nullptr;
}

bool MediaPlaylistAdapter::isAnAcceptableFile (const juce::String& text) const
{
    return shown() != nullptr && shown()->isAnAcceptableFile (text);
}

bool MediaPlaylistAdapter::isAnExistingFile (int row) const
{
    auto* reference = shown() != nullptr ? shown()->getMedia (row) : nullptr;
    return reference != nullptr && reference->hasValidFullPath();
}

bool MediaPlaylistAdapter::hasAlreadyBeenLoaded (int row) const
{
    auto* reference = shown() != nullptr ? shown()->getMedia (row) : nullptr;
    return reference != nullptr && reference->hasAlreadyBeenLoaded();
}

juce::String MediaPlaylistAdapter::getDragSourceDescription (const juce::SparseSet<int>& rows) const
{
    // Writes one locator line per row with no line feed at the end, so insertItems splits the text
    // into exactly as many items as there were rows. The prefix is the one
    // MediaPlaylist::isAnAcceptableFile accepts.
    juce::StringArray lines;
    for (int i = 0; i < rows.size(); ++i)
        lines.add (rowLocatorString + juce::String (rows[i]));
    return lines.joinIntoString ("\n");
}

void MediaPlaylistAdapter::addMediaReferencesToPlaylist (Vector<int> mediaIds, int playlistIndex, int row)
{
    if (auto* p = playlistAt (playlistIndex))
        p->insertMedias (mediaIds, row);
    infoLabelChanged();
}

//==============================================================================
void MediaPlaylistAdapter::mediaPlaylistChanged()
{
    if (playlistComponent == nullptr)
        return;
    // The selection is dropped last: it is held as rows, and after a change these may show other
    // media.
    playlistComponent->updatePlistContent();
    playlistComponent->updateShuffleButton (shown() != nullptr && shown()->isShuffled());
    playlistComponent->deselectAllRows();
}

// Only the view is refreshed here; each registered playlist removes its own entries when the
// collection tells it.
void MediaPlaylistAdapter::mediaDeleted (int) { infoLabelChanged(); }

// MediaPlaylist::mediasDeleted removes its rows without a change message, so the view depends on
// this refresh.
void MediaPlaylistAdapter::mediasDeleted (Vector<int>) { infoLabelChanged(); }

void MediaPlaylistAdapter::mediaPropertiesChanged (int) { mediaPlaylistChanged(); }

void MediaPlaylistAdapter::playlistAdded (const juce::String& name, const juce::Colour& colour, int index)
{
    {
        // The lock covers the queue alone and is released before the update is triggered. The tab
        // itself is made on the message thread.
        const std::lock_guard<std::mutex> guard (pendingTabsLock);
        pendingTabs.push_back ({ name, colour, index });
    }
    triggerAsyncUpdate();

    // Index 0 gets a tab but no new playlist, as the constructor has already made the first one.
    if (index != 0)
        MessageThreadCall::run ([&] { addNewPlaylist (index, false); });
}

void MediaPlaylistAdapter::sessionClosed()
{
    // Starts at the last playlist, and the tabs are removed from the end so that the remaining
    // indices stay valid. With no playlists the index is -1 and the loop does not run.
    currentPlaylist = getNumPlaylists() - 1;

    if (playlistComponent == nullptr)
        return;

    for (int i = currentPlaylist; i >= 0; --i)
        playlistComponent->removePlaylist (i);
    playlistComponent->changeTabName();
    infoLabelChanged();
}

juce::String MediaPlaylistAdapter::tabNameFor (const juce::String& name, int index)
{
    if (name.isNotEmpty())
        return name;
    // An unnamed playlist is numbered from 1, so index 0 gives the translated "Playlist" followed
    // by 1.
    return juce::LocalisedStrings::translateWithCurrentMappings ("Playlist") + " " + juce::String (index + 1);
}

void MediaPlaylistAdapter::handleAsyncUpdate()
{
    // Several triggers may be merged into one update, so the whole queue is emptied, in order of
    // arrival.
    for (;;)
    {
        PlaylistInfo info;
        {
            // Held only while one item is taken. The view is called without the lock, so a
            // playlistAdded arriving meanwhile can queue its item; std::mutex cannot be locked
            // twice by one thread.
            const std::lock_guard<std::mutex> guard (pendingTabsLock);
            if (pendingTabs.empty())
                break;
            info = pendingTabs.front();
            pendingTabs.pop_front();
        }

        if (playlistComponent != nullptr)
        {
            playlistComponent->addPlaylist (tabNameFor (info.name, info.index), info.colour, info.index);
            playlistComponent->changeTabName();
        }
        infoLabelChanged();
    }

    // Once the tabs exist, the manager's current playlist decides which one is shown, replacing
    // whatever index the additions left in the adapter.
    if (playlistsManager != nullptr)
        setCurrentPlaylist (playlistsManager->getCurrentMediaPlaylist());
    if (playlistComponent != nullptr)
        playlistComponent->changeTabName();
    infoLabelChanged();
}
} // namespace orva
