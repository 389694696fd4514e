// Cost of one frame of the frame scheduler over 1000 registered clients of which 10
// asked for a redraw. The goal is under 50 microseconds on one core.

#include "orva/ui/utility/orva_RefreshManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
struct CountingClient : orva::Refreshable
{
    void refreshNow (double) override { ++redraws; }
    long redraws = 0;
};

void BM_RefreshManagerFrame (benchmark::State& state)
{
    // The scheduler is deleted at the framework's shutdown, which the benchmarks' main ends.
    auto* manager = orva::RefreshManager::getInstance();
    manager->stopFrameTimer(); // frames are run here, not by the message loop

    constexpr int numClients = 1000;
    constexpr int numDirty = 10;
    std::vector<std::unique_ptr<CountingClient>> clients;
    for (int i = 0; i < numClients; ++i)
        clients.push_back (std::make_unique<CountingClient>());

    manager->refreshNow(); // the first frame has frame time 0 and redraws nobody
    for (auto _ : state)
    {
        for (int i = 0; i < numDirty; ++i)
            clients[static_cast<size_t> (i * (numClients / numDirty))]->refresh();
        manager->refreshNow();
    }

    long redraws = 0;
    for (const auto& c : clients)
        redraws += c->redraws;
    if (redraws != static_cast<long> (state.iterations()) * numDirty)
        state.SkipWithError ("not every dirty client was redrawn once per frame");

    clients.clear();
    manager->restartFrameTimer();
}
} // namespace

BENCHMARK (BM_RefreshManagerFrame)->Unit (benchmark::kMicrosecond);
