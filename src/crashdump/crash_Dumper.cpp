/*
 * Keeps one MiniDumpWriter alive from the first initialiseDumper call until exit.
 */
#include "crashdump/crash_Dumper.h"

#include "crashdump/crash_MiniDumpWriter.h"

namespace crash
{
Dumper::Dumper (const char* folder) : writer (std::make_unique<MiniDumpWriter> (folder)) {}

// Defaulted here because unique_ptr needs the complete MiniDumpWriter to delete it.
Dumper::~Dumper() = default;

void initialiseDumper (const char* folder)
{
    static Dumper dumper (folder);
}
} // namespace crash
