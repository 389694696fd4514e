// The iTunes pane filled after an import of 30,000 tracks and 200 playlists (the whole
// library and 199 lists of 100 tracks): from the import's 200 "playlist" messages to the
// tree holding every row and the pane painted once with the library table shown (goal
// 200 ms). The import itself is measured in orva_ITunesImport_bench.cpp.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_ITunesPlaylistModel.h"
#include "orva/ui/media/iTunes/orva_ITunesComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesPane.h"
#include "orva/ui/media/iTunes/orva_ITunesPlaylistComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesTreeViewContainer.h"

namespace
{
const int numTracks = orvabench::sized (30000, 300), numPlaylists = orvabench::sized (200, 5), tracksPerList = 100;

/** The iTunes library as an import leaves it, filled once. */
void fillLibrary()
{
    auto* library = orva::ITunesMediaLibrary::getInstance();
    if (library->getMediaCount() == numTracks)
        return;
    library->clear();

    orva::ITunesMediaLibrary::Batch batch;
    for (int i = 1; i <= numTracks; ++i)
    {
        juce::StringPairArray values;
        values.set (orva::PropertyNames::trackID, juce::String (i));
        values.set (orva::PropertyNames::name, "Track " + juce::String (i) + " of a rather long generated title");
        values.set (orva::PropertyNames::artist, "Artist " + juce::String (i % 997));
        values.set (orva::PropertyNames::album, "Album " + juce::String (i % 1511));
        values.set (orva::PropertyNames::totalTime, juce::String (200000 + i));
        values.set (orva::PropertyNames::location, "/music/track" + juce::String (i) + ".mp3");
        values.set (orva::PropertyNames::state, "1");
        batch.push_back (std::make_unique<orva::MediaProperties> (i, values, true));
    }
    library->insertMedias (batch);

    orvabench::atFrameworkShutdown ([]
    {
        if (auto* iTunes = orva::ITunesMediaLibrary::getInstance())
            iTunes->clear();
    });
}

/** Queues the lists as the import does: the library first, then the playlists. */
void queueLists (orva::ITunesManager& manager, juce::Random& random)
{
    auto* library = new orva::ITunesPlaylist();
    library->name = "Library";
    for (int i = 1; i <= numTracks; ++i)
        library->trackIds.add (i);
    manager.setFrontPlaylistToAdd (library);
    manager.sendActionMessage ("playlist0");

    for (int j = 1; j < numPlaylists; ++j)
    {
        auto* list = new orva::ITunesPlaylist();
        list->isLibrary = false;
        list->name = "Playlist " + juce::String (j);
        for (int k = 0; k < tracksPerList; ++k)
            list->trackIds.add (1 + random.nextInt (numTracks));
        manager.setFrontPlaylistToAdd (list);
        manager.sendActionMessage ("playlist" + juce::String (j));
    }
}

void BM_ITunesTreeAfterImport (benchmark::State& state)
{
    fillLibrary();
    auto* manager = orva::ITunesManager::getInstance();
    auto pane = std::make_unique<orva::ITunesPane> (new orva::ITunesComponent());
    pane->setBounds (0, 0, 1280, 600);
    pane->setVisible (true);
    auto& component = *pane->getITunesComponent();
    auto& tree = component.getTreeViewContainer()->getTreeView();
    const juce::String summary = "Library (" + juce::String (numTracks) + " medias)";
    juce::Random random (35);

    for (auto _ : state)
    {
        state.PauseTiming();
        pane->getInfosLabel()->setText ({}, juce::dontSendNotification);
        state.ResumeTiming();

        queueLists (*manager, random);
        // Until every list has its row and the shown list its count in the header.
        for (int i = 0; i < 20000 && (tree.getNumRowsInTree() != numPlaylists + 1 || pane->getInfosLabel()->getText() != summary); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        const auto image = pane->createComponentSnapshot (pane->getLocalBounds(), true, 1.0f);

        auto* table = component.activeTable();
        if (tree.getNumRowsInTree() != numPlaylists + 1 || table == nullptr || table->getTableModel()->getNumRows() != numTracks
            || ! image.isValid())
        {
            state.SkipWithError ("the tree did not take every list or does not show the library");
            break;
        }
        benchmark::DoNotOptimize (image.getPixelAt (400, 100));

        // The next round's library list empties the tree; that is part of its time.
    }

    pane.reset();
    while (auto* p = manager->getFrontPlaylistToAdd())
        delete p;
}
BENCHMARK (BM_ITunesTreeAfterImport)->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10))->UseRealTime();
} // namespace
