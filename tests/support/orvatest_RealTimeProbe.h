#pragma once

// Watches what one thread does while it is marked as running a device callback: heap
// allocations and frees, mutex locks and try-locks, condition notifications, waits and
// wakes on contended mutexes, writes and other system calls. Offending calls are kept
// with their stacks, one entry per distinct stack, and printed on demand.
//
// The watching works by interposing the C library's functions in the executable, so
// this header defines them: include it from exactly one file of one test executable.
// Under a sanitizer the calls are passed on to the sanitizer's own interceptors (and
// allocations are seen through its allocator hooks); without one, to the C library.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define ORVATEST_PROBE_SANITIZER 1
 #endif
#endif
#if ! defined(ORVATEST_PROBE_SANITIZER) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
 #define ORVATEST_PROBE_SANITIZER 1
#endif

#if ORVATEST_PROBE_SANITIZER
 #include <sanitizer/allocator_interface.h>
extern "C" void __sanitizer_symbolize_pc (void* pc, const char* format, char* buffer, size_t size) __attribute__ ((weak));
#endif

namespace orvatest
{
class RealTimeProbe
{
public:
    enum Kind
    {
        allocation,
        deallocation,
        blockingLock,   // pthread_mutex_lock on a mutex not declared allowed
        allowedLock,    // pthread_mutex_lock on a declared mutex
        tryLock,
        contendedWait,  // an undeclared lock that had to wait: a futex wait
        declaredWait,   // a declared lock that had to wait: its holder was inside it
        declaredWaitUnlock, // the kernel unlock that such a wait leaves to its own thread
        futexWake,      // an unlock that wakes a waiter, or a notify of a waiting condition
        conditionNotify,
        writeCall,
        otherSystemCall,
        numKinds
    };

    static const char* kindName (int kind)
    {
        static const char* const names[] = { "heap allocation", "heap free", "lock of an undeclared mutex",
                                             "lock of a declared mutex", "try-lock", "contended wait (futex)",
                                             "wait on a declared mutex (futex)",
                                             "unlock after that wait (futex)",
                                             "wake of a waiter (futex)", "condition notify", "write()",
                                             "other system call" };
        return names[kind];
    }

    /** Marks the calling thread as inside the callback (or not). */
    static void setInCallback (bool inside) noexcept { flag() = inside; }
    static bool isInCallback() noexcept { return flag(); }

    /** Locks of mutexes inside [start, start + size) count as allowed. Call before the
        callback thread runs. */
    static void allowLocksWithin (const void* start, size_t size)
    {
        auto& s = state();
        const std::pair<uintptr_t, uintptr_t> range { reinterpret_cast<uintptr_t> (start), reinterpret_cast<uintptr_t> (start) + size };
        // The singletons' locks are declared again by every case: once is enough.
        if (std::find (s.allowed, s.allowed + s.numAllowed, range) == s.allowed + s.numAllowed && s.numAllowed < maxAllowed)
            s.allowed[s.numAllowed++] = range;
    }

    static void reset()
    {
        auto& s = state();
        for (auto& count : s.counts)
            count.store (0);
        s.numStacks.store (0);
        for (auto& stack : s.stacks)
            stack.count.store (0);
        s.ready.store (true);
    }

    static long count (Kind kind) { return state().counts[kind].load(); }

    /** One line per kind with its count. */
    static std::string summary()
    {
        std::string text;
        for (int kind = 0; kind < numKinds; ++kind)
            text += std::string ("  ") + kindName (kind) + ": " + std::to_string (count ((Kind) kind)) + "\n";
        return text;
    }

    /** True when stacks come out with function names: the excusing of a frame works
        by name, and without a symboliser (llvm-symbolizer, under a sanitizer) every
        stack would read as bare addresses. */
    static bool canNameFunctions()
    {
        // An address inside this very function, as a return address would be.
        return describe (reinterpret_cast<char*> (&RealTimeProbe::canNameFunctions) + 2).find ("canNameFunctions")
               != std::string::npos;
    }

    /** Every distinct stack of an offending call (not the allowed locks and try-locks),
        symbolised, with how often it was seen; a stack with a frame whose text holds
        excusedFrame is marked excused and left out of the count. */
    struct Offences
    {
        long count = 0;         // calls on stacks not excused
        long excusedCount = 0;  // calls on excused stacks
        std::string stacks;
    };

    /** A stack with any of excusedFrames in it counts as excused. */
    static Offences offences (const std::vector<std::string>& excusedFrames = {}, int maxStacksPrinted = 40)
    {
        auto& s = state();
        Offences result;
        const int n = std::min (s.numStacks.load(), (int) maxStacksKept);
        for (int i = 0; i < n; ++i)
        {
            const auto& stack = s.stacks[(size_t) i];
            std::string frames;
            for (int f = 0; f < stack.depth; ++f)
                frames += "    " + describe (stack.frames[(size_t) f]) + "\n";

            const bool excused = std::any_of (excusedFrames.begin(), excusedFrames.end(),
                                              [&] (const std::string& f) { return frames.find (f) != std::string::npos; });
            // A wait on a declared lock, and the unlock it leaves, are counted apart and are
            // no offence, excused or not.
            if (stack.kind != declaredWait && stack.kind != declaredWaitUnlock)
                (excused ? result.excusedCount : result.count) += stack.count.load();

            if (i < maxStacksPrinted)
                result.stacks += std::string ("--- ") + kindName (stack.kind) + (excused ? " (excused)" : "") + ", seen "
                                 + std::to_string (stack.count.load()) + " times:\n" + frames;
        }
        return result;
    }

    // Called by the interposers.
    static bool watching() noexcept { return flag() && ! busy() && state().ready.load (std::memory_order_relaxed); }

    static void note (Kind kind) noexcept
    {
        auto& s = state();
        s.counts[kind].fetch_add (1, std::memory_order_relaxed);

        if (kind == allowedLock || kind == tryLock)
            return;

        busy() = true;
        void* frames[maxDepth];
        const int depth = backtrace (frames, maxDepth);
        keepStack (kind, frames, depth);
        busy() = false;
    }

    static bool isAllowed (const void* mutex) noexcept
    {
        const auto address = reinterpret_cast<uintptr_t> (mutex);
        auto& s = state();
        for (int i = 0; i < s.numAllowed; ++i)
            if (address >= s.allowed[i].first && address < s.allowed[i].second)
                return true;
        return false;
    }

    static bool& busy() noexcept
    {
        static thread_local bool value = false;
        return value;
    }

private:
    static constexpr int maxDepth = 24;
    static constexpr int maxStacksKept = 256;
    static constexpr int maxAllowed = 32;
    static constexpr int skippedFrames = 2; // note() and the interposer

    struct Stack
    {
        int kind = 0;
        int depth = 0;
        std::array<void*, maxDepth> frames {};
        std::atomic<long> count { 0 };
    };

    struct State
    {
        std::array<std::atomic<long>, numKinds> counts {};
        std::array<Stack, maxStacksKept> stacks {};
        std::atomic<int> numStacks { 0 };
        std::pair<uintptr_t, uintptr_t> allowed[maxAllowed] {};
        int numAllowed = 0;
        std::atomic<bool> ready { false };
    };

    static State& state() noexcept
    {
        static State s;
        return s;
    }

    static bool& flag() noexcept
    {
        static thread_local bool value = false;
        return value;
    }

    // Only the callback thread keeps stacks, so the list needs no lock of its own.
    static void keepStack (int kind, void** frames, int depth) noexcept
    {
        auto& s = state();
        const int first = std::min (skippedFrames, depth);
        const int n = depth - first;
        const int kept = std::min (s.numStacks.load(), (int) maxStacksKept);

        for (int i = 0; i < kept; ++i)
        {
            auto& stack = s.stacks[(size_t) i];
            if (stack.kind == kind && stack.depth == n && std::memcmp (stack.frames.data(), frames + first, sizeof (void*) * (size_t) n) == 0)
            {
                stack.count.fetch_add (1);
                return;
            }
        }

        if (kept >= maxStacksKept)
            return;

        auto& stack = s.stacks[(size_t) kept];
        stack.kind = kind;
        stack.depth = n;
        std::memcpy (stack.frames.data(), frames + first, sizeof (void*) * (size_t) n);
        stack.count.store (1);
        s.numStacks.store (kept + 1);
    }

    static std::string describe (void* pc)
    {
        char buffer[1024] = {};
#if ORVATEST_PROBE_SANITIZER
        if (&__sanitizer_symbolize_pc != nullptr)
        {
            // Return addresses point after the call.
            __sanitizer_symbolize_pc (static_cast<char*> (pc) - 1, "%p %F %L", buffer, sizeof (buffer));
            return buffer;
        }
#endif
        Dl_info info {};
        if (dladdr (pc, &info) != 0 && info.dli_sname != nullptr)
            std::snprintf (buffer, sizeof (buffer), "%p %s", pc, info.dli_sname);
        else
            std::snprintf (buffer, sizeof (buffer), "%p", pc);
        return buffer;
    }
};

namespace probedetail
{
template <typename Function>
Function resolve (Function interceptor, const char* name)
{
    if (interceptor != nullptr)
        return interceptor;
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

inline bool watching() noexcept { return RealTimeProbe::watching(); }

// glibc's mutex word: for a plain mutex 0 free, 1 held, 2 held with waiters; for a
// priority-inheriting one (the framework's CriticalSection) the owner's thread id, with
// the top bit set when a thread waits in the kernel.
inline bool unlockWakesAWaiter (pthread_mutex_t* mutex) noexcept
{
    constexpr int priorityInheriting = 32;
    constexpr unsigned kernelWaiters = 0x80000000u;
    const int kind = mutex->__data.__kind;
    const bool recursive = (kind & 3) == PTHREAD_MUTEX_RECURSIVE_NP;
    const auto word = static_cast<unsigned> (mutex->__data.__lock);
    const bool waiters = (kind & priorityInheriting) != 0 ? (word & kernelWaiters) != 0 : word > 1;
    return waiters && (! recursive || mutex->__data.__count <= 1);
}

inline bool isLastUnlock (pthread_mutex_t* mutex) noexcept
{
    return (mutex->__data.__kind & 3) != PTHREAD_MUTEX_RECURSIVE_NP || mutex->__data.__count <= 1;
}

// A thread that had to wait for a mutex takes it from the kernel marked as waited for
// (glibc's "held with waiters", the kernel's waiter bit on a priority-inheriting one),
// whether or not anyone else still waits, so its unlock goes through the kernel. That
// unlock belongs to the wait, which a declared lock may have: the declared mutex this
// thread last waited for, until its last unlock.
inline const void*& waitedOnDeclared() noexcept
{
    static thread_local const void* mutex = nullptr;
    return mutex;
}

inline bool conditionHasWaiters (pthread_cond_t* condition) noexcept
{
    // Waiter references are counted in steps of 8.
    return (condition->__data.__wrefs >> 3) != 0;
}

#if ORVATEST_PROBE_SANITIZER
inline void onMalloc (const volatile void*, size_t)
{
    if (watching())
        RealTimeProbe::note (RealTimeProbe::allocation);
}

inline void onFree (const volatile void* pointer)
{
    if (pointer != nullptr && watching())
        RealTimeProbe::note (RealTimeProbe::deallocation);
}

inline const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
#endif
} // namespace probedetail
} // namespace orvatest

extern "C"
{
#if ORVATEST_PROBE_SANITIZER
int __interceptor_pthread_mutex_lock (pthread_mutex_t*) __attribute__ ((weak));
int __interceptor_pthread_mutex_trylock (pthread_mutex_t*) __attribute__ ((weak));
int __interceptor_pthread_mutex_unlock (pthread_mutex_t*) __attribute__ ((weak));
int __interceptor_pthread_cond_signal (pthread_cond_t*) __attribute__ ((weak));
int __interceptor_pthread_cond_broadcast (pthread_cond_t*) __attribute__ ((weak));
ssize_t __interceptor_write (int, const void*, size_t) __attribute__ ((weak));
int __interceptor_sem_post (sem_t*) __attribute__ ((weak));
int __interceptor_sched_yield() __attribute__ ((weak));
int __interceptor_usleep (useconds_t) __attribute__ ((weak));
int __interceptor_nanosleep (const struct timespec*, struct timespec*) __attribute__ ((weak));
 #define ORVATEST_REAL(name) orvatest::probedetail::resolve (&__interceptor_##name, #name)
#else
 #define ORVATEST_REAL(name) orvatest::probedetail::resolve<decltype (&name)> (nullptr, #name)

void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::allocation);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::allocation);
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::allocation);
    return __libc_realloc (pointer, size);
}

void free (void* pointer)
{
    if (pointer != nullptr && orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::deallocation);
    __libc_free (pointer);
}
#endif

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static auto* real = ORVATEST_REAL (pthread_mutex_lock);
    static auto* realTry = ORVATEST_REAL (pthread_mutex_trylock);

    if (! orvatest::probedetail::watching())
        return real (mutex);

    using Probe = orvatest::RealTimeProbe;
    const bool declared = Probe::isAllowed (mutex);
    Probe::note (declared ? Probe::allowedLock : Probe::blockingLock);

    if (realTry (mutex) == 0)
        return 0;

    // A declared lock is one the callback shares by design (the device section that other
    // threads enter between blocks, the recorder's buffers): it waits there only when the
    // scheduler has put the holder aside inside it, which the machine decides, not the code.
    Probe::note (declared ? Probe::declaredWait : Probe::contendedWait);
    const int result = real (mutex);
    if (declared)
        orvatest::probedetail::waitedOnDeclared() = mutex;
    return result;
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static auto* real = ORVATEST_REAL (pthread_mutex_trylock);

    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::tryLock);
    return real (mutex);
}

int pthread_mutex_unlock (pthread_mutex_t* mutex)
{
    static auto* real = ORVATEST_REAL (pthread_mutex_unlock);

    using Probe = orvatest::RealTimeProbe;
    auto& waitedOn = orvatest::probedetail::waitedOnDeclared();
    const bool afterDeclaredWait = waitedOn == mutex;

    if (orvatest::probedetail::watching() && orvatest::probedetail::unlockWakesAWaiter (mutex))
        Probe::note (afterDeclaredWait ? Probe::declaredWaitUnlock : Probe::futexWake);
    if (afterDeclaredWait && orvatest::probedetail::isLastUnlock (mutex))
        waitedOn = nullptr;
    return real (mutex);
}

int pthread_cond_signal (pthread_cond_t* condition)
{
    static auto* real = ORVATEST_REAL (pthread_cond_signal);

    if (orvatest::probedetail::watching())
    {
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::conditionNotify);
        if (orvatest::probedetail::conditionHasWaiters (condition))
            orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::futexWake);
    }
    return real (condition);
}

int pthread_cond_broadcast (pthread_cond_t* condition)
{
    static auto* real = ORVATEST_REAL (pthread_cond_broadcast);

    if (orvatest::probedetail::watching())
    {
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::conditionNotify);
        if (orvatest::probedetail::conditionHasWaiters (condition))
            orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::futexWake);
    }
    return real (condition);
}

ssize_t write (int fd, const void* data, size_t size)
{
    static auto* real = ORVATEST_REAL (write);

    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::writeCall);
    return real (fd, data, size);
}

int sem_post (sem_t* semaphore)
{
    static auto* real = ORVATEST_REAL (sem_post);

    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::otherSystemCall);
    return real (semaphore);
}

int sched_yield()
{
    static auto* real = ORVATEST_REAL (sched_yield);

    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::otherSystemCall);
    return real();
}

int usleep (useconds_t microseconds)
{
    static auto* real = ORVATEST_REAL (usleep);

    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::otherSystemCall);
    return real (microseconds);
}

int nanosleep (const struct timespec* duration, struct timespec* remaining)
{
    static auto* real = ORVATEST_REAL (nanosleep);

    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (orvatest::RealTimeProbe::otherSystemCall);
    return real (duration, remaining);
}

// futex and friends reached through syscall(): the argument registers are passed on as
// they are. The C library declares syscall as not throwing, yet a futex wait in it is
// where JACK cancels its threads: with only non-throwing calls here the function has no
// landing pad, so the cancellation's unwinding passes through it.
long syscall (long number, ...)
{
    using Syscall = long (*) (long, ...) noexcept;
    static auto* real = reinterpret_cast<Syscall> (dlsym (RTLD_NEXT, "syscall"));

    va_list arguments;
    va_start (arguments, number);
    long a[6];
    for (auto& argument : a)
        argument = va_arg (arguments, long);
    va_end (arguments);

    if (orvatest::probedetail::watching())
        orvatest::RealTimeProbe::note (number == SYS_futex ? orvatest::RealTimeProbe::futexWake
                                                           : orvatest::RealTimeProbe::otherSystemCall);
    return real (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
}
