#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "orva/ui/media/orva_CollectionPopupMenu.h"
#include "orva/ui/media/orva_MissingMediaManager.h"

// The browser's repair tools over a large collection. Goals: the collection menu over
// 5,000 selected media ready to show in 100 ms (one file check per medium); the
// missing-media manager over 50,000 media of which 1,000 are missing, built and laid
// out in 1 s (one file check per medium).
namespace
{
namespace N = orva::PropertyNames;

void emptyCollection()
{
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    collection->sendListenerSessionClosed();
    collection->clear();
}

/** `count` media in the collection, the last `missing` of them without a file; the
    files (empty, never read) are made once per size. */
void fillWithFiles (int count, int missing)
{
    const auto folder = orvabench::scratchFolder().getChildFile ("popup-media-" + juce::String (count));
    if (! folder.isDirectory())
    {
        folder.createDirectory();
        for (int i = 0; i < count - missing; ++i)
            folder.getChildFile (juce::String (i).paddedLeft ('0', 6) + ".mp3").create();
    }

    emptyCollection();
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    for (int i = 0; i < count; ++i)
    {
        juce::StringPairArray v;
        const auto path = folder.getChildFile (juce::String (i).paddedLeft ('0', 6) + ".mp3").getFullPathName();
        v.set (N::trackID, juce::String (i + 1));
        v.set (N::location, path);
        v.set (N::state, "1");
        v.set (N::name, "Track " + juce::String (i));
        v.set (N::artist, "Artist " + juce::String (i % 997));
        collection->insertMediaFromAudioFile (path, v, false);
    }
}

void BM_CollectionMenuOverSelectedMedia (benchmark::State& state)
{
    const int count = orvabench::sized (5000, 300);
    auto* model = orva::CollectionModel::getInstance();
    fillWithFiles (count, 0);
    model->searchFilterChanged ({}, 1);

    juce::SparseSet<int> rows;
    rows.addRange ({ 0, count });
    int items = 0;

    for (auto _ : state)
    {
        // What the model does on a right click, up to the moment the menu would show.
        orva::CollectionPopupMenu menu (model, model->getMediaReferencesPtrs (rows), [&] (juce::PopupMenu& shown) {
            items = shown.getNumItems();
            return 0;
        });
        benchmark::DoNotOptimize (menu.getNumMedias());
    }

    // Analyse, Reload Tags, the submenu, Reset Counters, Delete Medias.
    if (model->getNumRows() != count || items != 5)
        state.SkipWithError ("the menu was not the several-existing one");
    state.counters["media"] = count;
    emptyCollection();
}
BENCHMARK (BM_CollectionMenuOverSelectedMedia)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));

void BM_MissingMediaManagerOverACollection (benchmark::State& state)
{
    const int count = orvabench::sized (50000, 1000);
    const int missing = orvabench::sized (1000, 20);
    fillWithFiles (count, missing);
    int listed = 0;

    for (auto _ : state)
    {
        orva::MissingMediaManager manager;
        manager.initialize();
        manager.setSize (700, 400);
        listed = manager.getTable()->getSnooperModel()->getNumMissingMedias();
        manager.getTable()->updateContent();
    }

    if (listed != missing)
        state.SkipWithError ("the manager did not list the missing media");
    state.counters["media"] = count;
    state.counters["missing"] = listed;
    emptyCollection();
}
BENCHMARK (BM_MissingMediaManagerOverACollection)->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (5));
} // namespace
