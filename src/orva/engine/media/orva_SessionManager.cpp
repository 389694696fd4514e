/*
 * Moves a session between a file and the media library, with a DataBase object doing the reading
 * and writing. Opening works in a fixed order, tracks, groups, then playlists, because playlist
 * entries are ids looked up among the media already inserted. It does not call clear itself, so
 * what the library held before is not emptied here. Closing empties the library between two rounds
 * of listener notices.
 */
#include "orva/engine/media/orva_SessionManager.h"

#include "orva/core/media/orva_DataBase.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_GroupsManager.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"

namespace orva
{
namespace
{
    const juce::String sessionExtension { ".tlx" };
}

SessionManager::SessionManager()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        groupsManager = collection->getGroupsManager();
        playlistsManager = collection->getPlaylistsManager();
    }
}

juce::String SessionManager::sessionFileName (const juce::String& path)
{
    return path.endsWithIgnoreCase (sessionExtension) ? path : path + sessionExtension;
}

bool SessionManager::saveKestruneSession (const juce::String& path)
{
    const auto fileName = sessionFileName (path);
    DataBase dataBase (fileName);
    return dataBase.save (fileName);
}

bool SessionManager::openKestruneSession (const juce::String& path)
{
    auto* collection = OrvaMediaLibrary::getInstance();
    DataBase dataBase (path);

    if (collection == nullptr || ! dataBase.load())
        return false;

    if (dataBase.tracks != nullptr)
    {
        for (auto* values : *dataBase.tracks)
        {
            // A track saved without a location is still inserted, under this placeholder text, so
            // the loop does not drop it.
            const auto location = values->containsKey (PropertyNames::location) ? (*values)[PropertyNames::location]
                                                                                : juce::String ("error loading file");
            collection->insertMediaFromAudioFile (location, *values, false);
        }
    }

    // The first group entry of a file is not a group. No group model exists to take the
    // members, so a group only reaches the listeners as `groupAdded`.
    if (dataBase.groups != nullptr && groupsManager != nullptr)
        for (int g = 1; g < dataBase.groups->size(); ++g)
            groupsManager->addKestruneSessionGroup (dataBase.groups->getUnchecked (g)->strings.getFirst(), juce::Colours::white);

    if (playlistsManager != nullptr)
    {
        for (int k = 0; k < dataBase.playlists.size(); ++k)
        {
            const auto& list = *dataBase.playlists[k];
            playlistsManager->addKestruneSessionPlaylist (list[0], juce::Colours::white, k);

            // The playlist model made playlist k in answer (playlist 0 always exists).
            if (auto* playlist = playlistsManager->getMediaPlaylist (k))
            {
                // Entry 0 is the playlist's name and the ids follow: "Mix", "12", "40" inserts 12
                // and then 40, each appended with -1 so the saved order is kept. An id with no
                // medium in the library is passed over.
                for (int e = 1; e < list.size(); ++e)
                {
                    const auto id = list[e].getIntValue();

                    if (collection->mediaExists (id))
                        playlist->insertMedia (id, -1);
                }
            }
        }
    }

    // Sent after the playlists are filled, so a listener that reads the library in answer sees the
    // whole session.
    collection->sendListenerLibraryChanged();
    return true;
}

bool SessionManager::closeKestruneSession()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        // Its media are about to go.
        collection->stopAnalysis();
        // These two notices go out while the media still exist, so listeners can let go of them;
        // the library change follows the clear, so that a fresh read shows the emptied collection.
        collection->sendListenerPlaylistChanged();
        collection->sendListenerSessionClosed();
        collection->clear();
        collection->sendListenerLibraryChanged();
    }

    return true;
}
} // namespace orva
