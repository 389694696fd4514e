/*
 * Checks that asking for an allocation break here produces just a notice, and that the debug
 * output adds a line end and formats wide text. Each test runs a statement through debugOutputOf
 * and compares what reached standard error. The notice also serves as a probe: it shows whether a
 * number was found in a break file.
 */
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "crashdump/orva_AllocBreaker.h"
#include "crashdump/orva_DebugOutput.h"

namespace
{
const char* const notAvailable = "Allocation breaking not available on this platform.\n";

/** What the statement writes to the debug output (standard error here). */
template <typename Statement>
std::string debugOutputOf (Statement statement)
{
    // GoogleTest allows one capture of standard error at a time, so the statement must not start
    // another.
    testing::internal::CaptureStderr();
    statement();
    return testing::internal::GetCapturedStderr();
}

TEST (AllocBreaker, DefaultFileName)
{
    EXPECT_STREQ (orva::AllocBreaker::defaultAllocBreakFilename, "alloc-break.txt");
}

TEST (AllocBreaker, ABreakPointOnlySaysItIsNotAvailable)
{
    EXPECT_EQ (debugOutputOf ([] { orva::AllocBreaker::setAllocBreakPoint (123); }), notAvailable);
    EXPECT_EQ (debugOutputOf ([] { orva::AllocBreaker breaker (5); }), notAvailable);
}

TEST (AllocBreaker, ReadsANumberFromTheFile)
{
    // createTempFile only picks an unused name; the folder has to be made before files can go into
    // it.
    const juce::File folder = juce::File::createTempFile ("allocbreak");
    folder.createDirectory();
    const auto path = [&folder] (const char* name) { return folder.getChildFile (name).getFullPathName().toStdString(); };

    folder.getChildFile ("number.txt").replaceWithText ("123\n");
    folder.getChildFile ("letters.txt").replaceWithText ("abc\n");
    folder.getChildFile ("empty.txt").replaceWithText ("");

    const struct
    {
        const char* file;
        std::string expected;
    } cases[] = {
        { "number.txt", notAvailable },
        { "letters.txt", "" },
        { "empty.txt", "" },
        { "missing.txt", "" },
    };

    for (const auto& c : cases)
    {
        const auto file = path (c.file);
        // The constructor and the static function must treat a file alike: the notice for a
        // number, silence for letters, an empty file or a missing one.
        EXPECT_EQ (debugOutputOf ([&file] { orva::AllocBreaker breaker (file.c_str()); }), c.expected) << c.file;
        EXPECT_EQ (debugOutputOf ([&file] { orva::AllocBreaker::setAllocBreakFile (file.c_str()); }), c.expected) << c.file;
    }
    folder.deleteRecursively();
}

TEST (DebugOutput, WritesTextsAndFormats)
{
    EXPECT_EQ (debugOutputOf ([] { orva::dbg ("plain text"); }), "plain text\n");
    EXPECT_EQ (debugOutputOf ([] { orva::dbgPrintf (L"Breaking on allocation: %d.", 42); }), "Breaking on allocation: 42.\n");
    EXPECT_EQ (debugOutputOf ([] { orva::dbgPrintf (L"%ls and %s", L"wide", "narrow"); }), "wide and narrow\n");

    const std::wstring longText (5000, L'x');
    // The 5000 characters and the added line end make 5001.
    const auto written = debugOutputOf ([&longText] { orva::dbgPrintf (L"%ls", longText.c_str()); });
    EXPECT_EQ (written.size(), 5001u) << "long results are not cut";
}
} // namespace
