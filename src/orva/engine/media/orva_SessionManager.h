#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
class GroupsManager;
class MediaPlaylistsManager;

/** Opens a session file into the collection, saves the collection into one and closes
    the session. Owned by the main window; message thread only. */
class SessionManager
{
public:
    /** Takes the groups and playlists managers of the collection (created if needed). */
    SessionManager();

    /** Writes the collection and its playlists to the path, with ".tlx" appended unless
        the path already ends in ".tlx" (in any letter case, so "Mix.TLX" is rewritten as
        it is). False when the file could not be written; the old file is then kept. */
    bool saveKestruneSession (const juce::String& path);

    /** Loads the file into the collection: its tracks, its groups from the second on (as
        `groupAdded`), its playlists with the ids that exist, then `mediaLibraryChanged`.
        False when the file could not be read: nothing changed and nothing was told, and
        the caller must not save over that file. */
    bool openKestruneSession (const juce::String& path);

    /** Stops the analysis, tells `mediaPlaylistChanged` and `sessionClosed`, empties the
        collection and tells `mediaLibraryChanged`. Always true. */
    bool closeKestruneSession();

    /** The file a save to this path writes. */
    static juce::String sessionFileName (const juce::String& path);

private:
    GroupsManager* groupsManager = nullptr;
    MediaPlaylistsManager* playlistsManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SessionManager)
};
} // namespace orva
