#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <juce_events/juce_events.h>

#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_MediaListenerSet.h"

namespace orva
{
class MediaProperties;

/** Told about the iTunes library, always on the message thread (a worker's changes are
    handed to it), so a listener may touch what the message thread paints. */
class ITunesMediaLibraryListener
{
public:
    virtual ~ITunesMediaLibraryListener() = default;
    virtual void mediaAdded (MediaProperties*) {}
    virtual void iTunesMediaLibraryChanged() = 0;
    virtual void iTunesMediaLibraryCleared() = 0;
};

/** The user's iTunes library as imported: a second, read-only library of property sets
    (built with the iTunes flag, so they keep only the iTunes names).

    The import runs on a worker while the message thread paints tables whose rows point
    into these sets. So the list only changes on the message thread: clearing and
    inserting are handed to it for the calling thread (a cancelled job stops waiting and
    changes nothing), and the list is guarded by its read-write lock besides.
    An id index makes look-ups constant time; of several tracks with one id the first
    inserted wins. Created on first use; deleted at shutdown, after which `getInstance()`
    answers null.
*/
class ITunesMediaLibrary : public juce::DeletedAtShutdown,
                           public MediaLibrary
{
public:
    using Batch = std::vector<std::unique_ptr<MediaProperties>>;

    static ITunesMediaLibrary* getInstance();

    ~ITunesMediaLibrary() override;

    //==============================================================================
    MediaPropertiesManager* mediaPropertiesManager() const override;
    MediaProperties* getMediaProperties (int id) const override;
    int getMediaCount() const override;
    bool mediaExists (int id) const override;

    /** Stores an iTunes track for an acceptable audio path; answers its id ("Track ID"),
        0 when refused or when the caller's thread was asked to stop while waiting. */
    int insertMediaFromAudioFile (const juce::String& path, juce::StringPairArray& values, bool) override;

    /** Tells `iTunesMediaLibraryChanged`. */
    void updateContent() override;

    /** Tells `iTunesMediaLibraryCleared`, then deletes every track. */
    void clear() override;

    /** `clear`, answering false (and changing nothing) when the calling thread was asked
        to stop before it could hold the message thread. */
    bool clearMedias();

    /** Appends the sets in order (`mediaAdded` for each) and empties the batch; false,
        leaving the batch as it was, when the calling thread was asked to stop first. */
    bool insertMedias (Batch& batch);

    void addListener (ITunesMediaLibraryListener* listener) { listeners.add (listener); }
    void removeListener (ITunesMediaLibraryListener* listener) { listeners.remove (listener); }

private:
    ITunesMediaLibrary();

    // With the message thread held.
    void appendHeld (Batch& batch);
    void clearHeld();

    MediaListenerSet<ITunesMediaLibraryListener> listeners;
    mutable juce::ReadWriteLock lock;
    std::vector<std::unique_ptr<MediaProperties>> media;
    std::unordered_map<int, MediaProperties*> mediaById;

    JUCE_DECLARE_NON_COPYABLE (ITunesMediaLibrary)
};
} // namespace orva
