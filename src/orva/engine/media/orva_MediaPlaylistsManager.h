#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace orva
{
class MediaPlaylist;

/** The collection's playlists, in tab order, with the index of the one shown.
    Owned by the collection; message thread (or a worker holding the message-thread
    lock). */
class MediaPlaylistsManager
{
public:
    MediaPlaylistsManager() = default;

    /** Deletes every playlist, the last first. */
    ~MediaPlaylistsManager();

    int getNumberOfPlaylists() const noexcept { return playlists.size(); }
    MediaPlaylist* getMediaPlaylist (int index) const noexcept { return playlists[index]; }

    int getCurrentMediaPlaylist() const noexcept { return currentMediaPlaylist; }
    void setCurrentMediaPlaylist (int index) noexcept { currentMediaPlaylist = index; }

    juce::String getPlaylistName (int index) const;

    /** Playlist i takes names[i] (empty where the array is shorter). */
    void setPlaylistName (const juce::StringArray& names);

    /** The current playlist's friendly properties; empty when the index is out of range. */
    juce::String getPlaylistFriendlyProperties() const;

    /** Moves the playlist at `from` to `to` (the last position when `to` is out of range). */
    void switchPlaylists (int from, int to);

    /** Has the collection tell its listeners `playlistAdded`; the playlist model makes
        the playlist in answer. */
    void addKestruneSessionPlaylist (const juce::String& name, const juce::Colour& colour, int index);

    /** Takes ownership, registers the playlist with the collection, answers its index. */
    int addPlaylistToMediaLibrary (MediaPlaylist* playlist);

    bool removePlaylistFromMediaLibrary (int index);

private:
    juce::OwnedArray<MediaPlaylist> playlists;
    int currentMediaPlaylist = 0;

    JUCE_DECLARE_NON_COPYABLE (MediaPlaylistsManager)
};
} // namespace orva
