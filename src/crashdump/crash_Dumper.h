#pragma once

namespace crash
{
/** The process's crash dumper.

    On Linux it installs handlers for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
    SIGABRT) that write a short report into the crash folder and then let the crash go on
    through whatever handler was there before (the default one ends the process).
*/
class Dumper
{
public:
    explicit Dumper (const char* folder);
    virtual ~Dumper();

private:
    Dumper (const Dumper&) = delete;
    Dumper& operator= (const Dumper&) = delete;
};

/** Creates the process's one dumper for the folder on the first call; later calls do
    nothing. The dumper lives until the program's statics are destroyed. */
void initialiseDumper (const char* folder);
} // namespace crash
