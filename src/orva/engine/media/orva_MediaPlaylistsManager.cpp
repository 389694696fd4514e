/*
 * Keeps the owned playlists in tab order: adding one takes ownership and hooks it up to the media
 * library, removing one deletes it, and a name lookup with an index outside the array gives an
 * empty string instead of failing.
 */
#include "orva/engine/media/orva_MediaPlaylistsManager.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_MediaPlaylist.h"

namespace orva
{
MediaPlaylistsManager::~MediaPlaylistsManager()
{
    while (! playlists.isEmpty())
        playlists.removeLast();
}

juce::String MediaPlaylistsManager::getPlaylistName (int index) const
{
    auto* playlist = playlists[index];
    return playlist != nullptr ? playlist->getPlaylistName() : juce::String();
}

void MediaPlaylistsManager::setPlaylistName (const juce::StringArray& names)
{
    // StringArray gives an empty string past its end, so with three playlists and two names the
    // third is renamed to empty.
    for (int i = 0; i < playlists.size(); ++i)
        playlists.getUnchecked (i)->setPlaylistName (names[i]);
}

juce::String MediaPlaylistsManager::getPlaylistFriendlyProperties() const
{
    auto* playlist = playlists[currentMediaPlaylist];
    return playlist != nullptr ? playlist->getFriendlyProperties() : juce::String();
}

void MediaPlaylistsManager::switchPlaylists (int from, int to)
{
    if (from == to || ! juce::isPositiveAndBelow (from, playlists.size()))
        return;

    // The others shift to close the gap: moving 0 to 2 turns A, B, C into B, C, A.
    playlists.move (from, juce::isPositiveAndBelow (to, playlists.size()) ? to : playlists.size() - 1);
}

void MediaPlaylistsManager::addKestruneSessionPlaylist (const juce::String& name, const juce::Colour& colour, int index)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->sendListenerPlaylistAdded (name, colour, index);
}

int MediaPlaylistsManager::addPlaylistToMediaLibrary (MediaPlaylist* playlist)
{
    if (playlist == nullptr)
        return -1;

    playlists.add (playlist);

    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        // The back pointer is set before the playlist starts to listen, so a library callback
        // finds it in place.
        playlist->library = collection;
        collection->addListener (playlist);
    }

    return playlists.size() - 1;
}

bool MediaPlaylistsManager::removePlaylistFromMediaLibrary (int index)
{
    if (! juce::isPositiveAndBelow (index, playlists.size()))
        return false;

    playlists.remove (index); // the playlist unregisters itself as it goes
    return true;
}
} // namespace orva
