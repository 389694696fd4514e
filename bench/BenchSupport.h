#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <functional>

namespace orvabench
{
/** True when the benchmarks run only to show that they still work (TARSK_BENCH_SMOKE=1,
    set by the test build's CTest entry): fixed repetitions and minimum times shrink to
    the least that still runs and checks each benchmark's work. */
inline bool isSmokeRun()
{
    const char* value = std::getenv ("TARSK_BENCH_SMOKE");
    return value != nullptr && value[0] == '1';
}

/** Runs clean-up at the end of the benchmarks' main, while the framework still exists
    (last registered, first run): for what is made once per process and must not be
    left to the exit handlers. */
void atFrameworkShutdown (std::function<void()> cleanUp);

/** One T for the whole process, made on first use and deleted at the framework's end. */
template <typename T>
T& madeOnceUntilShutdown()
{
    static T* const instance = []
    {
        auto* made = new T();
        atFrameworkShutdown ([made] { delete made; });
        return made;
    }();
    return *instance;
}

/** This process's own folder for the files the benchmarks make, under the temporary
    folder: runs side by side do not share or delete each other's files, and the folder
    goes with everything in it at the end of main. */
juce::File scratchFolder();

/** An input's size: the full one for the figures, or in the smoke run the least that
    still shows the work happened (a few seconds of audio, a few hundred tracks). */
template <typename T>
T sized (T full, T smoke)
{
    return isSmokeRun() ? smoke : full;
}

inline int iterations (int wanted) { return isSmokeRun() ? 1 : wanted; }
inline double minTime (double seconds) { return isSmokeRun() ? 0.01 : seconds; }
} // namespace orvabench
