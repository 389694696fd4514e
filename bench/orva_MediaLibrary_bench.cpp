/*
 * Measures how the media library scales with the number of tracks. Made-up paths are imported,
 * then each medium is looked up by id and by path and given a genre. Emptying the library happens
 * with the clock stopped, so each pass starts from nothing and the counts can be checked exactly.
 */
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"

namespace
{
// The number keeps every path unique while folders repeat: 1000 gives "Artist 3/Album 91/001000
// Track.mp3".
juce::StringArray makePaths (int count)
{
    juce::StringArray paths;
    paths.ensureStorageAllocated (count);

    for (int i = 0; i < count; ++i)
        paths.add ("/home/dj/Music/Artist " + juce::String (i % 997) + "/Album " + juce::String (i % 101)
                   + "/" + juce::String (i).paddedLeft ('0', 6) + " Track.mp3");

    return paths;
}

// A DJ's collection: import every path, find each medium by id and by path, change
// one property of each. The collection model listens as it does in the program, so
// each import also makes the model's reference.
void collectionOfTracks (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    const auto paths = makePaths (count);

    // The model is fetched before the first import so that it exists when media arrive.
    auto* model = orva::CollectionModel::getInstance();
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    std::vector<int> ids ((size_t) count);

    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            ids[(size_t) i] = collection->importMediaFile (paths[i]);

        int found = 0;

        for (int i = 0; i < count; ++i)
        {
            auto* byId = collection->getMediaProperties (ids[(size_t) i]);
            auto* byPath = collection->getMediaPropertiesWithLocation (paths[i]);
            // Both lookups must return the same object, not merely equal contents.
            found += (byId != nullptr && byId == byPath) ? 1 : 0;
            collection->setPropertyValue (ids[(size_t) i], orva::PropertyNames::genre, "House");
        }

        if (found != count || collection->getMediaCount() != count || model->getNumElements() != count)
            state.SkipWithError ("a medium went missing");

        state.PauseTiming();
        collection->sendListenerSessionClosed();
        collection->clear();
        state.ResumeTiming();
    }

    state.SetComplexityN (count);
    state.SetItemsProcessed (state.iterations() * count);
}
} // namespace

// Two sizes, smaller in a smoke run, let the library fit the times to linear growth.
BENCHMARK (collectionOfTracks)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
