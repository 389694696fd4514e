#include "crashdump/crash_Dumper.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace crash
{
namespace
{
// Everything the handler touches is prepared in advance in static storage: a signal
// handler may not allocate, lock or call anything that is not async-signal-safe.
constexpr int handledSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int numHandledSignals = static_cast<int> (sizeof (handledSignals) / sizeof (handledSignals[0]));

struct sigaction previousActions[numHandledSignals];
char reportPathPrefix[PATH_MAX]; // folder, separator and executable name
volatile sig_atomic_t reportWritten = 0;

constexpr size_t alternateStackSize = 64 * 1024;
alignas (16) char alternateStack[alternateStackSize];

const char* signalName (int signal)
{
    switch (signal)
    {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS:  return "SIGBUS";
        case SIGILL:  return "SIGILL";
        case SIGFPE:  return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        default:      return "signal";
    }
}

int indexOfSignal (int signal)
{
    for (int i = 0; i < numHandledSignals; ++i)
        if (handledSignals[i] == signal)
            return i;
    return -1;
}

/** Appends text to a fixed buffer, always keeping it terminated. */
void append (char* buffer, size_t capacity, const char* text)
{
    const size_t used = std::strlen (buffer);
    size_t i = 0;
    while (used + i + 1 < capacity && text[i] != 0)
    {
        buffer[used + i] = text[i];
        ++i;
    }
    buffer[used + i] = 0;
}

void appendNumber (char* buffer, size_t capacity, unsigned long long value, int base = 10)
{
    char digits[32];
    int count = 0;
    do
    {
        const auto digit = static_cast<int> (value % static_cast<unsigned> (base));
        digits[count++] = static_cast<char> (digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= static_cast<unsigned> (base);
    } while (value != 0 && count < 31);

    char text[33];
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = 0;
    append (buffer, capacity, text);
}

void writeText (int fd, const char* text)
{
    size_t remaining = std::strlen (text);
    while (remaining > 0)
    {
        const auto written = ::write (fd, text, remaining);
        if (written <= 0)
            return;
        text += written;
        remaining -= static_cast<size_t> (written);
    }
}

void writeReport (int signal, const siginfo_t* info)
{
    const auto now = static_cast<unsigned long long> (std::time (nullptr));

    char path[PATH_MAX + 64] = {};
    append (path, sizeof (path), reportPathPrefix);
    append (path, sizeof (path), ".");
    appendNumber (path, sizeof (path), now);
    append (path, sizeof (path), ".");
    appendNumber (path, sizeof (path), static_cast<unsigned long long> (::getpid()));
    append (path, sizeof (path), ".crash");

    const int fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    char header[512] = {};
    append (header, sizeof (header), "Crash report\nsignal: ");
    appendNumber (header, sizeof (header), static_cast<unsigned long long> (signal));
    append (header, sizeof (header), " (");
    append (header, sizeof (header), signalName (signal));
    append (header, sizeof (header), ")\ntime: ");
    appendNumber (header, sizeof (header), now);
    append (header, sizeof (header), "\nprocess: ");
    appendNumber (header, sizeof (header), static_cast<unsigned long long> (::getpid()));
    if (info != nullptr)
    {
        append (header, sizeof (header), "\nfault address: 0x");
        appendNumber (header, sizeof (header), reinterpret_cast<unsigned long long> (info->si_addr), 16);
    }
    append (header, sizeof (header), "\nbacktrace:\n");
    writeText (fd, header);

    void* frames[64];
    const int numFrames = ::backtrace (frames, 64);
    ::backtrace_symbols_fd (frames, numFrames, fd);
    ::close (fd);
}

void handleFatalSignal (int signal, siginfo_t* info, void*)
{
    if (reportWritten == 0)
    {
        reportWritten = 1;
        writeReport (signal, info);
    }

    // Hand the crash on: back to the handler that was there before us. A fault raised by
    // the processor happens again on return; a signal that was sent is sent again, and
    // arrives once this handler has returned.
    const int index = indexOfSignal (signal);
    if (index >= 0)
        ::sigaction (signal, &previousActions[index], nullptr);
    else
        ::signal (signal, SIG_DFL);

    if (info == nullptr || info->si_code <= 0)
        ::raise (signal);
}

void prepareReportPath (const char* folder)
{
    reportPathPrefix[0] = 0;
    append (reportPathPrefix, sizeof (reportPathPrefix), folder != nullptr ? folder : ".");
    const size_t length = std::strlen (reportPathPrefix);
    if (length == 0 || reportPathPrefix[length - 1] != '/')
        append (reportPathPrefix, sizeof (reportPathPrefix), "/");

    char executable[PATH_MAX] = {};
    const auto length2 = ::readlink ("/proc/self/exe", executable, sizeof (executable) - 1);
    const char* name = "crash";
    if (length2 > 0)
    {
        executable[length2] = 0;
        const char* slash = std::strrchr (executable, '/');
        name = slash != nullptr ? slash + 1 : executable;
    }
    append (reportPathPrefix, sizeof (reportPathPrefix), name);
}

void ensureAlternateStack()
{
    // A stack overflow can only be reported from a stack of its own. Keep one that is
    // already there (a sanitizer's, for example).
    stack_t current {};
    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0)
    {
        stack_t ours {};
        ours.ss_sp = alternateStack;
        ours.ss_size = alternateStackSize;
        ::sigaltstack (&ours, nullptr);
    }
}

std::unique_ptr<Dumper> processDumper;
std::once_flag dumperCreated;
} // namespace

Dumper::Dumper (const char* folder)
{
    prepareReportPath (folder);

    // The first backtrace loads the unwinder, which allocates; do it now, not in a crash.
    void* frame[1];
    ::backtrace (frame, 1);

    ensureAlternateStack();

    for (int i = 0; i < numHandledSignals; ++i)
    {
        struct sigaction action {};
        action.sa_sigaction = handleFatalSignal;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ::sigaction (handledSignals[i], &action, &previousActions[i]);
    }
}

Dumper::~Dumper()
{
    for (int i = 0; i < numHandledSignals; ++i)
        ::sigaction (handledSignals[i], &previousActions[i], nullptr);
}

void initialiseDumper (const char* folder)
{
    std::call_once (dumperCreated, [folder] { processDumper = std::make_unique<Dumper> (folder); });
}
} // namespace crash
