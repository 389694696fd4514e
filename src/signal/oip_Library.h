#pragma once

#include <string>

namespace oip
{
/** The version record of the layer's primitives. */
struct LibraryVersion
{
    int major;
    int minor;
    int majorBuild;
    int build;
    const char* name;
    const char* version;
    const char* buildDate;
};

const LibraryVersion& getLibraryVersion() noexcept;

/** The name, the version text and the four version numbers, run together. */
std::string versionString();

/** Starts the layer, once, on the message thread before any audio runs: switches
    denormals-are-zero and flush-to-zero on for the calling thread only (other
    threads keep their own floating-point modes), raises OipException for a fatal
    start-up status, and prints versionString() and a line end to standard output. */
void initialise();

/** Ends the layer at the very end of shutdown; there is nothing to release. */
void shutdown();
} // namespace oip
