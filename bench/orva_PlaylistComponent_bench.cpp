// The playlist view as the user meets it, on one core, at the rack's usual 1280 x 600:
// a drag moving over a 5,000-row playlist, each move repainting the view with its drop
// line (goal 8 ms of painting per move), and 1,000 collection rows dropped onto it, from
// the drop through the import window to the repainted list (goal 1 s).

#include <benchmark/benchmark.h>

#include <memory>

#include "CollectionBenchSupport.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"
#include "orva/ui/media/orva_PlaylistComponent.h"

namespace
{
/** A collection of `tracks` media, the adapter and its view, the playlist holding `rows`. */
struct PlaylistBench
{
    PlaylistBench (int tracks, int rows)
    {
        orva::CollectionModel::getInstance(); // the model fills itself only from the collection's announcements
        orvabench::fillCollection (tracks);
        adapter = std::make_unique<orva::MediaPlaylistAdapter>();
        view = std::make_unique<orva::PlaylistComponent> (adapter.get());
        adapter->setPlaylistComponent (view.get());
        view->setBounds (0, 0, 1280, 600);
        view->setVisible (true);
        for (int i = 0; i < rows; ++i)
            adapter->insertItem (i % tracks + 1, -1);
        view->handleAsyncUpdate();
    }

    ~PlaylistBench()
    {
        adapter->setPlaylistComponent (nullptr);
        adapter.reset();
        view.reset();
        auto* collection = orva::OrvaMediaLibrary::getInstance();
        collection->sendListenerSessionClosed();
        collection->clear();
        while (collection->getPlaylistsManager()->getNumberOfPlaylists() > 0)
            collection->getPlaylistsManager()->removePlaylistFromMediaLibrary (0);
    }

    juce::Image paint() const { return view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f); }

    std::unique_ptr<orva::MediaPlaylistAdapter> adapter;
    std::unique_ptr<orva::PlaylistComponent> view;
};

void BM_PlaylistDragMoveToRepaint (benchmark::State& state)
{
    const int rows = (int) state.range (0);
    PlaylistBench bench (1000, rows);
    auto& list = *bench.view->getListBox();
    list.scrollToEnsureRowIsOnscreen (rows / 2);
    const juce::String description = "media://1";
    bench.view->itemDragEnter ({ description, nullptr, { 640, 200 } });

    int step = 0;
    for (auto _ : state)
    {
        // Across the middle of the list, away from the edges that scroll it.
        const int y = list.getY() + 40 + (step++ % 20) * 18;
        bench.view->itemDragMove ({ description, nullptr, { 640, y } });
        const auto image = bench.paint();

        state.PauseTiming();
        const int expected = list.getRowContainingPosition (640, y - list.getY());
        if (! bench.view->isDraggingOverList() || bench.view->getDragRowIndex() != expected || expected < 0 || ! image.isValid())
        {
            state.SkipWithError ("the move did not reach a drop row");
            break;
        }
        state.ResumeTiming();
    }
    bench.view->itemDragExit ({ description, nullptr, {} });
}

void BM_PlaylistCollectionDropToRepaint (benchmark::State& state)
{
    const int dropped = (int) state.range (0);
    PlaylistBench bench (dropped, 20);
    juce::StringArray lines;
    for (int i = 1; i <= dropped; ++i)
        lines.add (orva::mediaLocatorString + juce::String (i));
    const auto description = lines.joinIntoString ("\n");
    auto& list = *bench.view->getListBox();

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::SparseSet<int> all;
        all.addRange ({ 20, 20 + dropped });
        bench.adapter->removeElements (all);
        bench.view->handleAsyncUpdate();
        const juce::DragAndDropTarget::SourceDetails details { description, nullptr, { 640, list.getY() + 5 * 18 + 9 } };
        bench.view->itemDragEnter (details);
        state.ResumeTiming();

        bench.view->itemDropped (details);
        bench.view->handleAsyncUpdate(); // the refresh the adapter asked for
        const auto image = list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);

        state.PauseTiming();
        if (bench.adapter->getNumElements() != 20 + dropped || list.getNumRowsOnScreen() <= 0 || ! image.isValid()
            || bench.adapter->getMedia (0, 5).getID() != 1)
        {
            state.SkipWithError ("the dropped rows did not land at the drop row");
            break;
        }
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (BM_PlaylistDragMoveToRepaint)->Arg (orvabench::sized (5000, 200))->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
BENCHMARK (BM_PlaylistCollectionDropToRepaint)->Arg (orvabench::sized (1000, 50))->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (5));
