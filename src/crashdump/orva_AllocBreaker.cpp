/*
 * Turns an allocation number, given directly or read from a text file, into a break request that
 * here ends as one line of debug output.
 */
#include "crashdump/orva_AllocBreaker.h"

#include <cstdio>

#include "crashdump/orva_DebugOutput.h"

namespace orva
{
const char* const AllocBreaker::defaultAllocBreakFilename = "alloc-break.txt";

AllocBreaker::AllocBreaker (int allocationNumber)
{
    setAllocBreakPoint (allocationNumber);
}

AllocBreaker::AllocBreaker (const char* fileName)
{
    setAllocBreakFile (fileName);
}

void AllocBreaker::setAllocBreakPoint (int)
{
    dbg ("Allocation breaking not available on this platform.");
}

void AllocBreaker::setAllocBreakFile (const char* fileName)
{
    // Plain C I/O: the program's static breaker runs before JUCE is initialised.
    if (fileName == nullptr)
        return;
    std::FILE* file = std::fopen (fileName, "r");
    if (file == nullptr)
        return;

    int allocationNumber = 0;
    // The count returned by fscanf tells a number from a file without one, so a 0 that was really
    // read is still passed on.
    const bool numberRead = std::fscanf (file, "%d", &allocationNumber) == 1;
    std::fclose (file);

    if (numberRead)
        setAllocBreakPoint (allocationNumber);
}
} // namespace orva
