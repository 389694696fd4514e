#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{
/** The process's threads as Linux shows them, through raw system calls and /proc/self,
    so that a signal handler may call every function here: none allocates or locks.
*/
int currentThreadId();
int currentProcessId();

/** The ids under /proc/self/task, at most capacity of them, in the directory's order;
    -1 when it can't be read. */
int listThreadIds (int* ids, int capacity);

/** The thread's comm name (at most 15 bytes), without its line feed; false when gone. */
bool readThreadName (int threadId, char* name, size_t capacity);

/** Whether the thread's blocked mask (SigBlk in its /proc status) holds the signal. */
bool threadBlocksSignal (int threadId, int signal);

/** Whether the thread is running or waiting only for a processor (state R in its /proc
    stat), as a thread woken by a signal is until it has run; false when gone. */
bool threadIsRunnable (int threadId);

/** tgkill: sends the signal to one thread of this process. */
bool signalThread (int threadId, int signal);

/** Sleeps on the monotonic clock; a handler may call it (nanosleep itself is not
    async-signal-safe in POSIX, the raw clock_nanosleep is). */
void sleepMicroseconds (long microseconds);

int64_t monotonicNanoseconds();
int64_t secondsSinceEpoch();
} // namespace platform
