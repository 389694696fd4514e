/*
 * Times two parts of an iTunes import against a library generated for the run: the full load
 * through the manager, and the building of a table model over the master playlist. Both benchmarks
 * get their data from one shared object, which makes a short MP3, has Python write the property
 * list around it and points HOME at its own folder until framework shutdown. The media library and
 * the playlist queue are singletons, so what one benchmark leaves there is seen by the next. The
 * import therefore drains the queue each round, and the model benchmark loads the tracks itself if
 * they are absent.
 */
#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <fstream>

#include "BenchSupport.h"
#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/engine/media/orva_ITunesPlaylistModel.h"

namespace
{
// The playlist count includes the master playlist, so 200 means the master and 199 ordinary lists.
const int numTracks = orvabench::sized (30000, 300), numPlaylists = orvabench::sized (200, 5);

bool run (const juce::StringArray& command)
{
    // Stream flags of 0 ask for no output from the child, so there is no pipe to be drained while
    // waiting. A failed start, a run longer than five minutes and a nonzero exit code all give
    // false.
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (300000) && process.getExitCode() == 0;
}

/** The peak resident size of the process so far, in MB (VmHWM). */
double peakResidentMB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    // The value follows the six characters of the label in kB; atof skips the blanks before it and
    // stops at the unit, so "VmHWM:  204800 kB" gives 200.0. As a high-water mark it also covers
    // whatever the process did before the import.
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::atof (line.c_str() + 6) / 1024.0;
    return 0.0;
}

/** A generated iTunes library of 30,000 tracks (about 2 kB each, as iTunes writes them)
    and 200 playlists under a HOME of its own, made once; 300 and 5 in the smoke run. */
class GeneratedLibrary
{
public:
    GeneratedLibrary()
    {
        home.createDirectory();
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        oldHome = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // Runs after HOME has been redirected, because makeLibrary asks the manager for the
        // library's path. A failed sample stops the chain, and the benchmarks check this flag
        // before they use anything.
        ok = makeSample() && makeLibrary();
    }

    ~GeneratedLibrary()
    {
        ::setenv ("HOME", oldHome.c_str(), 1);
        home.deleteRecursively();
    }

    bool ok = false;
    juce::int64 fileSize = 0;

private:
    bool makeSample()
    {
        const auto wav = home.getChildFile ("tone.wav");
        // 11,025 samples at 22,050 Hz are half a second; 0.06 radians per sample is a tone of
        // about 210 Hz.
        juce::AudioBuffer<float> audio (1, 11025);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * std::sin (0.06f * (float) i));
        juce::WavAudioFormat format;
        {
            // The writer owns the stream, and leaving this scope destroys both. That completes the
            // WAV header and closes the file before lame reads it.
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 22050.0, 1, 16, {}, 0));
            if (writer == nullptr)
                return false;
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        return run ({ "lame", "--quiet", wav.getFullPathName(), sample.getFullPathName() });
    }

    bool makeLibrary()
    {
        // Takes the track count, list count, sample path and output path as arguments. The fixed
        // seed gives the same playlists in each run. Every track points at the one sample, with
        // ids from 1 to n; playlist 0 holds them all, and each other list draws 100 different ids,
        // so n must be at least 100.
        static const char* script = R"PY(
import datetime, plistlib, random, sys, urllib.parse
n, lists, sample, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
random.seed(35)
location = "file://localhost" + urllib.parse.quote(sample)
tracks = {}
for i in range(1, n + 1):
    tracks[str(i)] = {"Track ID": i, "Name": "Track %d of a rather long generated title" % i,
        "Artist": "Artist %d" % (i % 997), "Album Artist": "Album Artist %d" % (i % 331),
        "Composer": "Composer %d" % (i % 211), "Album": "Album %d" % (i % 1511), "Genre": "Genre %d" % (i % 23),
        "Kind": "MPEG audio file", "Size": 9000000 + i, "Total Time": 200000 + i, "Disc Number": 1, "Disc Count": 1,
        "Track Number": i % 20, "Track Count": 20, "Year": 1970 + i % 50, "BPM": 90 + i % 60,
        "Date Modified": datetime.datetime(2019, 1, 1), "Date Added": datetime.datetime(2020, 1, 1),
        "Bit Rate": 320, "Sample Rate": 44100, "Play Count": i % 40, "Play Date": 3600000000 + i,
        "Play Date UTC": datetime.datetime(2021, 1, 1), "Rating": (i % 6) * 20, "Album Rating": 60,
        "Album Rating Computed": True, "Comments": "A comment of some length for track %d, as DJs write them" % i,
        "Grouping": "Group %d" % (i % 7), "Sort Name": "track %d" % i, "Sort Artist": "artist %d" % (i % 997),
        "Persistent ID": "%016X" % (0xABCDEF000000 + i), "Track Type": "File", "File Folder Count": 5,
        "Library Folder Count": 1, "Location": location}
playlists = [{"Name": "Library", "Master": True, "Playlist ID": 1, "Playlist Persistent ID": "0000000000000001",
              "Visible": False, "All Items": True, "Playlist Items": [{"Track ID": i} for i in range(1, n + 1)]}]
for j in range(1, lists):
    ids = random.sample(range(1, n + 1), 100)
    playlists.append({"Name": "Playlist %d" % j, "Playlist ID": 1 + j, "Playlist Persistent ID": "%016X" % (j + 1),
                      "All Items": True, "Playlist Items": [{"Track ID": i} for i in ids]})
library = {"Major Version": 1, "Minor Version": 1, "Application Version": "12.9.5.5",
           "Date": datetime.datetime(2021, 1, 2), "Features": 5, "Show Content Ratings": True,
           "Music Folder": "file://localhost/Music/", "Library Persistent ID": "0123456789ABCDEF",
           "Tracks": tracks, "Playlists": playlists}
with open(out, "wb") as f:
    plistlib.dump(library, f, sort_keys=False)
)PY";

        // The path comes from the manager rather than being spelled out here, which keeps the
        // generator and the importer on the same file.
        const auto file = orva::ITunesManager::getITunesLibrary();
        file.getParentDirectory().createDirectory();
        if (! run ({ "python3", "-c", script, juce::String (numTracks), juce::String (numPlaylists),
                     sample.getFullPathName(), file.getFullPathName() }))
            return false;
        fileSize = file.getSize();
        return fileSize > 0;
    }

    // Must stay declared before the sample, whose initialiser builds on it.
    juce::File home { orvabench::scratchFolder().getNonexistentChildFile ("tarsk-itunes-bench", {}) };
    juce::File sample { home.getChildFile ("sample.mp3") };
    std::string oldHome;
};

GeneratedLibrary& library()
{
    static GeneratedLibrary* instance = [] {
        auto* l = new GeneratedLibrary();
        // Cleanup is tied to framework shutdown, not to static destruction. The singletons are
        // checked for null, the tracks and queued playlists go first, and deleting the library
        // then restores HOME and removes the folder.
        orvabench::atFrameworkShutdown ([l]
        {
            if (auto* iTunes = orva::ITunesMediaLibrary::getInstance())
                iTunes->clear();
            if (auto* manager = orva::ITunesManager::getInstance())
                while (auto* p = manager->getFrontPlaylistToAdd())
                    delete p;
            delete l;
        });
        return l;
    }();
    return *instance;
}

void dropPlaylists()
{
    // Gives messages posted by the import 20 ms to be delivered before the queue is emptied.
    // Whoever takes a playlist from the queue owns it, hence the delete; null ends the loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    while (auto* p = orva::ITunesManager::getInstance()->getFrontPlaylistToAdd())
        delete p;
}

// The whole import behind its window: read, 30,000 tracks replaced, 200 playlists queued.
void BM_ITunesLibraryImport (benchmark::State& state)
{
    auto& generated = library();
    if (! generated.ok)
    {
        state.SkipWithError ("the library could not be generated (python3, lame)");
        return;
    }

    auto* iTunes = orva::ITunesMediaLibrary::getInstance();
    auto* manager = orva::ITunesManager::getInstance();

    for (auto _ : state)
    {
        manager->loadITunes();
        state.PauseTiming();
        // Read before the drop, which empties the queue. Without the drop, lists from one round
        // would be counted again in the next, and the check below would fail.
        const int queued = manager->getNumQueuedPlaylists();
        dropPlaylists();
        state.ResumeTiming();

        if (iTunes->getMediaCount() != numTracks || queued != numPlaylists)
        {
            state.SkipWithError ("the import did not store every track and playlist");
            return;
        }
    }

    state.counters["fileMB"] = (double) generated.fileSize / (1024.0 * 1024.0);
    state.counters["peakResidentMB"] = peakResidentMB();
}
// Wall-clock time is used so that work or waiting outside the benchmark's own thread counts too.
BENCHMARK (BM_ITunesLibraryImport)->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();

// Building the table model of the master playlist: one reference per track, looked up by id.
void BM_ITunesMasterPlaylistModel (benchmark::State& state)
{
    auto& generated = library();
    auto* iTunes = orva::ITunesMediaLibrary::getInstance();
    if (! generated.ok)
    {
        state.SkipWithError ("the library could not be generated (python3, lame)");
        return;
    }
    // Lets this benchmark run alone or in any order: the tracks are imported here, untimed, unless
    // an earlier import left them in place.
    if (iTunes->getMediaCount() != numTracks)
    {
        orva::ITunesManager::getInstance()->loadITunes();
        dropPlaylists();
    }

    // The same ids, 1 to numTracks, that the generator gave its tracks, so each lookup has a track
    // to find.
    orva::Vector<int> ids;
    for (int i = 1; i <= numTracks; ++i)
        ids.add (i);

    // The build is timed; the model's deletion is not.
    for (auto _ : state)
    {
        auto model = std::make_unique<orva::ITunesPlaylistModel> ("Library", ids);
        state.PauseTiming();
        // The rows are counted while the model still exists; the result is judged after the reset,
        // so an early return leaves nothing behind.
        const bool complete = model->getNumRows() == numTracks;
        model.reset();
        state.ResumeTiming();

        if (! complete)
        {
            state.SkipWithError ("the model lacks tracks");
            return;
        }
    }
}
BENCHMARK (BM_ITunesMasterPlaylistModel)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
} // namespace
