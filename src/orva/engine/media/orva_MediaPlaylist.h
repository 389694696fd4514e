#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "orva/core/media/orva_MediaListenerSet.h"
#include "orva/core/media/orva_OrvaMediaLibraryListener.h"

namespace orva
{
class MediaReference;
class OrvaMediaLibrary;

/** Told when a playlist changed. */
class MediaPlaylistListener
{
public:
    virtual ~MediaPlaylistListener() = default;
    virtual bool canMediaBeDeleted (const MediaReference&) = 0;
    virtual void mediaDeleted (int id) = 0;
    virtual void mediaPlaylistChanged() {}
};

/** An ordered list of collection media with a name, shown in its stored order or in a
    shuffled order.

    An entry position counts the entries as stored; a row counts them as shown, through
    the shuffle order while shuffled. A row of -1 means "append".

    Entries point to the references the collection model keeps (one per medium), and
    each entry also remembers its medium's id: deletions are matched by that id, so a
    reference the model has already deleted is never touched.

    A message-thread object: a worker changes a playlist only by handing the change to
    the message thread (`MessageThreadCall`).
*/
class MediaPlaylist : public OrvaMediaLibraryListener
{
public:
    MediaPlaylist();
    ~MediaPlaylist() override;

    //==============================================================================
    bool canMediaBeDeleted (const MediaReference&) override { return true; }
    void mediaDeleted (int mediaId) override;
    void mediasDeleted (Vector<int> mediaIds) override;
    void sessionClosed() override;

    /** Inserts the medium before the entry shown at `row` (appends for -1 or past the
        end); nothing when the collection model holds no reference for the id. */
    virtual void insertMedia (int mediaId, int row);

    //==============================================================================
    const juce::String& getPlaylistName() const noexcept { return name; }
    void setPlaylistName (const juce::String& newName) { name = newName; }
    bool isShuffled() const noexcept { return shuffled; }
    int getTrackCount() const noexcept { return (int) entries.size(); }

    /** The reference shown at a row; null outside 0 .. count - 1. */
    MediaReference* getMedia (int row) const;
    /** The id of the medium shown at a row; 0 outside 0 .. count - 1. */
    int getMediaId (int row) const;

    /** Element r is the entry position shown at row r; empty while not shuffled. */
    const juce::Array<int>& getShuffleOrder() const noexcept { return shuffleOrder; }

    /** Sum of "Total Time" over the entries, in milliseconds. */
    juce::int64 getTotalTime() const;

    /** "Name", "Name (1 media)", "Name (3 medias)". */
    juce::String getFriendlyProperties() const;

    //==============================================================================
    void addMedia (int mediaId, int row) { insertMedia (mediaId, row); }

    /** Imports the path into the collection and appends the first medium it yields. */
    void addMedia (const juce::String& path);

    /** The first at `row`, the next at `row` + 1...; all appended for -1. */
    void insertMedias (const Vector<int>& mediaIds, int row);

    void removeMedia (int row, bool notify);
    void removeMedias (const juce::SparseSet<int>& rows);

    /** Switching on puts the entry at position `row` (when valid) first and answers row
        0 in `row`; switching off answers in `row` the entry position shown at it. */
    void setShuffleMode (bool on, int& row);

    bool isAnAcceptableFile (const juce::String& text) const;

    /** Empty on success, else the reason. Playlist files (".m3u", ".pls", exactly so)
        become playlists of their own; other files are imported and inserted at `row`. */
    juce::String insertMediaFromFile (const juce::String& path, int row);

    /** Has the collection import a playlist file into a new playlist; empty when the
        import yielded media. This playlist is not changed. */
    juce::String insertM3UFile (const juce::File& file, int row);

    //==============================================================================
    void addListener (MediaPlaylistListener* listener) { listeners.add (listener); }
    void removeListener (MediaPlaylistListener* listener) { listeners.remove (listener); }
    void sendListenerChangeMessage();

private:
    friend class MediaPlaylistsManager;

    struct Entry
    {
        MediaReference* reference;
        int mediaId;
    };

    int entryPositionOfRow (int row) const;

    std::vector<Entry> entries;
    juce::String name;
    bool shuffled = false;
    juce::Array<int> shuffleOrder;
    MediaListenerSet<MediaPlaylistListener> listeners;
    OrvaMediaLibrary* library = nullptr; // the collection it listens to, once registered

    JUCE_DECLARE_NON_COPYABLE (MediaPlaylist)
};
} // namespace orva
