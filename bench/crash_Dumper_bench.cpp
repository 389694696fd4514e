// The crash dumper's two costs: from the fault to the process's end, with 40 threads to
// ask for their stacks (goal under 1 s), and making the dumper at start-up (goal under
// 5 ms). The first runs the tests' crasher as a child process, so it is there only in a
// build with the tests.

#include "crashdump/crash_MiniDumpWriter.h"

#include "BenchSupport.h"
#include "../tests/support/crash_CrasherRun.h"

#include <benchmark/benchmark.h>

#include <csignal>

namespace
{
#ifdef TARSK_CRASHER
void BM_CrashDumpFaultToExit (benchmark::State& state)
{
    const auto folder = orvabench::scratchFolder().getChildFile ("crashes");
    const int threads = static_cast<int> (state.range (0));
    for (auto _ : state)
    {
        folder.deleteRecursively();
        folder.createDirectory();
        const auto run = crashtest::runCrasher (TARSK_CRASHER, folder.getFullPathName().toStdString(), "address16", {},
                                                std::to_string (threads));
        const auto dumps = folder.findChildFiles (juce::File::findFiles, false, "*.dmp");
        const auto text = dumps.isEmpty() ? juce::String() : dumps[0].loadFileAsString();
        // Every thread was asked: the crashing one and threads - 1 others, of which only
        // "SigBlocker" gives no answer.
        int sections = 0, unanswered = 0;
        for (const auto& line : juce::StringArray::fromLines (text.upToFirstOccurrenceOf ("\nmaps:\n", false, false)))
        {
            sections += line.startsWith ("thread ") || line.startsWith ("crashing thread ") ? 1 : 0;
            unanswered += line.startsWith ("  no answer") ? 1 : 0;
        }
        if (run.hung || run.signal != SIGSEGV || dumps.size() != 1 || sections != threads || unanswered != 1
            || ! text.contains ("end of dump"))
        {
            state.SkipWithError ("the crash did not leave a whole dump of every thread");
            break;
        }
        state.SetIterationTime (run.secondsFromFaultToExit());
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_CrashDumpFaultToExit)->Arg (40)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (5));
#endif

void BM_CrashDumperConstruction (benchmark::State& state)
{
    struct sigaction before {};
    ::sigaction (SIGSEGV, nullptr, &before);
    if (before.sa_sigaction == &crash::unhandledExceptionFilter)
    {
        state.SkipWithError ("a dumper made earlier in this process is still there");
        return;
    }
    int made = 0;
    for (auto _ : state)
    {
        crash::MiniDumpWriter writer ("/tmp");
        state.PauseTiming();
        struct sigaction current {};
        ::sigaction (SIGSEGV, nullptr, &current);
        made += current.sa_sigaction == &crash::unhandledExceptionFilter ? 1 : 0;
        state.ResumeTiming();
    }
    if (made != static_cast<int> (state.iterations()))
        state.SkipWithError ("the dumper did not install its handler");
}
BENCHMARK (BM_CrashDumperConstruction)->Unit (benchmark::kMicrosecond)->MinTime (orvabench::minTime (0.2));
} // namespace
