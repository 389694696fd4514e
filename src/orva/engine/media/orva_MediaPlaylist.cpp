/*
 * Stores a playlist's entries and, while shuffled, a permutation of their positions that says
 * which entry each row shows. Callers speak in rows; entryPositionOfRow turns a row into a
 * position, and inserting or removing renumbers the permutation in the same step, so it keeps
 * exactly one element per entry. Files enter through the collection, whose import yields the ids
 * that insertMedia resolves to references. Deletions come back from the collection as ids and are
 * matched against the id held in each entry.
 */
#include "orva/engine/media/orva_MediaPlaylist.h"

#include <numeric>
#include <unordered_set>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"

namespace orva
{
namespace
{
    // Neighbouring seeds of the framework's linear generator give nearly the same first
    // draws, so shuffles made within seconds of each other came out alike. The time is
    // scrambled (SplitMix64) before it seeds the generator.
    juce::int64 scrambledSeed (juce::int64 time) noexcept
    {
        // The arithmetic is unsigned so that the sum and the products wrap modulo 2^64; in a
        // signed type that overflow would be undefined.
        auto z = (juce::uint64) time + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return (juce::int64) (z ^ (z >> 31));
    }

    bool isPlaylistFileName (const juce::String& path)
    {
        // Exactly these spellings: a playlist file is recognised with its case, while
        // audio files are recognised whatever the case of their extension.
        return path.endsWith (".m3u") || path.endsWith (".pls");
    }
} // namespace

MediaPlaylist::MediaPlaylist() = default;

MediaPlaylist::~MediaPlaylist()
{
    // The pointer stays null for a playlist that was not registered, which then has no collection
    // to leave.
    if (library != nullptr)
        library->removeListener (this);
}

//==============================================================================
int MediaPlaylist::entryPositionOfRow (int row) const
{
    // One test against the entry count covers both cases, since the shuffle order is as long as
    // the entries while shuffled. With the order {2, 0, 1}, row 0 gives position 2 and row 3 gives
    // -1.
    if (! juce::isPositiveAndBelow (row, getTrackCount()))
        return -1;

    return shuffled ? shuffleOrder[row] : row;
}

MediaReference* MediaPlaylist::getMedia (int row) const
{
    const auto position = entryPositionOfRow (row);
    return position >= 0 ? entries[(size_t) position].reference : nullptr;
}

int MediaPlaylist::getMediaId (int row) const
{
    // Reads the id kept in the entry and not through the reference, so it still answers once the
    // model has deleted that reference.
    const auto position = entryPositionOfRow (row);
    return position >= 0 ? entries[(size_t) position].mediaId : 0;
}

juce::int64 MediaPlaylist::getTotalTime() const
{
    // Each time is read as an int but added up in 64 bits, so a long playlist does not overflow. A
    // text without a leading number counts as 0.
    juce::int64 total = 0;

    for (auto& e : entries)
        total += e.reference->getPropertyValue (PropertyNames::totalTime).getIntValue();

    return total;
}

juce::String MediaPlaylist::getFriendlyProperties() const
{
    if (entries.empty())
        return name;

    return name + " (" + juce::String (getTrackCount()) + (entries.size() == 1 ? " media)" : " medias)");
}

//==============================================================================
void MediaPlaylist::insertMedia (int mediaId, int row)
{
    auto* model = CollectionModel::getInstance();
    auto* reference = model != nullptr ? model->getMediaReference (mediaId) : nullptr;

    if (reference == nullptr)
        return;

    const auto count = getTrackCount();
    // Taken before the insertion, as the row still has to name the entry that will follow the new
    // one. Any row outside the list, not only -1, means append.
    const bool append = ! juce::isPositiveAndBelow (row, count);
    const auto position = append ? count : entryPositionOfRow (row);

    entries.insert (entries.begin() + position, Entry { reference, mediaId });

    // With the order {2, 0, 1}, inserting at row 1 gives position 0: the order is renumbered to
    // {3, 1, 2} and becomes {3, 0, 1, 2}. When appending, no position reaches the old count, so
    // nothing is renumbered.
    if (shuffled)
    {
        // Every other row keeps showing what it showed; the new entry shows at `row`.
        for (auto& p : shuffleOrder)
            if (p >= position)
                ++p;

        if (append)
            shuffleOrder.add (position);
        else
            shuffleOrder.insert (row, position);
    }

    sendListenerChangeMessage();
}

void MediaPlaylist::addMedia (const juce::String& path)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        const auto ids = collection->importFile (path);

        if (! ids.isEmpty())
            insertMedia (ids[0], -1);
    }
}

void MediaPlaylist::insertMedias (const Vector<int>& mediaIds, int row)
{
    for (int i = 0; i < mediaIds.size(); ++i)
        insertMedia (mediaIds[i], row < 0 ? -1 : row + i);
}

void MediaPlaylist::removeMedia (int row, bool notify)
{
    const auto position = entryPositionOfRow (row);

    if (position < 0)
        return;

    entries.erase (entries.begin() + position);

    if (shuffled)
    {
        // The removed entry's own element equals the position, is left alone here and goes with
        // its row below. With {2, 0, 1}, removing row 1 (position 0) leaves {1, 0}.
        for (auto& p : shuffleOrder)
            if (p > position)
                --p;

        shuffleOrder.remove (row);
    }

    if (notify)
        sendListenerChangeMessage();
}

void MediaPlaylist::removeMedias (const juce::SparseSet<int>& rows)
{
    // Only the number of rows is compared, so the rows have to lie within the list for this
    // shortcut to mean "all of them".
    if (rows.size() == getTrackCount())
    {
        entries.clear();
        shuffleOrder.clear();
    }
    else
    {
        // From the highest row down, because each removal shifts the rows after it. The rows go
        // silently and one message follows at the end.
        for (auto i = rows.size(); --i >= 0;)
            removeMedia (rows[i], false);
    }

    sendListenerChangeMessage();
}

void MediaPlaylist::setShuffleMode (bool on, int& row)
{
    const auto count = getTrackCount();
    const bool rowIsValid = juce::isPositiveAndBelow (row, count);

    // Here `row` comes in as an entry position and leaves as a shown row. No change message is
    // sent in either direction, so the caller refreshes its view.
    if (on)
    {
        shuffled = true;
        shuffleOrder.clearQuick();

        juce::Random random (scrambledSeed (juce::Time::currentTimeMillis()));
        std::vector<int> remaining ((size_t) count);
        std::iota (remaining.begin(), remaining.end(), 0);

        for (int k = 0; k < count; ++k)
        {
            // Draws from the positions not yet placed, so each appears exactly once. With 4
            // entries and row 2, the first pass places 2 and leaves {0, 1, 3}. At that first pass
            // index and value are still equal, which is why `row` can serve as the index.
            auto choice = random.nextInt ((int) remaining.size());

            // The entry played so far is shown first.
            if (k == 0 && rowIsValid)
                choice = row;

            shuffleOrder.add (remaining[(size_t) choice]);
            remaining.erase (remaining.begin() + choice);
        }

        row = rowIsValid ? 0 : -1;
        return;
    }

    shuffled = false;
    // Has to be read before the order is cleared. A row outside the order, such as -1 for no
    // played track, gives -1.
    row = juce::isPositiveAndBelow (row, shuffleOrder.size()) ? shuffleOrder[row] : -1;
    shuffleOrder.clear();
}

bool MediaPlaylist::isAnAcceptableFile (const juce::String& text) const
{
    // Text starting with the row locator is a drag of playlist rows and is accepted on its prefix
    // alone.
    if (text.startsWith (rowLocatorString))
        return true;

    if (auto* collection = OrvaMediaLibrary::getInstance())
        if (collection->isAnAcceptableAudioFile (text)
            || collection->isAnAcceptableAudioFile (text.upToFirstOccurrenceOf ("\n", false, false)))
            return true;

    // The absolute path test comes before the File is built, since juce::File expects an absolute
    // path.
    return isPlaylistFileName (text) && juce::File::isAbsolutePath (text) && juce::File (text).existsAsFile();
}

juce::String MediaPlaylist::insertMediaFromFile (const juce::String& path, int row)
{
    if (! isAnAcceptableFile (path))
        return path + " is not an acceptable file.";

    // Tested before the ordinary import, because a playlist file must not put its media into this
    // playlist.
    if (isPlaylistFileName (path))
        return insertM3UFile (juce::File (path), row);

    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        const auto ids = collection->importFile (path);

        if (! ids.isEmpty())
            insertMedia (ids[0], row);
    }

    return {};
}

juce::String MediaPlaylist::insertM3UFile (const juce::File& file, int)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    if (collection != nullptr && ! collection->importFile (file.getFullPathName()).isEmpty())
        return {};

    return "No media could be imported from " + file.getFullPathName();
}

//==============================================================================
void MediaPlaylist::mediaDeleted (int mediaId)
{
    // Goes downwards so that a removal does not move the rows still to be tested, and goes on
    // after a match because one medium may be in the list several times.
    for (auto row = getTrackCount(); --row >= 0;)
        if (getMediaId (row) == mediaId)
            removeMedia (row, true);
}

void MediaPlaylist::mediasDeleted (Vector<int> mediaIds)
{
    // A set makes each row one lookup, however many media were deleted at once. The rows go
    // without a change message.
    const std::unordered_set<int> deleted (mediaIds.getStorage().begin(), mediaIds.getStorage().end());

    for (auto row = getTrackCount(); --row >= 0;)
        if (deleted.count (getMediaId (row)) != 0)
            removeMedia (row, false);
}

void MediaPlaylist::sessionClosed()
{
    // The shuffled flag stays as it is: an empty order fits an empty list, and later insertions
    // extend both together.
    entries.clear();
    shuffleOrder.clear();
}

void MediaPlaylist::sendListenerChangeMessage()
{
    listeners.callLastToFirst ([] (MediaPlaylistListener& l) { l.mediaPlaylistChanged(); });
}
} // namespace orva
