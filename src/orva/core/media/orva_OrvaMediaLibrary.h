#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <juce_events/juce_events.h>

#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_MediaListenerSet.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_OrvaMediaLibraryListener.h"

namespace orva
{
class GroupsManager;
class MediaPlaylistsManager;
class MediaAnalysis;
class MediaReference;

/** The collection: the program's own library of tracks.

    It owns one property set per medium, in insertion order, plus the groups and
    playlists managers. The list of media is guarded by a read-write lock; beside it two
    indexes (by id and by "Location") make the look-ups constant time, which a DJ's
    collection of tens of thousands of tracks needs.

    Ids are unique: a medium whose id is already taken (two paths with one hash, or
    one path listed twice by a session) gets the next free id when it is inserted; a
    stored medium's id never changes, since session files and playlists rely on it.
    Id 0 means "no medium" and is never given.

    Listeners are told synchronously on the thread that made the change, from the
    highest listener address to the lowest (see MediaListenerSet).
*/
class OrvaMediaLibrary : public juce::DeletedAtShutdown,
                         public MediaLibrary,
                         private MediaProperties::LocationWatcher
{
public:
    /** The collection, created on first use; null once it was deleted at shutdown. */
    static OrvaMediaLibrary* getInstance();

    ~OrvaMediaLibrary() override;

    //==============================================================================
    MediaPropertiesManager* mediaPropertiesManager() const override;
    MediaProperties* getMediaProperties (int id) const override;
    int getMediaCount() const override;
    bool mediaExists (int id) const override;
    void updateContent() override;
    void clear() override;

    /** Adds a medium for an acceptable audio path; answers its id, 0 when refused.
        With `checkDuplicates` a path already present adds nothing, notifies nothing and
        answers the stored medium's id; the new medium is stamped with "Add Time". */
    int insertMediaFromAudioFile (const juce::String& path, juce::StringPairArray& values, bool checkDuplicates) override;

    /** Reads the medium's file again into its values, tells the listeners that it
        changed and answers its "State"; the empty text for id 0. */
    juce::String reloadMediaInfos (int id, bool notify) override;

    //==============================================================================
    GroupsManager* getGroupsManager() const noexcept { return groupsManager.get(); }
    MediaPlaylistsManager* getPlaylistsManager() const noexcept { return playlistsManager.get(); }

    void addListener (OrvaMediaLibraryListener* listener) { listeners.add (listener); }
    void removeListener (OrvaMediaLibraryListener* listener) { listeners.remove (listener); }

    //==============================================================================
    /** Position of the medium; the count plus one when there is none. */
    int getMediaIndex (int id) const;
    /** Id of the medium at a position below the count (0 otherwise). */
    int getMediaReferenceWithIndex (int index) const;
    /** The medium at a position below the count (null otherwise). */
    MediaProperties* getMediaPropertiesWithIndex (int index) const;
    /** The first medium whose "Location" is exactly this text, or null. */
    MediaProperties* getMediaPropertiesWithLocation (const juce::String& location) const;
    bool isAlreadyInLibrary (const MediaProperties& properties) const;

    //==============================================================================
    /** Removes the media, then tells `mediasDeleted` (with the ids removed) and
        `mediaLibraryChanged`. Media that the running analysis still has to do are
        kept and not reported. */
    void removeMedias (Vector<int> ids);

    /** Stores one value through the medium's set; false for an unknown id or name.
        Notifies nothing: the callers do. */
    bool setPropertyValue (int id, const juce::String& name, const juce::String& value);

    /** Stores a new "Location" (in the platform's form) and reloads the medium. */
    void changeMediaFullPath (int id, const juce::String& path);

    void updateMediaProperties (int id);

    /** Stores a detected tempo, with two decimals, in the collection at once and, through
        the tag writer, in the file's tags, unless the medium already has one. */
    void setBpm (int id, double bpm);

    //==============================================================================
    /** Replaces any analysis by one over these media (tempo and envelope) and starts
        it. The references must stay valid while it runs. Message thread. */
    void analyseMedias (const Vector<MediaReference*>& references);
    bool isAnalysing() const;
    /** Stops and deletes the analysis; the marks of the media it had still to do are
        cleared. Message thread. */
    void stopAnalysis();
    MediaAnalysis* getAnalysis() const noexcept { return analysis.get(); }

    //==============================================================================
    /** Imports one audio file with its tags and stream data; answers its id (0 when it
        was not inserted). A file already present is not read again. */
    int importMediaFile (const juce::String& path);

    /** An acceptable audio file gives the one id of `importMediaFile`; unless
        `audioOnly`, an acceptable playlist file gives the ids of
        `importMediasFromPlaylistFile`; anything else gives none. */
    Vector<int> importFile (const juce::String& path, bool audioOnly = false);

    /** Reads a playlist file, announces a playlist named after it (`playlistAdded` at
        the index after the last playlist), imports each entry's file and appends the
        media to that playlist. Answers one id per entry, 0 for an entry not imported;
        none when the file cannot be read.

        Off the message thread (an import job) every playlist change is handed to the
        message thread, the calling thread's cancel ending the wait; when a change is
        given up the import ends there. */
    Vector<int> importMediasFromPlaylistFile (const juce::String& path);

    /** Copies the iTunes track that an "iTunesMedia://" locator names into the
        collection (the names the collection knows; "Track ID" the hash of its location)
        and answers its collection id: the stored one for a file already present, 0 for
        an unknown iTunes id or a location that is not an accepted audio file. */
    int importITunesMedia (const juce::String& locator);

    /** The same for several locators behind a cancellable progress window ("File
        Import"; message thread), one id per locator handled (0 for one not imported). */
    Vector<int> importITunesMedias (const juce::StringArray& locators);

    /** Imports a folder tree, or files and folders, behind a cancellable progress
        window (message thread; returns when the job is over). What a cancel leaves
        imported stays. */
    void importDirectory (const juce::String& path);
    void importFiles (const juce::StringArray& paths);

    /** Reads the tags of every medium again behind a progress window, then tells
        `mediaLibraryChanged`, also after a cancel. */
    void reloadAllTags();

    /** The same over the given media (the caller keeps them alive), then tells
        `mediaPropertiesChanged (0)` and `mediaLibraryChanged`. */
    void reloadTags (Vector<MediaReference*> references);

    /** "row://" texts become "media://" locators of the current playlist's rows;
        anything else is returned unchanged. */
    juce::String convertPlaylistRowsToMediaIDs (const juce::String& text) const;

    /** The id of a new file: h = 31 × h + character over the full path, 32-bit wrapping. */
    static int hashPath (const juce::String& path) noexcept;

    //==============================================================================
    void sendListenerMediaAdded (MediaProperties* properties);
    void sendListenerMediaDeleted (int id);
    void sendListenerMediasDeleted (const Vector<int>& ids);
    void sendListenerPlaylistAdded (const juce::String& name, const juce::Colour& colour, int index);
    void sendListenerGroupAdded (const juce::String& name, const juce::Colour& colour, int index);
    void sendListenerSessionClosed();
    void sendListenerPlaylistChanged();
    void sendListenerPlayingMediaChanged();
    void sendListenerLibraryChanged();
    void sendListenerMediaPropertiesChanged (int id);

private:
    OrvaMediaLibrary();

    void mediaLocationChanged (MediaProperties& properties) override;

    // Under either lock: the first set indexed under the location, or null.
    MediaProperties* firstWithLocation (const juce::String& location) const;

    // Under the write lock.
    int firstFreeId (int wanted) const;
    void indexLocation (MediaProperties& properties, const juce::String& location);
    void unindexLocation (MediaProperties& properties);

    std::unique_ptr<GroupsManager> groupsManager;
    std::unique_ptr<MediaPlaylistsManager> playlistsManager;
    MediaListenerSet<OrvaMediaLibraryListener> listeners;

    std::vector<std::unique_ptr<MediaProperties>> media;
    std::unordered_map<int, MediaProperties*> mediaById;
    std::unordered_map<juce::String, std::vector<MediaProperties*>> mediaByLocation;
    mutable juce::ReadWriteLock lock;
    std::unique_ptr<MediaAnalysis> analysis;

    JUCE_DECLARE_NON_COPYABLE (OrvaMediaLibrary)
};
} // namespace orva
