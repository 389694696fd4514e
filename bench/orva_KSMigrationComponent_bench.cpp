/*
 * Times the conversion of an earlier collection file into a session. The input is built in memory
 * by the test fixtures' writer and saved once to a scratch folder; each round converts it afresh,
 * checks the size of the result and deletes it. The session folder is redirected through the
 * environment for the duration of the loop.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../tests/support/orv_CollectionWriter.h"
#include "BenchSupport.h"
#include "orva/core/media/orva_KSMigrationComponent.h"

namespace
{
/** An earlier collection of `count` tagged tracks; every fourth is followed by further
    data, so that the next record is found by the scan. */
std::string makeCollection (int count)
{
    orvfixtures::CollectionWriter writer;
    writer.header();

    for (int i = 0; i < count; ++i)
    {
        orvfixtures::Record r;
        r.title = "Track " + std::to_string (i) + " (Original Mix)";
        // The byte 0xe9 is an accented e in Latin-1 and not valid UTF-8 by itself, so the paths
        // exercise text decoding. The space after it also ends the hex escape.
        r.location = "file://localhost/Users/dj/Music/Artist " + std::to_string (i % 997) + "/Caf\xe9 " + std::to_string (i) + ".mp3";
        r.artist = "Artist " + std::to_string (i % 997);
        r.genre = "Deep House";
        r.album = "Album " + std::to_string (i % 101);
        r.comments = "Bought at a record store & played <live>";
        r.year = "2007";
        r.rating = "204";
        r.remixer = "Remixer";
        r.label = "Label";
        r.trackNumber = std::to_string (i % 12 + 1);
        r.bpm = 124.0f + (float) (i % 10) * 0.5f;
        r.duration = 180000 + i;
        r.locationList = "1\t/Volumes/Old/track.mp3\n";

        // Applies to tracks 3, 7, 11 and so on: 2,500 of 10,000.
        if (i % 4 == 3)
        {
            r.followedByData = 2;
            r.afterTrailer = std::string (64, 'q');
        }

        writer.record (r);
    }

    return writer.get();
}

// Converts 10,000 tracks, as the open command does on the message thread (goal: under
// 2 s on one core).
void convertCollection (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    const auto folder = orvabench::scratchFolder()
                            .getNonexistentChildFile ("tarsk-bench-orv", "", false);
    folder.getChildFile ("sessions").createDirectory();
    const auto bytes = makeCollection (count);
    const auto source = folder.getChildFile ("Set.orv");
    source.replaceWithData (bytes.data(), bytes.size());

    // The default session folder follows $XDG_CONFIG_HOME; put it back afterwards.
    const char* old = std::getenv ("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer. An empty optional records that the
    // variable was unset, which differs from being set to nothing.
    const std::optional<std::string> saved = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
    ::setenv ("XDG_CONFIG_HOME", folder.getChildFile ("sessions").getFullPathName().toRawUTF8(), 1);

    for (auto _ : state)
    {
        juce::File written;

        // At least 1,000 bytes per track are expected, so 10,000 tracks must give 10 MB or more; a
        // truncated result fails.
        if (! orva::KSMigrationComponent::convert (source, written) || written.getSize() < (juce::int64) count * 1000)
        {
            state.SkipWithError ("the collection was not converted in full");
            break;
        }

        state.PauseTiming();
        written.deleteFile();
        state.ResumeTiming();
    }

    if (saved)
        ::setenv ("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv ("XDG_CONFIG_HOME");

    folder.deleteRecursively();
    // Reported as tracks per second: five rounds of 10,000 count as 50,000 items.
    state.SetItemsProcessed (state.iterations() * count);
}
} // namespace

BENCHMARK (convertCollection)->Arg (orvabench::sized (10000, 100))->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (5));
