#pragma once

#include <csignal>
#include <cstddef>

namespace crash
{
/** Writes a text dump of the process when it dies by SIGSEGV, SIGBUS, SIGILL, SIGFPE or
    SIGABRT, then lets the signal end the process as it would have without us.

    The dump, "<folder><executable>.<seconds>.dmp", holds in this order: the executable,
    pid, time, signal, si_code, fault address (or sender) and instruction pointer; the
    crashing thread's id, name and raw return addresses; the same for every other thread,
    which a real-time signal asks for its own stack, one thread at a time (a thread that
    blocks that signal, or is neither answering nor runnable after 200 ms, or the threads
    left once 2 s have gone by without an answer, are listed with "no answer");
    /proc/self/maps, so that the addresses resolve offline with addr2line;
    and last the symbolised lines of each stack. Functions are named only when the
    executable exports them (ENABLE_EXPORTS); static and inlined ones show as offsets.

    Everything the handlers use is prepared here, in static storage: they call only
    async-signal-safe system calls, lock-free atomics and backtrace (warmed up here, as
    its first call allocates). An existing file is never replaced: when the name is
    taken the pid goes before ".dmp", and when that is taken too no dump is written, so a
    second crash never wipes out the first dump. Only one dump runs at a time; a thread
    that crashes during another's dump writes nothing, answers for its stack and waits
    for the first signal to end the process. A dump that has moved on for 3 s neither by
    an answer nor to its symbols (the unwinder and the loader take locks a crashed thread
    may hold) is ended by the original signal.

    Only the thread that makes the writer gets an alternate signal stack (64 KiB, unless
    it has one): a stack overflow on any other thread (audio, reader, recorder) ends the
    process without a dump. Thread names are the kernel's comm names, at most 15 bytes;
    pthread_setname_np, which JUCE's Thread::setCurrentThreadName calls, refuses longer
    ones, and such a thread keeps the name of the thread that created it.
*/
class MiniDumpWriter
{
public:
    /** Dumps go to the folder, or beside the executable when it is empty. The handlers
        and their state are the process's: while one writer exists, another one made
        does nothing. */
    explicit MiniDumpWriter (const char* folder);
    /** Restores the handlers that were there before: a later crash writes nothing. */
    ~MiniDumpWriter();

    /** The real-time signal that asks a thread for its stack during a dump (a code
        section that must never be interrupted by it may block it). */
    static int getDumpSignal();

    /** How long an asked thread that is not runnable gets to answer (200 ms); the tests
        shorten it to show that a runnable one is waited for whatever it is. */
    static void setAnswerTime (int milliseconds);

    /** Whether the thread crashed during another thread's dump and waits in it to be
        asked for its stack; a signal handler may call it. The tests order a second
        crash by it. */
    static bool isWaitingForOtherDump (int threadId);

private:
    bool installedHandlers = false;

    MiniDumpWriter (const MiniDumpWriter&) = delete;
    MiniDumpWriter& operator= (const MiniDumpWriter&) = delete;
};

/** The handler of the fatal signals (SA_SIGINFO | SA_ONSTACK): writes the dump, restores
    the old action and hands the crash on; a sent signal is raised again, a fault
    happens again on return. */
void unhandledExceptionFilter (int signal, siginfo_t* info, void* context);

/** "<folder><executableName>.<seconds>.dmp", or with a pid above 0
    "<folder><executableName>.<seconds>.<pid>.dmp", into path. False, with path empty,
    when it does not fit in capacity bytes with its terminator. */
bool makeDumpFileName (char* path, size_t capacity, const char* folder, const char* executableName, long long seconds,
                       int pid);
} // namespace crash
