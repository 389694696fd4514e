#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
class AutoPlaylistControl;

/** What the playlist view and the automatic playlist see of the collection's
    playlists: one tab per playlist, the rows of the current one, and drops onto them.
    Message thread, except where an operation says otherwise. */
class PlaylistModel
{
public:
    virtual ~PlaylistModel() = default;

    virtual int getNumElements() const = 0;
    virtual juce::int64 getTotalDuration() const = 0;
    virtual int getNumPlaylists() const = 0;
    virtual int getCurrentPlaylist() const = 0;
    virtual int getCurrentlyPlayedTrack() const = 0;
    virtual int getCurrentlyPlayedPlaylist() const = 0;
    virtual bool isAutoPlaylistActive() const = 0;
    virtual int getAutoPlaylistState() const = 0;
    virtual int getNumElementsInCurrentlyPlayedPlaylist (int playlistIndex) const = 0;
    virtual AutoPlaylistControl* getAutoPlaylist() const = 0;
    virtual MediaReference getMedia (int playlistIndex, int row) const = 0;
    virtual juce::String getElementDescription (int row) const = 0;
    /** May be called on an import job's thread. */
    virtual void insertItem (int mediaId, int row) = 0;
    /** Inserts the line-feed-separated locators at `row` (-1 appends) behind a progress
        window; answers the number of media really inserted (fewer than the lines when
        the import was cancelled or a line names no medium). */
    virtual int insertItems (const juce::String& dragDescription, int row) = 0;
    virtual void importFiles (const juce::StringArray& paths) = 0;
    /** May be called on an import job's thread. */
    virtual juce::String importFile (const juce::String& path, int row) = 0;
    virtual void addMediasToPlaylist (const juce::String& dragDescriptionOrPath, int playlistIndex) = 0;
    virtual void displayPopupMenu (const juce::SparseSet<int>& rows) = 0;
    virtual void infoLabelChanged() = 0;
    virtual void setTabNames (const juce::StringArray& names) = 0;
    virtual void setShuffleMode (bool on) = 0;
    virtual void changeMediasOrder (const juce::SparseSet<int>& rows, int targetRow) = 0;
    virtual void removeElements (const juce::SparseSet<int>& rows) = 0;
    virtual void selectedRowsHaveChanged (const juce::SparseSet<int>& rows) = 0;
    virtual void backgroundClicked() = 0;
    virtual void tabButtonOrderChanged (int from, int to) = 0;
    virtual void addNewPlaylist (int index, bool select) = 0;
    virtual void setCurrentPlaylist (int index) = 0;
    virtual void removeMediaPlaylist() = 0;
    virtual bool isAnAcceptableFile (const juce::String& text) const = 0;
    virtual bool isAnExistingFile (int row) const = 0;
    virtual bool hasAlreadyBeenLoaded (int row) const = 0;
    virtual juce::String getDragSourceDescription (const juce::SparseSet<int>& rows) const = 0;
};

/** What the playlist model asks of the automatic playlist (orva::AutoPlaylist): its
    row and playlist, kept right when rows or tabs move. */
class AutoPlaylistControl
{
public:
    virtual ~AutoPlaylistControl() = default;
    virtual int getCurrentTrack() const = 0;
    virtual int getCurrentPlayedPlaylist() const = 0;
    virtual bool isOn() const = 0;
    virtual int getState() const = 0;
    virtual void setOnOffMode (bool on) = 0;
    virtual void mediaPlayedChangedPosition (int row) = 0;
    virtual void setCurrentTrack (int row) = 0;
    virtual void setCurrentPlayedPlaylist (int playlistIndex) = 0;
};

/** The calls the playlist model makes on its view (tab bar, row list, transport). */
class PlaylistView
{
public:
    virtual ~PlaylistView() = default;
    /** Refreshes the row list, asynchronously. */
    virtual void updatePlistContent() = 0;
    virtual void updateShuffleButton (bool shuffled) = 0;
    virtual void deselectAllRows() = 0;
    virtual void setLabelText (const juce::String& text) = 0;
    /** Adds a tab; index 0 only renames the first tab. */
    virtual void addPlaylist (const juce::String& name, const juce::Colour& colour, int index) = 0;
    /** Removes a tab; tab 0 is never removed but renamed to the translated "Playlist". */
    virtual void removePlaylist (int index) = 0;
    /** Re-reads every tab name and hands them to the model's `setTabNames`. */
    virtual void changeTabName() = 0;
    virtual void setCurrentPlaylist (int index) = 0;
};
} // namespace orva
