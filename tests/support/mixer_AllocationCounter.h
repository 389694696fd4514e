#pragma once

// Counts heap allocations made by the current thread inside a scope, through the
// sanitizer runtime's allocation hooks (every malloc and operator new passes them).
// Without a sanitizer build there is nothing to hook: isAvailable() is false.

#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define MIXERTEST_HAS_ALLOCATION_HOOKS 1
 #endif
#elif defined(__SANITIZE_ADDRESS__)
 #define MIXERTEST_HAS_ALLOCATION_HOOKS 1
#endif

#if MIXERTEST_HAS_ALLOCATION_HOOKS
 #include <sanitizer/allocator_interface.h>
#endif

#include <cstddef>

namespace mixertest
{
class AllocationCounter
{
public:
    static bool isAvailable()
    {
#if MIXERTEST_HAS_ALLOCATION_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks (&onMalloc, &onFree) > 0;
        return installed;
#else
        return false;
#endif
    }

    /** Counts this thread's allocations from construction to destruction. */
    class Scope
    {
    public:
        Scope() : previous (counting())
        {
            isAvailable();
            allocations() = 0;
            counting() = true;
        }
        ~Scope() { counting() = previous; }

        int count() const { return allocations(); }

    private:
        bool previous;
    };

private:
    static bool& counting()
    {
        static thread_local bool flag = false;
        return flag;
    }

    static int& allocations()
    {
        static thread_local int n = 0;
        return n;
    }

    static void onMalloc (const volatile void*, size_t)
    {
        if (counting())
            ++allocations();
    }

    static void onFree (const volatile void*) {}
};
} // namespace mixertest
