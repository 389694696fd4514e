#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** Showing a file in the desktop's file manager.

    JUCE 7 does this on Linux through a shell command line in which the folder name is
    only wrapped in double quotes, so a folder named with `$(...)` or a quote would run
    commands. Here the file manager is started from an argument list (fork and exec,
    no shell): a path is always exactly one argument, whatever it holds.
*/
namespace PlatformFileBrowser
{
    /** The argument list that opens the folder holding `file` (or `file` itself when it
        is a folder) in the file manager; empty when nothing exists at the path. */
    juce::StringArray commandFor (const juce::File& file);

    /** Starts the program named by the first argument with the others as its arguments,
        without a shell, detached from this process (its own session, no zombie left).
        True when the program was found and started. */
    bool startDetached (const juce::StringArray& arguments);

    /** Shows the file in the file manager; nothing for a missing file. */
    bool reveal (const juce::File& file);
} // namespace PlatformFileBrowser
} // namespace orva
