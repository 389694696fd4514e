#pragma once

#include <atomic>
#include <juce_core/juce_core.h>

namespace orva
{
class MediaPropertiesManager;

/** One medium of a library: its id and its named text values.

    Only names that the library's properties manager knows are kept (the iTunes
    manager for an iTunes set, the collection's otherwise); anything else handed over
    is dropped on entry. The map compares its keys without case, so "bpm" reads the
    "BPM" entry, but storing goes through the exact-spelling test.

    Import and tag-reload workers write sets while the message thread reads them, so
    every access takes the set's own lock, and values are handed out as copies. The
    whole map is likewise only handed out as a snapshot.
*/
class MediaProperties
{
public:
    /** Told when a set's "Location" changes, so a library can keep its path index. */
    class LocationWatcher
    {
    public:
        virtual ~LocationWatcher() = default;
        virtual void mediaLocationChanged (MediaProperties& properties) = 0;
    };

    MediaProperties (int uid, const juce::StringPairArray& values, bool iTunes);

    int getUid() const noexcept { return uid.load (std::memory_order_relaxed); }
    bool belongsToITunes() const noexcept { return iTunes; }

    /** A copy of the named value; empty when absent. */
    juce::String getPropertyValue (const juce::String& name) const;

    /** Stores the value when the manager knows the name exactly so; false otherwise. */
    bool setPropertyValue (const juce::String& name, const juce::String& value);

    /** "Name (duration)" from the current values. */
    juce::String getFriendlyName() const;

    /** A snapshot of the whole map (case-insensitive keys). */
    juce::StringPairArray getMediaPropertiesArray() const;

    /** The names whose values the browser's "All" search looks in, in its order:
        "Name", "Artist", "Album", "Genre", "Year", "BPM", "Producer". */
    static const juce::StringArray& getSearchedPropertyNames();

    /** The values of those names, as `getPropertyValue` reads them, each followed by
        `searchedValuesSeparator`. Kept up to date whenever the map changes, so that a
        search over tens of thousands of sets reads one text per set, not seven. */
    juce::String getSearchedValues() const;
    static constexpr juce::juce_wchar searchedValuesSeparator = '\n';

    /** Marks the set as loaded into a deck during this run (never saved). */
    void hasBeenLoaded() noexcept { loaded.store (true); }
    bool hasAlreadyBeenLoaded() const noexcept { return loaded.load(); }

    /** The friendly-name form: name, " (", [h:]mm:ss of the whole milliseconds of
        `totalTime` (truncated, hours without a leading zero), ")". */
    static juce::String makeFriendlyName (const juce::String& name, const juce::String& totalTime);

    /** [h:]mm:ss of whole milliseconds (truncated), hours without a leading zero. */
    static juce::String makeDurationText (juce::int64 milliseconds);

    /** The manager whose names a set with this flag accepts; null after shutdown. */
    static MediaPropertiesManager* managerFor (bool iTunes);

    struct HaveSameId
    {
        explicit HaveSameId (int idToFind) : id (idToFind) {}
        bool operator() (const MediaProperties* p) const { return p != nullptr && p->getUid() == id; }
        int id;
    };

    /** Holds for a set whose "Location" equals the held set's, compared exactly. */
    struct HaveSameFullPath
    {
        explicit HaveSameFullPath (const MediaProperties& p);
        bool operator() (const MediaProperties* p) const;
        juce::String location;
    };

private:
    friend class OrvaMediaLibrary;

    // Used by the owning library before it publishes the set, when the id is taken.
    void changeUid (int newUid);
    void setLocationWatcher (LocationWatcher* watcher) noexcept { locationWatcher = watcher; }

    const juce::String& valueOf (const juce::String& name) const; // under the lock
    void updateSearchedValues();                                  // under the lock, after each change of the map

    std::atomic<int> uid;
    const bool iTunes;
    std::atomic<bool> loaded { false };
    juce::StringPairArray properties { true };
    juce::String searchedValues;
    juce::CriticalSection lock;

    LocationWatcher* locationWatcher = nullptr;
    juce::String indexedLocation; // owned by the library's path index, under its lock

    JUCE_DECLARE_NON_COPYABLE (MediaProperties)
};
} // namespace orva
