#pragma once

#include <memory>

namespace crash
{
class MiniDumpWriter;

/** The process's crash dumper: owns the writer that dumps a crashing process into the
    crash folder (see crash::MiniDumpWriter) and, when destroyed at exit, takes its
    handlers away again, so that a crash after that writes nothing.
*/
class Dumper
{
public:
    explicit Dumper (const char* folder);
    virtual ~Dumper();

private:
    std::unique_ptr<MiniDumpWriter> writer;

    Dumper (const Dumper&) = delete;
    Dumper& operator= (const Dumper&) = delete;
};

/** Makes the process's one dumper for the folder (UTF-8; empty for the executable's
    folder) on the first call; later calls do nothing. A function-local static, so it is
    destroyed at exit in order with the atexit handlers registered around it. */
void initialiseDumper (const char* folder);
} // namespace crash
