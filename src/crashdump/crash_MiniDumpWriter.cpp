#include "crashdump/crash_MiniDumpWriter.h"

#include "platform/linux/platform_ProcessThreads.h"
#include "platform/linux/platform_SignalSafeText.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace crash
{
namespace
{
using platform::FixedText;

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int numFatalSignals = static_cast<int> (sizeof (fatalSignals) / sizeof (fatalSignals[0]));
constexpr int maxThreads = 256;
constexpr int maxFrames = 64;
constexpr int64_t millisecond = 1000000;
constexpr int64_t quietAnswersTime = 2000 * millisecond;
constexpr unsigned watchdogSeconds = 3;
constexpr long pollMicroseconds = 100;
constexpr size_t alternateStackSize = 64 * 1024;

// Prepared by the constructor, read by the handlers.
struct sigaction previousFatalActions[numFatalSignals];
struct sigaction previousDumpSignalAction;
int dumpSignal = 0;
int64_t threadAnswerTime = 200 * millisecond;
char dumpFolder[PATH_MAX];
bool folderUsable = false;
char executablePath[PATH_MAX];
char executableName[NAME_MAX + 1];
alignas (16) char alternateStack[alternateStackSize];
std::atomic<bool> writerInstalled { false };

// One dump at a time: the thread id of the dumping thread. A flag, not a lock: a mutex
// is not async-signal-safe, and the crash may be inside one.
std::atomic<int> dumpingThread { 0 };
enum DumpPhase : int { noDump, dumpRunning, dumpFinished };
std::atomic<int> dumpPhase { noDump };
int dumpFile = -1;
int crashSignal = 0;
int crashProcessId = 0;
struct sigaction previousAlarmAction;
char dumpPath[PATH_MAX];

struct ThreadStack
{
    int threadId;
    char name[16];
    void* frames[maxFrames];
    int numFrames;
    bool kept; // its frames are whole and go into the symbolised part
};
ThreadStack stacks[maxThreads];
int threadIds[maxThreads];
char crasherText[4096];
char answerText[4096];

// The turn of the thread asked for its stack: its id in the high half, the state in the
// low one, so that a thread whose turn was withdrawn can never take a later one.
enum TurnState : uint64_t { turnAsked = 1, turnWriting = 2, turnWritten = 3, turnGivenUp = 4 };
std::atomic<uint64_t> turn { 0 };
std::atomic<int> turnSlot { 0 };
static_assert (std::atomic<uint64_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

uint64_t makeTurn (int threadId, TurnState state) { return static_cast<uint64_t> (static_cast<uint32_t> (threadId)) << 32 | state; }
TurnState stateOf (uint64_t value) { return static_cast<TurnState> (value & 0xffffffffu); }

// Threads that crashed while another thread's dump ran, and by what signal.
struct WaitingCrasher
{
    std::atomic<bool> claimed { false };
    std::atomic<int> signal { 0 };
    std::atomic<int> threadId { 0 };
};
WaitingCrasher waitingCrashers[8];

const char* signalName (int signal)
{
    switch (signal)
    {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS:  return "SIGBUS";
        case SIGILL:  return "SIGILL";
        case SIGFPE:  return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        default:      return "?";
    }
}

int indexOfFatalSignal (int signal)
{
    for (int i = 0; i < numFatalSignals; ++i)
        if (fatalSignals[i] == signal)
            return i;
    return -1;
}

bool wasSent (const siginfo_t* info) { return info == nullptr || info->si_code <= 0; }

void setDefaultAction (int signal)
{
    struct sigaction action {}; // an empty mask: sigemptyset is not among the calls a handler makes
    action.sa_handler = SIG_DFL;
    ::sigaction (signal, &action, nullptr);
}

/** Back to the action that was there before: a sent signal is raised again and arrives
    once the handler returns; a fault happens again on return. */
void handOn (int signal, const siginfo_t* info)
{
    const int index = indexOfFatalSignal (signal);
    if (index >= 0)
        ::sigaction (signal, &previousFatalActions[index], nullptr);
    else
        setDefaultAction (signal);

    if (wasSent (info))
        ::raise (signal);
}

int waitingSignalOf (int threadId)
{
    for (auto& crasher : waitingCrashers)
        if (crasher.threadId.load (std::memory_order_acquire) == threadId)
            return crasher.signal.load (std::memory_order_relaxed);
    return 0;
}

void registerWaitingCrasher (int threadId, int signal)
{
    for (auto& crasher : waitingCrashers)
        if (! crasher.claimed.exchange (true))
        {
            crasher.signal.store (signal, std::memory_order_relaxed);
            crasher.threadId.store (threadId, std::memory_order_release);
            return;
        }
}

void addThreadLine (FixedText& text, const ThreadStack& stack, const char* kind)
{
    text.add (kind).add (' ').addDecimal (stack.threadId).add (" \"").add (stack.name).add ('"');
    if (const int signal = waitingSignalOf (stack.threadId))
        text.add (", crashed too by signal ").addDecimal (signal).add (' ').add (signalName (signal));
    text.add ('\n');
}

void writeStack (FixedText& text, const ThreadStack& stack, const char* kind)
{
    text.clear();
    addThreadLine (text, stack, kind);
    for (int i = 0; i < stack.numFrames; ++i)
        text.add ("  ").addHex (reinterpret_cast<uintptr_t> (stack.frames[i])).add ('\n');
    text.add ('\n');
    platform::writeAll (dumpFile, text);
}

void writeNoAnswer (FixedText& text, const ThreadStack& stack, const char* why)
{
    text.clear();
    addThreadLine (text, stack, "thread");
    text.add ("  no answer (").add (why).add (")\n\n");
    platform::writeAll (dumpFile, text);
}

/** The dump signal's handler, on the thread asked for its stack. */
void answerStackRequest (int, siginfo_t*, void*)
{
    const int savedErrno = errno;
    const int self = platform::currentThreadId();
    auto expected = makeTurn (self, turnAsked);
    if (turn.compare_exchange_strong (expected, makeTurn (self, turnWriting), std::memory_order_acq_rel))
    {
        auto& stack = stacks[turnSlot.load (std::memory_order_acquire)];
        stack.numFrames = ::backtrace (stack.frames, maxFrames);
        FixedText text (answerText, sizeof (answerText));
        writeStack (text, stack, "thread");
        turn.store (makeTurn (self, turnWritten), std::memory_order_release);
    }
    errno = savedErrno;
}

/** The watchdog's SIGALRM handler: a dump still running ends by the original signal. */
void endStuckDump (int, siginfo_t*, void*)
{
    const int savedErrno = errno;
    if (dumpPhase.load() == dumpRunning)
    {
        setDefaultAction (crashSignal);
        // To the process, not a thread: the crashing thread blocks its own signal.
        ::syscall (SYS_kill, crashProcessId, crashSignal);
    }
    errno = savedErrno;
}

int openDumpFile (int64_t seconds)
{
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (! folderUsable || ! makeDumpFileName (dumpPath, sizeof (dumpPath), dumpFolder, executableName, seconds, 0))
        return -1;

    int fd = ::open (dumpPath, flags, 0600);
    if (fd < 0 && errno == EEXIST
        && makeDumpFileName (dumpPath, sizeof (dumpPath), dumpFolder, executableName, seconds, crashProcessId))
        fd = ::open (dumpPath, flags, 0600);
    return fd;
}

uintptr_t instructionPointerOf (const void* context)
{
    if (context == nullptr)
        return 0;
    const auto& machine = static_cast<const ucontext_t*> (context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<uintptr_t> (machine.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t> (machine.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t> (machine.pc);
#else
    return 0;
#endif
}

void writeHeader (FixedText& text, int signal, const siginfo_t* info, const void* context, int64_t seconds)
{
    text.clear();
    text.add ("crash dump\nexecutable: ").add (executablePath);
    text.add ("\npid: ").addDecimal (crashProcessId);
    text.add ("\ntime: ").addDecimal (seconds);
    text.add ("\nsignal: ").addDecimal (signal).add (' ').add (signalName (signal));
    text.add ("\nsi_code: ").addDecimal (info != nullptr ? info->si_code : 0);
    if (wasSent (info))
        text.add ("\nsender pid: ").addDecimal (info != nullptr ? info->si_pid : 0);
    else
        text.add ("\nfault address: ").addHex (reinterpret_cast<uintptr_t> (info->si_addr));
    text.add ("\ninstruction pointer: ").addHex (instructionPointerOf (context));
    text.add ("\n\n");
    platform::writeAll (dumpFile, text);
}

/** Waits for the asked thread's turn to end. False when it gave no answer in time.

    A thread that stays runnable is only waiting for a processor, which a busy machine
    may take a while to give it: it is waited for until the dump has gone without an
    answer for quietAnswersTime. One that is not (blocked inside its handler, or in an
    uninterruptible wait) gets threadAnswerTime. */
bool waitForAnswer (int threadId, int64_t quietDeadline)
{
    int64_t deadline = platform::monotonicNanoseconds() + threadAnswerTime;
    for (;;)
    {
        const auto state = stateOf (turn.load (std::memory_order_acquire));
        if (state == turnWritten)
            return true;

        const int64_t now = platform::monotonicNanoseconds();
        if (now >= quietDeadline)
        {
            auto expected = makeTurn (threadId, turnAsked);
            turn.compare_exchange_strong (expected, makeTurn (threadId, turnGivenUp), std::memory_order_acq_rel);
            return false;
        }
        if (now >= deadline && state == turnAsked)
        {
            if (platform::threadIsRunnable (threadId))
                deadline = now + threadAnswerTime;
            else
            {
                // Withdrawn only while still unanswered; a thread that has started is
                // waited for as long as the quiet time allows.
                auto expected = makeTurn (threadId, turnAsked);
                if (turn.compare_exchange_strong (expected, makeTurn (threadId, turnGivenUp), std::memory_order_acq_rel))
                    return false;
            }
        }
        platform::sleepMicroseconds (pollMicroseconds);
    }
}

void askOtherThreads (FixedText& text, int self, int& numStacks)
{
    const int numThreads = platform::listThreadIds (threadIds, maxThreads);
    // The dump gives up on the threads left only once none has answered for a while: on a
    // busy machine each answer waits for a processor, and forty of them add up.
    int64_t quietDeadline = platform::monotonicNanoseconds() + quietAnswersTime;

    for (int i = 0; i < numThreads && numStacks < maxThreads; ++i)
    {
        const int threadId = threadIds[i];
        if (threadId == self)
            continue;

        const int slot = numStacks++;
        auto& stack = stacks[slot];
        stack.threadId = threadId;
        stack.numFrames = 0;
        stack.kept = false;
        if (! platform::readThreadName (threadId, stack.name, sizeof (stack.name)))
            stack.name[0] = 0;

        if (platform::threadBlocksSignal (threadId, dumpSignal))
        {
            writeNoAnswer (text, stack, "it blocks the dump signal");
            continue;
        }
        if (platform::monotonicNanoseconds() >= quietDeadline)
        {
            writeNoAnswer (text, stack, "no time left");
            continue;
        }

        turnSlot.store (slot, std::memory_order_release);
        turn.store (makeTurn (threadId, turnAsked), std::memory_order_release);
        if (! platform::signalThread (threadId, dumpSignal))
        {
            auto expected = makeTurn (threadId, turnAsked);
            turn.compare_exchange_strong (expected, makeTurn (threadId, turnGivenUp));
            writeNoAnswer (text, stack, "it has gone");
            continue;
        }

        if (waitForAnswer (threadId, quietDeadline))
        {
            stack.kept = true;
            // An answer shows the dump is moving: the watchdog counts from here.
            quietDeadline = platform::monotonicNanoseconds() + quietAnswersTime;
            ::alarm (watchdogSeconds);
        }
        else
            writeNoAnswer (text, stack, "not within the time");
    }
    turn.store (0, std::memory_order_release);
}

void writeSymbols (FixedText& text, int numStacks)
{
    for (int i = 0; i < numStacks; ++i)
    {
        const auto& stack = stacks[i];
        if (! stack.kept || stack.numFrames <= 0)
            continue;
        text.clear();
        text.add ("symbols of ");
        addThreadLine (text, stack, i == 0 ? "crashing thread" : "thread");
        platform::writeAll (dumpFile, text);
        // Takes the loader's lock: a thread stuck inside dlopen stops it here, and the
        // watchdog ends the dump.
        ::backtrace_symbols_fd (stack.frames, stack.numFrames, dumpFile);
        platform::writeAll (dumpFile, "\n");
    }
}

void writeDump (int signal, const siginfo_t* info, const void* context)
{
    const int self = platform::currentThreadId();
    crashProcessId = platform::currentProcessId();
    crashSignal = signal;
    dumpPhase.store (dumpRunning);

    struct sigaction watchdog {};
    watchdog.sa_sigaction = endStuckDump;
    watchdog.sa_flags = SA_SIGINFO;
    ::sigaction (SIGALRM, &watchdog, &previousAlarmAction);
    ::alarm (watchdogSeconds);

    const int64_t seconds = platform::secondsSinceEpoch();
    dumpFile = openDumpFile (seconds);
    if (dumpFile >= 0)
    {
        FixedText text (crasherText, sizeof (crasherText));
        writeHeader (text, signal, info, context, seconds);

        auto& own = stacks[0];
        own.threadId = self;
        if (! platform::readThreadName (self, own.name, sizeof (own.name)))
            own.name[0] = 0;
        own.numFrames = ::backtrace (own.frames, maxFrames);
        own.kept = true;
        writeStack (text, own, "crashing thread");

        int numStacks = 1;
        askOtherThreads (text, self, numStacks);

        platform::writeAll (dumpFile, "maps:\n");
        platform::copyFile ("/proc/self/maps", dumpFile);
        platform::writeAll (dumpFile, "\n");

        ::alarm (watchdogSeconds);
        writeSymbols (text, numStacks);
        platform::writeAll (dumpFile, "end of dump\n");
        ::close (dumpFile);
        dumpFile = -1;
    }

    ::alarm (0);
    ::sigaction (SIGALRM, &previousAlarmAction, nullptr);
}

/** Another thread is dumping: this one leaves the file alone, answers when asked for its
    stack, and lets the first signal end the process. */
void waitForOtherDump (int signal, const siginfo_t* info)
{
    registerWaitingCrasher (platform::currentThreadId(), signal);
    while (dumpPhase.load() != dumpFinished)
        platform::sleepMicroseconds (1000);

    // The first crash ends the process on its way out of its handler; this one comes
    // second only if that crash was survived.
    for (int i = 0; i < 500; ++i)
        platform::sleepMicroseconds (1000);
    handOn (signal, info);
}

const char* afterLastSlash (const char* path)
{
    const char* name = path;
    for (const char* c = path; *c != 0; ++c)
        if (*c == '/')
            name = c + 1;
    return name;
}

void prepareNames (const char* folder)
{
    auto length = ::readlink ("/proc/self/exe", executablePath, sizeof (executablePath) - 1);
    length = length > 0 ? length : 0;
    // An executable replaced while it runs (a rebuild) reads with this mark after it.
    constexpr char deletedMark[] = " (deleted)";
    constexpr auto markLength = static_cast<ssize_t> (sizeof (deletedMark) - 1);
    if (length > markLength && std::string_view (executablePath + length - markLength, markLength) == deletedMark)
        length -= markLength;
    executablePath[length] = 0;
    const char* name = afterLastSlash (executablePath);
    FixedText (executableName, sizeof (executableName)).add (*name != 0 ? name : "unknown");

    FixedText path (dumpFolder, sizeof (dumpFolder));
    if (folder != nullptr && *folder != 0)
        path.add (folder);
    else
        path.add (executablePath, static_cast<size_t> (name - executablePath)); // its folder, with the slash

    if (path.length() > 0 && path.text()[path.length() - 1] != '/')
        path.add ('/');
    folderUsable = path.length() > 0 && ! path.overflowed();
}

int chooseDumpSignal()
{
    // A real-time signal nobody handles yet (glibc keeps the lowest ones for itself
    // and SIGRTMIN already excludes them).
    for (int signal = SIGRTMAX; signal >= SIGRTMIN; --signal)
    {
        struct sigaction current {};
        if (::sigaction (signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0
            && current.sa_handler == SIG_DFL)
            return signal;
    }
    return SIGRTMAX;
}

void ensureAlternateStack()
{
    stack_t current {};
    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0)
    {
        stack_t ours {};
        ours.ss_sp = alternateStack;
        ours.ss_size = alternateStackSize;
        ::sigaltstack (&ours, nullptr);
    }
}
} // namespace

bool makeDumpFileName (char* path, size_t capacity, const char* folder, const char* executable, long long seconds,
                       int pid)
{
    FixedText text (path, capacity);
    text.add (folder).add (executable).add ('.').addDecimal (seconds);
    if (pid > 0)
        text.add ('.').addDecimal (pid);
    text.add (".dmp");
    if (! text.overflowed())
        return true;
    text.clear();
    return false;
}

void unhandledExceptionFilter (int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const int self = platform::currentThreadId();

    int owner = 0;
    if (! writerInstalled.load())
        handOn (signal, info);
    else if (dumpingThread.compare_exchange_strong (owner, self))
    {
        writeDump (signal, info, context);
        handOn (signal, info);
        dumpPhase.store (dumpFinished);
    }
    else if (owner == self)
    {
        // A fault inside this thread's own dump: end at once, by this signal.
        setDefaultAction (signal);
        if (wasSent (info))
            ::raise (signal);
    }
    else
        waitForOtherDump (signal, info);

    errno = savedErrno;
}

MiniDumpWriter::MiniDumpWriter (const char* folder)
{
    if (writerInstalled.exchange (true))
        return;
    installedHandlers = true;
    prepareNames (folder);

    // The first backtrace loads the unwinder, which allocates: now, not in a crash.
    void* frame[2];
    ::backtrace (frame, 2);

    ensureAlternateStack();

    dumpSignal = chooseDumpSignal();
    struct sigaction answer {};
    answer.sa_sigaction = answerStackRequest;
    answer.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset (&answer.sa_mask);
    ::sigaction (dumpSignal, &answer, &previousDumpSignalAction);

    for (int i = 0; i < numFatalSignals; ++i)
    {
        struct sigaction action {};
        action.sa_sigaction = unhandledExceptionFilter;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // Nothing but the signal itself is blocked: a thread that crashes during another's
        // dump must still answer the dump signal.
        sigemptyset (&action.sa_mask);
        ::sigaction (fatalSignals[i], &action, &previousFatalActions[i]);
    }
}

MiniDumpWriter::~MiniDumpWriter()
{
    if (! installedHandlers)
        return;
    for (int i = 0; i < numFatalSignals; ++i)
        ::sigaction (fatalSignals[i], &previousFatalActions[i], nullptr);
    ::sigaction (dumpSignal, &previousDumpSignalAction, nullptr);
    writerInstalled.store (false);
}

int MiniDumpWriter::getDumpSignal() { return dumpSignal; }

void MiniDumpWriter::setAnswerTime (int milliseconds) { threadAnswerTime = milliseconds * millisecond; }

bool MiniDumpWriter::isWaitingForOtherDump (int threadId) { return waitingSignalOf (threadId) != 0; }
} // namespace crash
