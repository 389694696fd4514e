#pragma once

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

inline int iterations (int wanted) { return isSmokeRun() ? 1 : wanted; }
inline double minTime (double seconds) { return isSmokeRun() ? 0.01 : seconds; }
} // namespace orvabench
