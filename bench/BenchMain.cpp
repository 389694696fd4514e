#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <unistd.h>
#include <vector>

namespace
{
std::vector<std::function<void()>>& cleanUps()
{
    static std::vector<std::function<void()>> list;
    return list;
}

// Prints as usual and remembers whether any benchmark reported that its work did
// not happen (SkipWithError), so the run exits with a failure.
class FailureCountingReporter : public benchmark::ConsoleReporter
{
public:
    FailureCountingReporter() : ConsoleReporter (OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.error_occurred)
                ++failures;
        ConsoleReporter::ReportRuns (runs);
    }

    int failures = 0;
};
} // namespace

juce::File orvabench::scratchFolder()
{
    static const juce::File folder = []
    {
        const auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("tarsk-bench-" + juce::String ((int) ::getpid()));
        f.deleteRecursively();
        f.createDirectory();
        return f;
    }();
    return folder;
}

void orvabench::atFrameworkShutdown (std::function<void()> cleanUp) { cleanUps().push_back (std::move (cleanUp)); }

// One framework lifetime for every benchmark, ended here rather than by the exit
// handlers: objects the benchmarks leave for deletion at shutdown (the shared
// buffering worker, singletons) go while the framework still exists.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    FailureCountingReporter reporter;
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        benchmark::RunSpecifiedBenchmarks (&reporter);
        for (auto it = cleanUps().rbegin(); it != cleanUps().rend(); ++it)
            (*it)();
        cleanUps().clear();
        orvabench::scratchFolder().deleteRecursively();
    }
    benchmark::Shutdown();
    return reporter.failures == 0 ? 0 : 1;
}
