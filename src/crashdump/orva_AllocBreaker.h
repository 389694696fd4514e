#pragma once

namespace orva
{
/** Asks for a debugger break at the n-th memory allocation. This platform has no such
    break: a request only says so on the debug output. */
class AllocBreaker
{
public:
    /** The file read by the program's static breaker, relative to the current folder. */
    static const char* const defaultAllocBreakFilename;

    explicit AllocBreaker (int allocationNumber);
    /** Reads one decimal number from the text file and requests that break; a missing
        file or one without a number requests nothing. */
    explicit AllocBreaker (const char* fileName);

    static void setAllocBreakPoint (int allocationNumber);
    static void setAllocBreakFile (const char* fileName);
};
} // namespace orva
