/*
 * Runs the iTunes import on a worker thread: DataBase parses the file into key/value arrays,
 * acceptable tracks become MediaProperties sets, and these go to the iTunes library in batches.
 * Playlists follow, queued one by one with the ITunesManager and announced by numbered messages. A
 * stop request shows up either in threadShouldExit() or as a false answer from the library; up to
 * the end of the tracks it is reported as "abortedImport", while in the playlists it ends the run
 * after the current one.
 */
#include "orva/core/media/iTunes/orva_ImportItunesThread.h"

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_DataBase.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
    // The job pauses 1 ms per 10 ms of work, which keeps the window responsive; a pause
    // per track would sleep 30 s over 30,000 tracks.
    constexpr double workSliceMs = 10.0;

    // Tracks go to the library at every pause, and at the latest every so many tracks,
    // so that a cancel leaves what was read and the message thread is held only briefly.
    constexpr size_t maxBatchSize = 256;

    const juce::String noLocationText { "Error loading file" };

    /** Hands the batch to the library on the message thread, later: the job was asked to
        stop and may not wait for the message thread any more. */
    void handOverAfterCancel (ITunesMediaLibrary::Batch& batch)
    {
        if (batch.empty())
            return;

        // callAsync takes a std::function, which must be copyable, and a vector of unique_ptr is
        // not; the shared_ptr makes the capture copyable.
        auto pending = std::make_shared<ITunesMediaLibrary::Batch> (std::move (batch));
        batch.clear();

        juce::MessageManager::callAsync ([pending]
        {
            // The library may have been deleted by the time this runs; the tracks are then freed
            // along with `pending`.
            if (auto* library = ITunesMediaLibrary::getInstance())
                library->insertMedias (*pending);
        });
    }
} // namespace

ImportItunesThread::ImportItunesThread (const juce::File& libraryFile)
    : OrvaThreadWithProgressWindow (TRANS ("iTunes Import"), true, 10000),
      file (libraryFile)
{
}

ImportItunesThread::~ImportItunesThread()
{
    // run() uses this object's members, so it must have ended before they go; -1 waits without a
    // time limit.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ImportItunesThread::run()
{
    auto* manager = ITunesManager::getInstance();
    auto* library = ITunesMediaLibrary::getInstance();

    if (manager == nullptr || library == nullptr)
        return;

    if (! file.existsAsFile())
    {
        manager->sendActionMessage ("iTunesXmlMissing");
        return;
    }

    setStatusMessage (TRANS ("Scanning iTunes Music Library"));

    DataBase reader (file.getFullPathName());

    if (! reader.load())
    {
        trace::traceWarning ("The iTunes library " + file.getFullPathName()
                                 + " is not a property list of the iTunes library's form; nothing was imported",
                             TRACE_LOCATION);
        return;
    }

    const int count = reader.tracks != nullptr ? reader.tracks->size() : 0;

    // A file without tracks leaves the library as it was.
    if (count > 0 && library->getMediaCount() > 0 && ! library->clearMedias())
    {
        // The wait for the message thread was broken off, so the old tracks are still in place.
        manager->sendActionMessage ("abortedImport");
        return;
    }

    const auto importingTracks = TRANS ("Importing Music Library");
    setStatusMessage (importingTracks);

    if (count > 0)
    {
        if (threadShouldExit())
        {
            manager->sendActionMessage ("abortedImport");
            return;
        }

        ITunesMediaLibrary::Batch batch;
        batch.reserve (maxBatchSize);
        auto sliceStart = juce::Time::getMillisecondCounterHiRes();

        for (int i = 0; i < count; ++i)
        {
            setProgress ((double) i / (double) count);

            // A copy, because the keys and values are edited below while the reader keeps its own.
            auto values = *reader.tracks->getUnchecked (i);
            values.set (PropertyNames::state, "1");

            // Taken before adaptKeys() edits the values, so this is the location as DataBase
            // decoded it.
            const auto path = values.containsKey (PropertyNames::location) ? values[PropertyNames::location]
                                                                           : noLocationText;
            // "/Music/a/b.mp3" shows as "b.mp3"; a text without a slash is shown whole.
            setStatusMessage (importingTracks + "\n" + path.fromLastOccurrenceOf ("/", false, false));
            ITunesManager::adaptKeys (values);

            if (library->isAnAcceptableAudioFile (path))
                batch.push_back (std::make_unique<MediaProperties> (
                    values.getValue (PropertyNames::trackID, "0").getIntValue(), values, true));

            // Checked for refused tracks as well, so a batch still goes out when the last track is
            // not acceptable.
            const bool last = i == count - 1;
            const auto now = juce::Time::getMillisecondCounterHiRes();
            const bool sliceOver = now - sliceStart >= workSliceMs;

            // 300 acceptable tracks read within one slice go out as 256 and then 44, the second
            // lot because of `last`.
            if (last || sliceOver || batch.size() >= maxBatchSize)
            {
                if (! library->insertMedias (batch))
                {
                    // A failed insert leaves the batch untouched, so these tracks can still be
                    // handed over.
                    handOverAfterCancel (batch);
                    manager->sendActionMessage ("abortedImport");
                    return;
                }

                if (sliceOver)
                {
                    juce::Thread::sleep (1);
                    sliceStart = juce::Time::getMillisecondCounterHiRes();
                }
            }

            // After the last track the batch has already gone out, so the job moves on to the
            // playlists, where the stop is tested again.
            if (! last && threadShouldExit())
            {
                handOverAfterCancel (batch);
                manager->sendActionMessage ("abortedImport");
                return;
            }
        }
    }

    const auto importingPlaylists = TRANS ("Importing Playlists");
    setStatusMessage (importingPlaylists);

    int total = 0;

    // Sizes include the name at index 0, so `total` is above zero whenever the division below is
    // reached.
    for (auto* list : reader.playlists)
        total += list->size();

    int done = 0;

    for (int j = 0; j < reader.playlists.size(); ++j)
    {
        const auto& list = *reader.playlists.getUnchecked (j);
        const auto name = list[0];
        setStatusMessage (importingPlaylists + "\n" + name);

        auto playlist = std::make_unique<ITunesPlaylist>();
        bool stopped = false;

        for (int k = 1; k < list.size(); ++k)
        {
            if (threadShouldExit())
            {
                // The ids read so far are kept: the shortened playlist is still queued and
                // announced before the run ends.
                stopped = true;
                break;
            }

            setProgress ((double) done / (double) total);
            ++done;
            playlist->trackIds.add (list[k].getIntValue());
        }

        playlist->isLibrary = j == 0;
        playlist->name = name;

        // Queued before its message, so every "playlist" message finds a record.
        manager->setFrontPlaylistToAdd (playlist.release());
        manager->sendActionMessage ("playlist" + juce::String (j));

        if (stopped)
            return;
    }
}
} // namespace orva
