/*
 * Looks up the process's threads by building a path below /proc/self/task, reading that file into
 * a stack buffer and picking out one field. listThreadIds supplies the ids, but a thread may end
 * before the next call, so an unreadable file is an ordinary result and gives false. The functions
 * share no state.
 */
#include "platform/linux/platform_ProcessThreads.h"

#include "platform/linux/platform_SignalSafeText.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform
{
namespace
{
/** "/proc/self/task/<id>/<file>" in the caller's buffer. */
bool taskFilePath (char* path, size_t capacity, int threadId, const char* file)
{
    // The longest path has 16 characters of prefix, up to 11 for the id, a slash and "status": 34
    // and the terminator, well within the callers' 64 bytes.
    FixedText text (path, capacity);
    text.add ("/proc/self/task/").addDecimal (threadId).add ('/').add (file);
    return ! text.overflowed();
}

// The layout getdents64 fills (linux_dirent64, which glibc does not declare).
struct DirectoryEntry
{
    // The name starts here and runs on past the declared array to its terminator; length covers
    // the whole record, padding included.
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};
} // namespace

int currentThreadId() { return static_cast<int> (::syscall (SYS_gettid)); }

int currentProcessId() { return static_cast<int> (::syscall (SYS_getpid)); }

int listThreadIds (int* ids, int capacity)
{
    const int directory = ::open ("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return -1;

    // Aligned because the records are read in place and start with 64-bit fields.
    alignas (8) char block[2048];
    int count = 0;
    for (;;)
    {
        // Each call goes on from where the last one stopped, and gives 0 at the end of the
        // directory.
        const auto got = ::syscall (SYS_getdents64, directory, block, sizeof (block));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;

        for (long position = 0; position < got;)
        {
            const auto* entry = reinterpret_cast<const DirectoryEntry*> (block + position);
            // Advanced before the checks, so that each continue below moves on to the next record.
            position += entry->length;

            long id = 0;
            const char* c = entry->name;
            if (*c == 0)
                continue;
            for (; *c >= '0' && *c <= '9'; ++c)
                id = id * 10 + (*c - '0');
            if (*c != 0 || id <= 0) // "." and ".."
                continue;
            // Further ids are passed over, so a result equal to capacity may mean that there are
            // more threads.
            if (count < capacity)
                ids[count++] = static_cast<int> (id);
        }
    }
    ::close (directory);
    return count;
}

bool readThreadName (int threadId, char* name, size_t capacity)
{
    char path[64];
    if (capacity == 0 || ! taskFilePath (path, sizeof (path), threadId, "comm"))
        return false;

    const long length = readSmallFile (path, name, capacity);
    if (length < 0)
        return false;
    for (long i = 0; i < length; ++i)
        if (name[i] == '\n')
            name[i] = 0;
    return true;
}

bool threadBlocksSignal (int threadId, int signal)
{
    char path[64];
    char status[4096];
    uint64_t blocked = 0;
    if (signal < 1 || signal > 64 || ! taskFilePath (path, sizeof (path), threadId, "status")
        || readSmallFile (path, status, sizeof (status)) < 0 || ! findHexField (status, "SigBlk", blocked))
        return false;
    // Signal n is bit n - 1: a mask of 4000 hex has bit 14 set, which is signal 15. The range
    // check above keeps the shift within 0 to 63.
    return (blocked >> (signal - 1) & 1) != 0;
}

bool threadIsRunnable (int threadId)
{
    char path[64];
    char stat[1024];
    if (! taskFilePath (path, sizeof (path), threadId, "stat") || readSmallFile (path, stat, sizeof (stat)) < 0)
        return false;
    // "<id> (<comm>) <state> ...": the name may hold spaces and parentheses itself.
    const char* state = nullptr;
    // The last parenthesis ends the name. In "7 (a) R) S 1" the first one would give state R
    // instead of S.
    for (const char* c = stat; *c != 0; ++c)
        if (*c == ')')
            state = c;
    return state != nullptr && state[1] == ' ' && state[2] == 'R';
}

bool signalThread (int threadId, int signal)
{
    // Naming the process as well keeps the signal from a thread of another process that has been
    // given the same id.
    return ::syscall (SYS_tgkill, currentProcessId(), threadId, signal) == 0;
}

void sleepMicroseconds (long microseconds)
{
    // 1500000 microseconds become 1 second and 500000000 nanoseconds; the nanosecond part must
    // stay below one second.
    timespec duration { microseconds / 1000000, (microseconds % 1000000) * 1000 };
    // The raw call returns the error number itself; an interruption just ends the sleep early.
    ::syscall (SYS_clock_nanosleep, CLOCK_MONOTONIC, 0, &duration, nullptr);
}

int64_t monotonicNanoseconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    // Widened before the multiplication, so that the product is computed in 64 bits.
    return static_cast<int64_t> (now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Follows the system's clock, which can be set back, so intervals belong to monotonicNanoseconds.
// The fraction of a second is dropped.
int64_t secondsSinceEpoch()
{
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    return static_cast<int64_t> (now.tv_sec);
}
} // namespace platform
