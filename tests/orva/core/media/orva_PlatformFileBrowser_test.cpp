/*
 * Checks that folders are opened, and programs started, with each argument passed on literally.
 * The same crafted names serve both as folders in the command to be built and as arguments of a
 * real program.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "orva/core/media/orva_PlatformFileBrowser.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

namespace
{
// A detached program may still be running when the start call returns, so its file has to be
// polled for.
bool waitForFile (const juce::File& file)
{
    // A started program may wait long for a core on a busy machine: only a hang misses 10 s.
    for (int i = 0; i < 1000 && ! file.exists(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return file.exists();
}

// A shell would split these names or run the commands in them, leaving a file called PWNED in the
// working directory. None contains a slash, so each is a single valid folder name.
const char* const craftedFolderNames[] = {
    "plain",
    "with space",
    "quote\" ; touch PWNED ; \"",
    "$(touch PWNED)",
    "`touch PWNED`",
    "'single' && touch PWNED",
    "-starts with a dash",
};
} // namespace

TEST (PlatformFileBrowser, CommandOpensTheFoldersPathAsOneArgument)
{
    test::TemporaryFolder temp;

    for (auto* name : craftedFolderNames)
    {
        const auto folder = temp.get().getChildFile (name);
        ASSERT_TRUE (folder.createDirectory()) << name;
        const auto track = temp.createFile (juce::String (name) + "/track.mp3");

        const auto forFile = PlatformFileBrowser::commandFor (track);
        ASSERT_EQ (forFile.size(), 2) << name;
        EXPECT_EQ (forFile[0], "xdg-open");
        EXPECT_EQ (forFile[1], folder.getFullPathName()) << name;

        EXPECT_EQ (PlatformFileBrowser::commandFor (folder), forFile) << name;
    }

    // For a missing path there is no command, and reveal reports failure.
    EXPECT_TRUE (PlatformFileBrowser::commandFor (temp.get().getChildFile ("missing.mp3")).isEmpty());
    EXPECT_FALSE (PlatformFileBrowser::reveal (temp.get().getChildFile ("missing.mp3")));
}

// Starts a real program with crafted arguments: each must arrive as one literal
// argument, and nothing in it may run as a command.
TEST (PlatformFileBrowser, StartsProgramsWithoutAShell)
{
    test::TemporaryFolder temp;
    const auto pwned = juce::File::getCurrentWorkingDirectory().getChildFile ("PWNED");
    // A file left by an earlier run would make the check below fail.
    pwned.deleteFile();

    for (auto* name : craftedFolderNames)
    {
        const auto target = temp.get().getChildFile (juce::String (name) + ".made");
        ASSERT_TRUE (PlatformFileBrowser::startDetached ({ "touch", target.getFullPathName() })) << name;
        EXPECT_TRUE (waitForFile (target)) << name;
    }

    // A command started by mistake would run on its own, so it gets a moment to leave its trace.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (pwned.exists());
    // An argument split at its spaces could create extra files, hence the exact count.
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFiles), (int) std::size (craftedFolderNames));
}

TEST (PlatformFileBrowser, ReportsAProgramThatCannotBeStarted)
{
    // A failed start must come back to the caller as false, and so must an empty argument list.
    EXPECT_FALSE (PlatformFileBrowser::startDetached ({ "tarsk-no-such-program-here" }));
    EXPECT_FALSE (PlatformFileBrowser::startDetached ({}));
}
