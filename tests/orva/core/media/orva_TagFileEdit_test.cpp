/*
 * Checks how saving a tag through MediaInfo treats the file on disk, for MP3, FLAC and M4A: a
 * failed save leaves the old bytes and nothing beside them, a read-only file stays as it was, and
 * a symbolic link survives. The suite builds one set of source tones, and each test edits its own
 * copies of them, so no test sees another's changes. Results are read back from the disk or
 * through a fresh MediaInfo, not from the object that saved.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

#include <gtest/gtest.h>

#include "support/TagFixtures.h"

using namespace orva;

namespace
{
class TagFileEditTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = std::make_unique<tagfixtures::Library>();
        library->make ("tone.mp3", 2, 1.0);
        library->make ("tone.flac", 2, 1.0);
        library->make ("tone.m4a", 2, 1.0);
    }

    static void TearDownTestSuite() { library.reset(); }

    static mode_t modeOf (const juce::File& file)
    {
        struct stat info {};
        ::stat (file.getFullPathName().toRawUTF8(), &info);
        // Drops the file type bits and keeps the permissions: 0100640 becomes 0640.
        return info.st_mode & 07777;
    }

    static inline std::unique_ptr<tagfixtures::Library> library;
};

// 13 characters 2000 times, 26,000 in all, so the tag has to grow.
const juce::String longTitle = juce::String::repeatedString ("a long title ", 2000);
} // namespace

TEST_F (TagFileEditTest, AWriteThatFailsHalfWayLeavesTheOriginalAndNoLitter)
{
    for (auto* fixture : { "tone.mp3", "tone.flac", "tone.m4a" })
    {
        const auto file = library->copy (library->file (fixture), juce::String ("alone-") + fixture + "/" + fixture);
        const auto before = tagfixtures::bytesOf (file);

        // The new file may not grow past the old one's size: the write stops part-way,
        // as on a full disk.
        rlimit saved {};
        getrlimit (RLIMIT_FSIZE, &saved);
        // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
        // the write fail with an error instead.
        const auto previous = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered, since an unprivileged process could not raise the hard
        // one again.
        limited.rlim_cur = (rlim_t) before.getSize();
        setrlimit (RLIMIT_FSIZE, &limited);
        const auto answer = MediaInfo (file.getFullPathName(), true).setTitle (longTitle);
        // The limit holds for the whole process, so it is lifted before the checks can print, and
        // before the signal gets its old handling back.
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previous);

        EXPECT_FALSE (answer) << fixture;
        EXPECT_EQ (tagfixtures::bytesOf (file), before) << fixture;
        // Plain and dot-named entries are counted apart and added: the copy alone gives 1, a
        // leftover temporary file of either kind 2.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
                       + file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"),
                   1)
            << fixture;
    }
}

TEST_F (TagFileEditTest, AReadOnlyFileIsNotWrittenAndAWritableOneKeepsItsMode)
{
    for (auto* fixture : { "tone.mp3", "tone.flac", "tone.m4a" })
    {
        const auto file = library->copy (library->file (fixture), fixture);
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
        const auto hash = fixtures::fileHash (file);

        MediaInfo info (file.getFullPathName(), true);
        EXPECT_FALSE (info.setTitle ("x")) << fixture;
        EXPECT_FALSE (info.setYear (1990)) << fixture;
        EXPECT_EQ (fixtures::fileHash (file), hash) << fixture;
        EXPECT_EQ (modeOf (file), 0444u) << fixture;

        // A mode other than the 0644 a new file gets under the usual umask, so a replacement that
        // lost the old mode would show.
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);
        EXPECT_TRUE (MediaInfo (file.getFullPathName(), true).setTitle (longTitle)) << fixture;
        EXPECT_EQ (modeOf (file), 0640u) << fixture;
        EXPECT_EQ (MediaInfo (file.getFullPathName(), true).name, longTitle) << fixture;
    }
}

TEST_F (TagFileEditTest, WritingThroughALinkChangesItsTargetAndKeepsTheLink)
{
    const auto target = library->copy (library->file ("tone.mp3"), "target.mp3");
    const auto link = target.getSiblingFile ("link.mp3");
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    ASSERT_TRUE (MediaInfo (link.getFullPathName(), true).setTitle ("Through the link"));
    // A save that replaced the link's own path would leave a regular file here and the old title
    // in the target.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (MediaInfo (target.getFullPathName(), true).name, "Through the link");
}
