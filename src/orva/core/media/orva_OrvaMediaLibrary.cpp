/*
 * Stores the tracks and keeps the owning list and its two indexes, by id and by location, in step
 * under one read-write lock. Imports read a file's values, then meet in insertMediaFromAudioFile,
 * which tests for duplicates, picks a free id and indexes the new set in one locked section.
 * Removal takes sets out of the indexes and the list under the same lock and deletes them after
 * it. Listeners are called once the lock is released. The background analysis has to be stopped
 * before the sets or the managers go away.
 */
#include "orva/core/media/orva_OrvaMediaLibrary.h"

#include <algorithm>
#include <unordered_set>

#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_CollectionImportThread.h"
#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_ITunesHelper.h"
#include "orva/core/media/orva_ITunesToCollectionImportThread.h"
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaPropertiesManager.h"
#include "orva/core/media/orva_PlaylistFile.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/core/media/orva_ReloadTagsThread.h"
#include "orva/core/media/orva_TagWriter.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/media/orva_GroupsManager.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/utility/orva_MediaAnalysis.h"
#include "orva/utility/orva_MessageThreadCall.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
    CreatedOnceInstance<OrvaMediaLibrary>& access()
    {
        static CreatedOnceInstance<OrvaMediaLibrary> instance;
        return instance;
    }
} // namespace

OrvaMediaLibrary* OrvaMediaLibrary::getInstance()
{
    // The constructor is private, so the creation has to come from a lambda inside this member.
    return access().get ([] { return new OrvaMediaLibrary(); });
}

OrvaMediaLibrary::OrvaMediaLibrary()
    : groupsManager (std::make_unique<GroupsManager>()),
      playlistsManager (std::make_unique<MediaPlaylistsManager>())
{
    media.reserve (10000);
    mediaById.reserve (10000);
    mediaByLocation.reserve (10000);
}

OrvaMediaLibrary::~OrvaMediaLibrary()
{
    // A job still running would store its tempo in a collection being taken apart.
    analysis.reset();

    // The playlists unregister from this object while it is still whole.
    groupsManager.reset();
    // From here the order matters: the managers go while the media still exist, clear() then
    // deletes the sets, and forget() withdraws the instance only after that.
    playlistsManager.reset();
    clear();
    access().forget (this);
    OrvaMediaPropertiesManager::deleteInstance();
}

//==============================================================================
MediaPropertiesManager* OrvaMediaLibrary::mediaPropertiesManager() const
{
    return OrvaMediaPropertiesManager::getInstance();
}

MediaProperties* OrvaMediaLibrary::getMediaProperties (int id) const
{
    // The lock covers the look-up, not the use of the result: the pointer is good until the medium
    // is removed or the collection is cleared.
    const juce::ScopedReadLock sl (lock);
    const auto found = mediaById.find (id);
    return found != mediaById.end() ? found->second : nullptr;
}

int OrvaMediaLibrary::getMediaCount() const
{
    const juce::ScopedReadLock sl (lock);
    return (int) media.size();
}

bool OrvaMediaLibrary::mediaExists (int id) const
{
    const juce::ScopedReadLock sl (lock);
    return mediaById.find (id) != mediaById.end();
}

void OrvaMediaLibrary::updateContent() { sendListenerLibraryChanged(); }

void OrvaMediaLibrary::clear()
{
    std::vector<std::unique_ptr<MediaProperties>> removed;

    {
        const juce::ScopedWriteLock sl (lock);
        removed.swap (media);
        // The swap leaves media with the capacity of an empty vector, so the space is reserved
        // again. Listeners are not told here; a caller that wants them to know calls
        // updateContent().
        media.reserve (10000);
        mediaById.clear();
        mediaByLocation.clear();
    }

    // Deleted outside the lock; no watcher call can come from a set being deleted.
    for (auto& p : removed)
        p->setLocationWatcher (nullptr);
}

int OrvaMediaLibrary::insertMediaFromAudioFile (const juce::String& path, juce::StringPairArray& values, bool checkDuplicates)
{
    if (! isAnAcceptableAudioFile (path))
        return 0;

    // The id asked for is the "Track ID" value, or 0 when there is none. It is only a wish:
    // firstFreeId decides below, under the lock.
    const auto wantedId = values.getValue (PropertyNames::trackID, "0").getIntValue();
    auto created = std::make_unique<MediaProperties> (wantedId, values, false);
    const auto location = created->getPropertyValue (PropertyNames::location);
    MediaProperties* added = nullptr;

    {
        // The duplicate test and the append are one section, so two workers importing
        // the same file cannot both add it.
        const juce::ScopedWriteLock sl (lock);

        if (checkDuplicates)
        {
            // On a duplicate the new set is dropped unindexed, without a watcher and without any
            // notification, and the caller gets the stored medium's id.
            if (auto* existing = firstWithLocation (location))
                return existing->getUid();

            created->setPropertyValue (PropertyNames::addTime, juce::String (juce::Time::currentTimeMillis()));
        }

        const auto id = firstFreeId (wantedId);

        // The id must be final before the set enters mediaById, since the map's key and the set's
        // own uid have to agree for mediaLocationChanged to recognise it.
        if (id != wantedId)
            created->changeUid (id);

        added = created.get();
        mediaById.emplace (id, added);
        indexLocation (*added, location);
        // The watcher is attached after the first indexing, so from now on a change of location
        // can be followed from the entry made one line above.
        added->setLocationWatcher (this);
        media.push_back (std::move (created));
    }

    // The raw pointer survives the move into the list, because only the ownership moved. The
    // listeners run outside the lock, so one that waits for another thread's look-up does not
    // block it.
    sendListenerMediaAdded (added);
    sendListenerLibraryChanged();
    return added->getUid();
}

juce::String OrvaMediaLibrary::reloadMediaInfos (int id, bool notify)
{
    if (id == 0)
        return {};

    MediaInfo info (id, true);
    info.reloadSongProperties (id);
    // The listeners hear of the change before the state is read for the answer. With notify they
    // also get the library-wide message, which a caller reloading many media can leave to the end.
    sendListenerMediaPropertiesChanged (id);

    if (notify)
        updateContent();

    return getMediaPropertyValue (id, PropertyNames::state);
}

//==============================================================================
int OrvaMediaLibrary::getMediaIndex (int id) const
{
    const juce::ScopedReadLock sl (lock);
    const auto found = mediaById.find (id);

    // The map only tells whether the medium exists; its position takes a walk over the list, so
    // the cost grows with the collection. With 3 media an unknown id gives 4, which is never a
    // valid position.
    if (found != mediaById.end())
        for (size_t i = 0; i < media.size(); ++i)
            if (media[i].get() == found->second)
                return (int) i;

    return (int) media.size() + 1;
}

int OrvaMediaLibrary::getMediaReferenceWithIndex (int index) const
{
    const juce::ScopedReadLock sl (lock);
    return juce::isPositiveAndBelow (index, (int) media.size()) ? media[(size_t) index]->getUid() : 0;
}

MediaProperties* OrvaMediaLibrary::getMediaPropertiesWithIndex (int index) const
{
    const juce::ScopedReadLock sl (lock);
    return juce::isPositiveAndBelow (index, (int) media.size()) ? media[(size_t) index].get() : nullptr;
}

MediaProperties* OrvaMediaLibrary::getMediaPropertiesWithLocation (const juce::String& location) const
{
    const juce::ScopedReadLock sl (lock);
    return firstWithLocation (location);
}

bool OrvaMediaLibrary::isAlreadyInLibrary (const MediaProperties& properties) const
{
    // HaveSameFullPath supplies the location text to compare, and the match is then an exact one
    // in the location index.
    return getMediaPropertiesWithLocation (MediaProperties::HaveSameFullPath (properties).location) != nullptr;
}

//==============================================================================
void OrvaMediaLibrary::removeMedias (Vector<int> requested)
{
    // Asked once and before the write lock: the analysis job stores its tempo (a read
    // of the collection) while it holds the task's lock, which getMediaIds waits for.
    std::vector<int> analysed;

    if (analysis != nullptr && analysis->isActive())
        analysed = analysis->getMediaIds();

    Vector<int> ids;

    for (auto id : requested.getStorage())
        if (std::find (analysed.begin(), analysed.end(), id) == analysed.end())
            ids.add (id);

    // Pending messages are not dispatched here: running the message loop in the middle
    // of a removal let other code see (and change) a half-removed collection.
    std::vector<std::unique_ptr<MediaProperties>> removed;

    {
        const juce::ScopedWriteLock sl (lock);
        // Collecting the victims first lets a single pass over the list remove them all, whatever
        // their number. An id listed twice is no longer in mediaById the second time and is
        // skipped.
        std::unordered_set<MediaProperties*> victims;

        for (auto id : ids.getStorage())
        {
            const auto found = mediaById.find (id);

            if (found == mediaById.end())
                continue;

            victims.insert (found->second);
            unindexLocation (*found->second);
            mediaById.erase (found);
        }

        if (! victims.empty())
        {
            // Survivors slide down in order and victims move to removed. With A, B, C, D and B as
            // victim, C and D move to positions 1 and 2, keep ends at 3 and the last slot is
            // erased. Before the first victim an element is moved onto itself, which a unique_ptr
            // withstands.
            auto keep = media.begin();

            for (auto& p : media)
            {
                if (victims.count (p.get()) != 0)
                    removed.push_back (std::move (p));
                else
                    *keep++ = std::move (p);
            }

            media.erase (keep, media.end());
        }
    }

    for (auto& p : removed)
        p->setLocationWatcher (nullptr);

    // The sets are destroyed before the listeners are called, so a listener can work with the ids
    // but no longer look the media up.
    removed.clear();

    sendListenerMediasDeleted (ids);
    sendListenerLibraryChanged();
}

bool OrvaMediaLibrary::setPropertyValue (int id, const juce::String& name, const juce::String& value)
{
    auto* p = getMediaProperties (id);

    if (p == nullptr)
        return false;

    // A tempo typed for a loaded track is the deck's tempo from now on.
    if (name == PropertyNames::bpm && id != 0)
        for (unsigned deck = 0; deck < 2; ++deck)
            if (auto* player = getPlayer (deck); player != nullptr && player->getMedia() == id)
                player->setBpm (value.getDoubleValue());

    // The deck is updated before the value is stored, and its tempo changes even if the set then
    // refuses the value and false is returned.
    return p->setPropertyValue (name, value);
}

void OrvaMediaLibrary::changeMediaFullPath (int id, const juce::String& path)
{
    // The location goes in first, because the reload is given only the id and has to find the file
    // through the stored values.
    setPropertyValue (id, PropertyNames::location, ITunesHelper::convertPathToPlatform (path));
    reloadMediaInfos (id, true);
}

void OrvaMediaLibrary::updateMediaProperties (int id)
{
    sendListenerMediaPropertiesChanged (id);
    sendListenerLibraryChanged();
}

void OrvaMediaLibrary::setBpm (int id, double bpm)
{
    auto* p = getMediaProperties (id);

    if (p == nullptr)
        return;

    // A tempo already known (detected, tapped, read from the tags or typed) stays.
    if (p->getPropertyValue (PropertyNames::bpm).getIntValue() != 0)
        return;

    // The same text goes to the collection and to the file, so both hold equal values: 127.996
    // becomes "128.00" in each.
    const auto text = juce::String (bpm, 2);
    p->setPropertyValue (PropertyNames::bpm, text);

    // The file's copy can take seconds to write: a deck's "done" does not wait for it.
    const auto location = p->getPropertyValue (PropertyNames::location);

    if (auto* writer = TagWriter::getInstance())
        writer->writeTempo (location, text);
    else
        trace::traceWarning ("Tempo not written (shut down): " + location, TRACE_LOCATION);

    sendListenerMediaPropertiesChanged (id);
    sendListenerLibraryChanged();
}

//==============================================================================
void OrvaMediaLibrary::analyseMedias (const Vector<MediaReference*>& references)
{
    // The old job is stopped and deleted first, so two analyses never run at once from here.
    stopAnalysis();
    analysis = std::make_unique<MediaAnalysis> (references, true, true);
    analysis->start();
}

bool OrvaMediaLibrary::isAnalysing() const
{
    return analysis != nullptr && analysis->isActive();
}

void OrvaMediaLibrary::stopAnalysis()
{
    // No message dispatch here: the mark changes still queued find their media by id
    // when they arrive, after cancel() has cleared the marks.
    if (analysis != nullptr)
        analysis->stop();

    analysis.reset();
}

//==============================================================================
int OrvaMediaLibrary::importMediaFile (const juce::String& path)
{
    const auto platformPath = ITunesHelper::convertPathToPlatform (path);

    // A file already in the collection is not read again: the look-up is constant time,
    // its tags are not.
    if (auto* existing = getMediaPropertiesWithLocation (platformPath))
        return existing->getUid();

    // Reading the tags happens without the lock, so another worker may add the same file
    // meanwhile. The duplicate test is therefore repeated inside the insertion, which then answers
    // the id of the medium that got there first.
    auto values = MediaInfo (platformPath, true).getSongProperties();
    return insertMediaFromAudioFile (platformPath, values, true);
}

Vector<int> OrvaMediaLibrary::importFile (const juce::String& path, bool audioOnly)
{
    Vector<int> ids;

    // The audio test comes first, so a path accepted as audio is not tried as a playlist. A
    // refused import still adds its 0 to the list.
    if (isAnAcceptableAudioFile (path))
        ids.add (importMediaFile (path));
    else if (! audioOnly && isAnAcceptablePlaylistFile (path))
        ids = importMediasFromPlaylistFile (path);

    return ids;
}

Vector<int> OrvaMediaLibrary::importMediasFromPlaylistFile (const juce::String& path)
{
    Vector<int> ids;
    PlaylistFile playlistFile (path);

    if (! playlistFile.readPlaylistFile())
        return ids;

    int index = 0;

    // The playlists belong to the message thread; a cancelled job's wait ends there.
    if (! MessageThreadCall::run ([&] {
            // The count before the addition is the new playlist's index: with 3 playlists at 0 to
            // 2, the new one is announced at 3. Both steps run in one call on the message thread,
            // so no other code there can add a playlist between them.
            index = playlistsManager->getNumberOfPlaylists();
            playlistsManager->addKestruneSessionPlaylist (juce::File (path).getFileNameWithoutExtension(), juce::Colours::white, index);
        }))
        return ids;

    for (int i = 0; i < playlistFile.getNumberOfSongs(); ++i)
    {
        const auto id = importMediaFile (playlistFile.getEntry (i)->getValue (PropertyNames::location, {}));
        // The id is added before the test for 0, which keeps the answer aligned with the file's
        // entries: a failed second entry of three gives a 0 in the middle.
        ids.add (id);

        if (id == 0)
            continue;

        if (! MessageThreadCall::run ([&] {
                // The playlist is looked up again for each entry, as it may have gone since the
                // last one. The medium then stays in the collection without being appended
                // anywhere.
                if (auto* playlist = playlistsManager->getMediaPlaylist (index))
                    playlist->insertMedia (id, playlist->getTrackCount());
            }))
            break;
    }

    return ids;
}

juce::String OrvaMediaLibrary::convertPlaylistRowsToMediaIDs (const juce::String& text) const
{
    if (! text.startsWith (rowLocatorString))
        return text;

    auto* playlist = playlistsManager->getMediaPlaylist (playlistsManager->getCurrentMediaPlaylist());
    juce::StringArray locators;

    for (auto& token : juce::StringArray::fromTokens (text, false))
    {
        if (token.isEmpty())
            continue;

        const auto row = token.removeCharacters (rowLocatorString).getIntValue();
        auto* reference = playlist != nullptr ? playlist->getMedia (row) : nullptr;

        if (reference != nullptr)
            locators.add (mediaLocatorString + juce::String (playlist->getMediaId (row)));
    }

    return locators.joinIntoString ("\n");
}

int OrvaMediaLibrary::hashPath (const juce::String& path) noexcept
{
    juce::uint32 h = 0;

    // Unsigned arithmetic makes the wrap well defined; the result may be negative as an int. For
    // "ab" the steps are 97, then 31 × 97 + 98 = 3105.
    for (auto t = path.getCharPointer(); ! t.isEmpty();)
        h = 31u * h + (juce::uint32) t.getAndAdvance();

    return (int) h;
}

//==============================================================================
MediaProperties* OrvaMediaLibrary::firstWithLocation (const juce::String& location) const
{
    const auto found = mediaByLocation.find (location);
    return found != mediaByLocation.end() && ! found->second.empty() ? found->second.front() : nullptr;
}

int OrvaMediaLibrary::firstFreeId (int wanted) const
{
    auto id = (juce::uint32) wanted;

    // Counting up as unsigned passes through the negative ids and wraps without overflow. If 5 and
    // 6 are taken, 5 gives 7; a taken -1 wraps to 0, which is skipped, and goes on with 1.
    while (id == 0 || mediaById.find ((int) id) != mediaById.end())
        ++id;

    return (int) id;
}

void OrvaMediaLibrary::indexLocation (MediaProperties& properties, const juce::String& location)
{
    // The text used as the key is remembered in the set, because the "Location" value may have
    // changed by the time the entry must be found again.
    properties.indexedLocation = location;
    mediaByLocation[location].push_back (&properties);
}

void OrvaMediaLibrary::unindexLocation (MediaProperties& properties)
{
    const auto found = mediaByLocation.find (properties.indexedLocation);

    if (found == mediaByLocation.end())
        return;

    auto& bucket = found->second;
    // Removing keeps the order of the others, so when the first of several sets with one location
    // goes, the next one becomes the answer of firstWithLocation. A bucket left empty is erased,
    // so old paths do not pile up in the map.
    bucket.erase (std::remove (bucket.begin(), bucket.end(), &properties), bucket.end());

    if (bucket.empty())
        mediaByLocation.erase (found);
}

void OrvaMediaLibrary::mediaLocationChanged (MediaProperties& properties)
{
    const juce::ScopedWriteLock sl (lock);
    const auto found = mediaById.find (properties.getUid());

    // The pointer is compared as well as the id, so a set that is not the stored one, but happens
    // to carry the same id, cannot disturb the index.
    if (found == mediaById.end() || found->second != &properties)
        return;

    unindexLocation (properties);
    indexLocation (properties, properties.getPropertyValue (PropertyNames::location));
}

//==============================================================================
void OrvaMediaLibrary::sendListenerMediaAdded (MediaProperties* properties)
{
    listeners.callLastToFirst ([&] (OrvaMediaLibraryListener& l) { l.mediaAdded (properties); });
}

void OrvaMediaLibrary::sendListenerMediaDeleted (int id)
{
    listeners.callLastToFirst ([&] (OrvaMediaLibraryListener& l) { l.mediaDeleted (id); });
}

void OrvaMediaLibrary::sendListenerMediasDeleted (const Vector<int>& ids)
{
    listeners.callLastToFirst ([&] (OrvaMediaLibraryListener& l) { l.mediasDeleted (ids); });
}

void OrvaMediaLibrary::sendListenerPlaylistAdded (const juce::String& name, const juce::Colour& colour, int index)
{
    listeners.callLastToFirst ([&] (OrvaMediaLibraryListener& l) { l.playlistAdded (name, colour, index); });
}

void OrvaMediaLibrary::sendListenerGroupAdded (const juce::String& name, const juce::Colour& colour, int index)
{
    listeners.callLastToFirst ([&] (OrvaMediaLibraryListener& l) { l.groupAdded (name, colour, index); });
}

void OrvaMediaLibrary::sendListenerSessionClosed()
{
    listeners.callLastToFirst ([] (OrvaMediaLibraryListener& l) { l.sessionClosed(); });
}

void OrvaMediaLibrary::sendListenerPlaylistChanged()
{
    listeners.callLastToFirst ([] (OrvaMediaLibraryListener& l) { l.mediaPlaylistChanged(); });
}

void OrvaMediaLibrary::sendListenerPlayingMediaChanged()
{
    // This event reaches the listeners as labelChanged, not under the name of the sender.
    listeners.callLastToFirst ([] (OrvaMediaLibraryListener& l) { l.labelChanged(); });
}

void OrvaMediaLibrary::sendListenerLibraryChanged()
{
    listeners.callLastToFirst ([] (OrvaMediaLibraryListener& l) { l.mediaLibraryChanged(); });
}

void OrvaMediaLibrary::sendListenerMediaPropertiesChanged (int id)
{
    listeners.callLastToFirst ([&] (OrvaMediaLibraryListener& l) { l.mediaPropertiesChanged (id); });
}
//==============================================================================
void OrvaMediaLibrary::importDirectory (const juce::String& path)
{
    // The job is a temporary, which is enough because runThread returns only when the work is
    // over.
    CollectionImportThread (path).runThread (1);
}

int OrvaMediaLibrary::importITunesMedia (const juce::String& locator)
{
    auto* iTunes = ITunesMediaLibrary::getInstance();

    if (iTunes == nullptr)
        return 0;

    const auto iTunesId = locator.removeCharacters (iTunesMediaLocatorString).getIntValue();

    if (! iTunes->mediaExists (iTunesId))
        return 0;

    // The copy takes the id a file import would give it; the iTunes track keeps its own,
    // so it can be copied, loaded or dragged again.
    auto values = iTunes->getMediaPropertiesArray (iTunesId);
    const auto location = values[PropertyNames::location];
    // Only this copy of the values is changed. The hash is a wish like any other: a different
    // medium already holding it makes the insertion choose the next free id.
    values.set (PropertyNames::trackID, juce::String (hashPath (location)));
    return insertMediaFromAudioFile (location, values, true);
}

Vector<int> OrvaMediaLibrary::importITunesMedias (const juce::StringArray& locators)
{
    ITunesToCollectionImportThread job (locators);
    job.runThread (1);
    return job.getImportedIds();
}

void OrvaMediaLibrary::importFiles (const juce::StringArray& paths)
{
    CollectionImportThread (paths).runThread (1);
}

void OrvaMediaLibrary::reloadAllTags()
{
    // The empty list makes the thread take the whole collection.
    ReloadTagsThread (Vector<MediaReference*>()).runThread (3);
    sendListenerLibraryChanged();
}

void OrvaMediaLibrary::reloadTags (Vector<MediaReference*> references)
{
    ReloadTagsThread (references).runThread (3);
    // Id 0 belongs to no medium, so this one call stands for all the reloaded tracks instead of
    // one message for each.
    sendListenerMediaPropertiesChanged (0);
    sendListenerLibraryChanged();
}
} // namespace orva
