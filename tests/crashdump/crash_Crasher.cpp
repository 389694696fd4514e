// A process for the crash dumper's test to crash: it starts the dumper on the folder
// and three named threads ("BidiBuffering" waiting on an event, "Recorder" spinning,
// "SigBlocker" blocking the dump signal), prints "fault <monotonic ns>" and crashes as
// told. Usage: crash_Crasher FOLDER HOW [LIBRARY | THREADS]
//
// HOW: address16, bus, divide, trap, abort, overflow (on the main thread), thread (on a
// thread "Crasher"), twothreads ("Crasher", then "Crasher2" during its dump), atexit
// (after the dumper is gone), wait (prints "ready" and waits to be killed), go (prints
// "ready" and crashes as address16 once a line comes on stdin), dlopen (a thread
// "Loader" sits in the constructor of LIBRARY while the main thread crashes), interrupt
// (as dlopen, and SIGBUS comes to the dumping thread while it waits), again (as
// address16, after a second initialiseDumper for the folder LIBRARY names), impatient
// (as address16, with no time to answer for a thread that is not runnable). THREADS
// makes the process that many threads in all, the others idle.
// The fault functions are exported, so that the dump names them, and not sanitized, so
// that the sanitizers let the faults happen.

#include "crashdump/crash_Dumper.h"
#include "crashdump/crash_MiniDumpWriter.h"
#include "platform/linux/platform_ProcessThreads.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#define CRASHER_EXPORT extern "C" __attribute__ ((noinline, used, visibility ("default")))
#define CRASHER_FAULT CRASHER_EXPORT __attribute__ ((no_sanitize ("address", "undefined")))

namespace
{
std::atomic<int> threadsReady { 0 };
std::atomic<bool> libraryConstructorEntered { false };
// Never deleted: the threads wait on it while the process ends.
juce::WaitableEvent& never = *new juce::WaitableEvent();

void say (const std::string& line)
{
    const std::string text = line + "\n";
    (void) ! ::write (1, text.data(), text.size());
}

long long monotonicNow()
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<long long> (now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sayFault() { say ("fault " + std::to_string (monotonicNow())); }

void startThreads()
{
    std::thread ([] {
        juce::Thread::setCurrentThreadName ("BidiBuffering");
        ++threadsReady;
        never.wait (-1);
    }).detach();

    std::thread ([] {
        juce::Thread::setCurrentThreadName ("Recorder");
        ++threadsReady;
        volatile unsigned long spins = 0;
        for (;;)
            spins = spins + 1;
    }).detach();

    std::thread ([] {
        juce::Thread::setCurrentThreadName ("SigBlocker");
        sigset_t blocked;
        sigemptyset (&blocked);
        sigaddset (&blocked, crash::MiniDumpWriter::getDumpSignal());
        pthread_sigmask (SIG_BLOCK, &blocked, nullptr);
        ++threadsReady;
        never.wait (-1);
    }).detach();

    while (threadsReady.load() < 3)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
} // namespace

CRASHER_FAULT void crasher_writeToAddress16()
{
    *reinterpret_cast<volatile int*> (std::uintptr_t (16)) = 1;
}

CRASHER_FAULT void crasher_readEmptyMappedFile()
{
    const int file = ::memfd_create ("empty", 0);
    auto* page = static_cast<volatile char*> (::mmap (nullptr, 4096, PROT_READ, MAP_SHARED, file, 0));
    if (page == MAP_FAILED)
        std::abort();
    (void) page[0];
}

CRASHER_FAULT int crasher_divideByZero (int zero)
{
    volatile int divisor = zero;
    return 1 / divisor;
}

CRASHER_FAULT void crasher_trap() { __builtin_trap(); }

CRASHER_FAULT void crasher_abort()
{
    // Called through a pointer, so that code follows the call and the return address
    // still falls inside this function.
    void (*volatile abortNow)() = std::abort;
    abortNow();
}

#pragma clang diagnostic ignored "-Winfinite-recursion"
CRASHER_FAULT int crasher_recurse (int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char> (depth);
    return crasher_recurse (depth + 1) + frame[0];
}

/** Says "ready" from inside, so that a kill that comes as soon as the line does still
    finds this function on the stack. */
CRASHER_FAULT void crasher_waitForKill()
{
    say ("ready");
    for (;;)
        ::pause();
}

/** Called from the blocking library's constructor, inside dlopen. */
CRASHER_EXPORT void crasher_constructorEntered() { libraryConstructorEntered = true; }

namespace
{
void crashAtExit()
{
    sayFault();
    crasher_writeToAddress16();
}

std::atomic<int> gateThread { 0 }, secondCrasherThread { 0 };
std::atomic<bool> gateAsked { false };
struct sigaction dumperAnswer {};

/** The dump signal's handler while two threads crash: "Gate", asked just before
    "Crasher2", lets that thread fault and holds its own answer until the thread waits in
    the dumper's handler as a second crasher, so "Crasher2" is always asked after its fault
    however busy the machine. Spinning keeps "Gate" runnable, which the dump waits for. */
void answerThroughGate (int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (platform::currentThreadId() == gateThread.load())
    {
        gateAsked = true;
        while (! crash::MiniDumpWriter::isWaitingForOtherDump (secondCrasherThread.load()))
            ::sched_yield();
    }
    errno = savedErrno;
    dumperAnswer.sa_sigaction (signal, info, context);
}

/** "Crasher" faults first; "Crasher2" faults during that dump, once "Gate" is asked. */
[[noreturn]] void crashTwoThreads()
{
    const int dumpSignal = crash::MiniDumpWriter::getDumpSignal();
    ::sigaction (dumpSignal, nullptr, &dumperAnswer);
    struct sigaction gated = dumperAnswer;
    gated.sa_sigaction = answerThroughGate;
    ::sigaction (dumpSignal, &gated, nullptr);

    std::atomic<bool> go { false };
    std::thread first ([&] {
        juce::Thread::setCurrentThreadName ("Crasher");
        while (! go.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        sayFault();
        crasher_writeToAddress16();
    });
    // Threads are asked in the order they were made: the gate comes just before.
    std::thread ([] {
        juce::Thread::setCurrentThreadName ("Gate");
        gateThread = platform::currentThreadId();
        never.wait (-1);
    }).detach();
    while (gateThread.load() == 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    std::thread second ([] {
        juce::Thread::setCurrentThreadName ("Crasher2");
        secondCrasherThread = platform::currentThreadId();
        while (! gateAsked.load())
        {
        }
        crasher_writeToAddress16();
    });
    while (secondCrasherThread.load() == 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    go = true;
    first.join();
    second.join();
    std::abort();
}

/** Once the dump in the folder has reached its symbolised part, where it waits for the
    loader's lock, sends SIGBUS to the dumping thread. */
void interruptTheDump (const std::string folder, int dumpingThread)
{
    juce::Thread::setCurrentThreadName ("Interrupter");
    for (;;)
    {
        for (const auto& file : juce::File (folder).findChildFiles (juce::File::findFiles, false, "*.dmp"))
            if (file.loadFileAsString().contains ("\nsymbols of crashing thread"))
            {
                ::syscall (SYS_tgkill, ::getpid(), dumpingThread, SIGBUS);
                return;
            }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

[[noreturn]] void crashDuringDlopen (const char* folder, const char* library, bool interrupt)
{
    if (interrupt)
        std::thread (interruptTheDump, std::string (folder), static_cast<int> (::gettid())).detach();
    std::thread ([library] {
        juce::Thread::setCurrentThreadName ("Loader");
        ::dlopen (library, RTLD_NOW);
    }).detach();
    while (! libraryConstructorEntered.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    sayFault();
    crasher_writeToAddress16();
    std::abort();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s FOLDER HOW [LIBRARY]\n", argv[0]);
        return 2;
    }
    const char* folder = argv[1];
    const std::string how = argv[2];

    if (how == "atexit")
        std::atexit (crashAtExit); // before the dumper: runs after the dumper has gone
    crash::initialiseDumper (folder);
    if (how == "again" && argc > 3)
        crash::initialiseDumper (argv[3]);
    if (how == "impatient")
        crash::MiniDumpWriter::setAnswerTime (0);
    startThreads();
    if (how != "dlopen" && how != "interrupt" && how != "again" && argc > 3)
    {
        // Each is waited for: until a new thread first runs, the C library keeps every
        // signal blocked in it, and the dump would rightly find it blocking its own.
        const int idlers = std::atoi (argv[3]) - 4;
        for (int i = 0; i < idlers; ++i)
            std::thread ([] {
                ++threadsReady;
                never.wait (-1);
            }).detach();
        while (threadsReady.load() < 3 + idlers)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    if (how == "atexit")
        return 0;
    if (how == "twothreads")
        crashTwoThreads();
    if ((how == "dlopen" || how == "interrupt") && argc > 3)
        crashDuringDlopen (folder, argv[3], how == "interrupt");
    if (how == "wait")
        crasher_waitForKill();
    if (how == "go")
    {
        say ("ready");
        char line[16];
        (void) ! ::read (0, line, sizeof (line));
    }
    if (how == "thread")
    {
        std::thread crasher ([] {
            juce::Thread::setCurrentThreadName ("Crasher");
            sayFault();
            crasher_writeToAddress16();
        });
        crasher.join();
    }

    sayFault();
    if (how == "address16" || how == "go" || how == "again" || how == "impatient")
        crasher_writeToAddress16();
    else if (how == "bus")
        crasher_readEmptyMappedFile();
    else if (how == "divide")
        return crasher_divideByZero (0);
    else if (how == "trap")
        crasher_trap();
    else if (how == "abort")
        crasher_abort();
    else if (how == "overflow")
        return crasher_recurse (0);

    std::fprintf (stderr, "did not crash: %s\n", how.c_str());
    return 3;
}
