/*
 * Checks how dump file paths are built and refused, and how a MiniDumpWriter takes over the
 * process's fatal signals and gives them back. The first two tests call the name builder with a
 * buffer of their own. The last one works on signal dispositions, which the whole process shares,
 * so it records them before the writer exists, inspects them while it lives and compares them
 * again once its scope has ended.
 */
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <string>

#include "crashdump/crash_MiniDumpWriter.h"

namespace
{
TEST (MiniDumpWriter, DumpFileNamesTakeSecondsInFullAndThePidOnlyWhenAsked)
{
    const struct
    {
        const char* folder;
        long long seconds;
        int pid;
        const char* expected;
    } cases[] = {
        { "/home/u/.config/Kestrune/Tarsk/Crashes/", 1766044542, 0, "/home/u/.config/Kestrune/Tarsk/Crashes/Tarsk.1766044542.dmp" },
        { "/c/", 1766044542, 4321, "/c/Tarsk.1766044542.4321.dmp" },
        // Beyond 2038: no 32-bit cut.
        { "/c/", 4294967296LL + 5, 0, "/c/Tarsk.4294967301.dmp" },
        { "", 0, 0, "Tarsk.0.dmp" },
    };
    for (const auto& c : cases)
    {
        char path[PATH_MAX];
        ASSERT_TRUE (crash::makeDumpFileName (path, sizeof (path), c.folder, "Tarsk", c.seconds, c.pid));
        EXPECT_STREQ (path, c.expected);
    }
}

TEST (MiniDumpWriter, ANameBeyondTheBufferIsRefused)
{
    const std::string exact = "/c/Tarsk.12.dmp";
    char path[PATH_MAX];
    // The path has 15 characters, so a size of 16 just holds it with its terminator. With 15 the
    // terminator has no room: the call fails and leaves an empty string, not a shortened path.
    EXPECT_TRUE (crash::makeDumpFileName (path, exact.size() + 1, "/c/", "Tarsk", 12, 0));
    EXPECT_EQ (path, exact);
    EXPECT_FALSE (crash::makeDumpFileName (path, exact.size(), "/c/", "Tarsk", 12, 0));
    EXPECT_STREQ (path, "");

    // The folder alone takes PATH_MAX - 8 characters and the file name 20 more, so the result is
    // 12 characters too long even before its terminator.
    const std::string longFolder = "/" + std::string (PATH_MAX - 10, 'f') + "/";
    EXPECT_FALSE (crash::makeDumpFileName (path, sizeof (path), longFolder.c_str(), "Tarsk", 1766044542, 0));
}

TEST (MiniDumpWriter, InstallsItsHandlersAndRestoresTheOldOnes)
{
    constexpr int fatal[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
    // The starting dispositions need not be the defaults, since a test runner or sanitizer may
    // have set its own, so the restored ones are compared with these records.
    struct sigaction before[5];
    for (int i = 0; i < 5; ++i)
        ::sigaction (fatal[i], nullptr, &before[i]);

    {
        crash::MiniDumpWriter writer ("/tmp");
        const int dumpSignal = crash::MiniDumpWriter::getDumpSignal();
        EXPECT_GE (dumpSignal, SIGRTMIN);
        EXPECT_LE (dumpSignal, SIGRTMAX);

        for (int i = 0; i < 5; ++i)
        {
            struct sigaction now {};
            ::sigaction (fatal[i], nullptr, &now);
            EXPECT_EQ (now.sa_sigaction, &crash::unhandledExceptionFilter) << fatal[i];
            EXPECT_EQ (now.sa_flags & (SA_SIGINFO | SA_ONSTACK), SA_SIGINFO | SA_ONSTACK);
            EXPECT_FALSE (sigismember (&now.sa_mask, dumpSignal)) << "a crashing thread can still be asked for its stack";
        }

        struct sigaction answer {};
        ::sigaction (dumpSignal, nullptr, &answer);
        EXPECT_NE (answer.sa_handler, SIG_DFL);

        {
            // A second writer leaves the first one's handlers alone, made and gone.
            crash::MiniDumpWriter second ("/elsewhere");
        }
        struct sigaction stillOurs {};
        ::sigaction (SIGSEGV, nullptr, &stillOurs);
        EXPECT_EQ (stillOurs.sa_sigaction, &crash::unhandledExceptionFilter);

        // SA_ONSTACK has an effect only on a thread that has an alternate stack. Without one, a
        // handler for a stack overflow would have no room to run. The query covers the calling
        // thread alone.
        stack_t alternate {};
        ASSERT_EQ (::sigaltstack (nullptr, &alternate), 0);
        EXPECT_EQ (alternate.ss_flags & SS_DISABLE, 0);
        EXPECT_GE (alternate.ss_size, 16u * 1024);
    }

    for (int i = 0; i < 5; ++i)
    {
        struct sigaction after {};
        ::sigaction (fatal[i], nullptr, &after);
        EXPECT_EQ (after.sa_handler, before[i].sa_handler) << fatal[i];
        // The C library adds its restorer flag (the kernel's SA_RESTORER) to whatever it installs.
        constexpr int restorer = 0x04000000;
        EXPECT_EQ (after.sa_flags & ~restorer, before[i].sa_flags & ~restorer) << fatal[i];
    }
}
} // namespace
