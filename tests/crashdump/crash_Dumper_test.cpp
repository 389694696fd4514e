#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include <juce_core/juce_core.h>

#include "crashdump/crash_Dumper.h"

namespace
{
/** A fresh folder for one test, removed afterwards. */
struct TemporaryFolder
{
    TemporaryFolder() : folder (juce::File::createTempFile ("crashes"))
    {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::Array<juce::File> reports() const { return folder.findChildFiles (juce::File::findFiles, false, "*.crash"); }

    juce::File folder;
};

class CrashDumper : public testing::Test
{
protected:
    // Each death test's child is a fork of this process, so it starts with no dumper and
    // the parent sees the files it leaves.
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "fast"); }
};

TEST_F (CrashDumper, AFaultWritesAReportAndStillEndsTheProcess)
{
    TemporaryFolder crashes;
    const auto path = crashes.folder.getFullPathName().toStdString();

    EXPECT_DEATH (
        {
            crash::initialiseDumper (path.c_str());
            *reinterpret_cast<volatile int*> (std::uintptr_t (16)) = 1; // a real page fault
        },
        "");

    const auto reports = crashes.reports();
    ASSERT_EQ (reports.size(), 1);
    const auto name = reports[0].getFileName();
    EXPECT_TRUE (name.startsWith ("crash_Dumper_test.")) << name;

    const auto text = reports[0].loadFileAsString();
    EXPECT_TRUE (text.contains ("signal: 11 (SIGSEGV)")) << text;
    EXPECT_TRUE (text.contains ("fault address: 0x10")) << text;
    EXPECT_TRUE (text.contains ("backtrace:\n")) << text;
    EXPECT_GT (text.fromFirstOccurrenceOf ("backtrace:\n", false, false).length(), 0) << "the backtrace has frames";
}

TEST_F (CrashDumper, AnAbortIsReportedToo)
{
    TemporaryFolder crashes;
    const auto path = crashes.folder.getFullPathName().toStdString();

    EXPECT_DEATH (
        {
            crash::initialiseDumper (path.c_str());
            std::abort();
        },
        "");

    const auto reports = crashes.reports();
    ASSERT_EQ (reports.size(), 1);
    EXPECT_TRUE (reports[0].loadFileAsString().contains ("signal: 6 (SIGABRT)"));
}

TEST_F (CrashDumper, OnlyTheFirstCallMakesADumper)
{
    TemporaryFolder first, second;
    const auto firstPath = first.folder.getFullPathName().toStdString();
    const auto secondPath = second.folder.getFullPathName().toStdString();

    EXPECT_DEATH (
        {
            crash::initialiseDumper (firstPath.c_str());
            crash::initialiseDumper (secondPath.c_str());
            std::raise (SIGSEGV);
        },
        "");

    EXPECT_EQ (first.reports().size(), 1);
    EXPECT_EQ (second.reports().size(), 0);
}

TEST_F (CrashDumper, AMissingFolderLosesTheReportNotTheCrash)
{
    TemporaryFolder crashes;
    const auto missing = crashes.folder.getChildFile ("not there").getFullPathName().toStdString();

    EXPECT_DEATH (
        {
            crash::initialiseDumper (missing.c_str());
            std::raise (SIGBUS);
        },
        "");
    EXPECT_EQ (crashes.reports().size(), 0);
}
} // namespace
