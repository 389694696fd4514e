/*
 * Times writing a session file and reading it back at two collection sizes, and reports the file's
 * size and the extra memory a load needs at its peak. Both benchmarks fill the collection first
 * and use the same scratch file. Loading writes that file itself, so it does not need the save
 * benchmark to have run.
 */
#include <benchmark/benchmark.h>

#include <fstream>

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_SessionManager.h"

#include "CollectionBenchSupport.h"

namespace
{
using orvabench::fillCollection;

juce::File sessionFile()
{
    return orvabench::scratchFolder().getChildFile ("tarsk-bench-session.tlx");
}

/** The process's peak resident memory in kB since the last reset. */
long peakResidentKb()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    // The value follows the six characters of "VmHWM:"; stol skips the blanks before it and stops
    // at the unit.
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}

// Writing 5 makes Linux lower the peak to the current resident size; the temporary stream flushes
// as it is destroyed.
void resetPeakResident() { std::ofstream ("/proc/self/clear_refs") << "5"; }

void saveSession (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    fillCollection (count);
    orva::SessionManager sessions;

    for (auto _ : state)
        if (! sessions.saveKestruneSession (sessionFile().getFullPathName()))
            state.SkipWithError ("the session was not written");

    // At least 500 bytes an entry: 10000 entries need 5000000 bytes.
    if (! state.error_occurred() && sessionFile().getSize() < count * 500)
        state.SkipWithError ("the session file is too small");

    state.counters["MB"] = (double) sessionFile().getSize() / 1.0e6;
    state.SetComplexityN (count);
}

void loadSession (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    fillCollection (count);
    orva::SessionManager sessions;
    sessions.saveKestruneSession (sessionFile().getFullPathName());
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    long peakKb = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Emptied untimed, so each pass loads from a closed session.
        sessions.closeKestruneSession();
        resetPeakResident();
        const auto before = peakResidentKb();
        state.ResumeTiming();

        if (! sessions.openKestruneSession (sessionFile().getFullPathName()) || collection->getMediaCount() != count)
            state.SkipWithError ("the session did not load whole");

        // Keeps the largest growth over all passes, in kB.
        peakKb = std::max (peakKb, peakResidentKb() - before);
    }

    state.counters["peakMB"] = (double) peakKb / 1024.0;
    state.SetComplexityN (count);
    sessionFile().deleteFile();
}
} // namespace

BENCHMARK (saveSession)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
BENCHMARK (loadSession)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
