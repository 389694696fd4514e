// Not under ThreadSanitizer: the crasher child's handlers must run when the signals come, which that runtime defers.
#include <gtest/gtest.h>

#include "support/crash_CrasherRun.h"

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <limits.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

using crashtest::CrashRun;
using crashtest::monotonicNow;

// Binds the shared runner to the crasher under test. The pid check is an EXPECT because gtest's
// ASSERT macros return without a value and so cannot stand in a function that returns a run.
CrashRun runCrasher (const std::string& folder, const std::string& how,
                     const std::function<void (CrashRun&, int input)>& whenReady = {}, const std::string& extra = {})
{
    auto run = crashtest::runCrasher (TARSK_CRASHER, folder, how, whenReady, extra);
    EXPECT_GT (run.pid, 0) << "the crasher did not start";
    return run;
}

// Taken from the built program's path, so the expected dump names follow whatever the build calls
// it.
const std::string crasherName = fs::path (TARSK_CRASHER).filename().string();

// A folder that cannot be opened gives an empty set rather than an exception, because the iterator
// is given an error code. The test with a missing folder relies on this.
std::set<std::string> filesIn (const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator (folder, error))
        names.insert (entry.path().filename().string());
    return names;
}

// A file that cannot be opened reads as empty text, so a lost dump shows up as a failed content
// check.
std::string contentsOf (const fs::path& file)
{
    std::ifstream stream (file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

/** A fresh folder for one test, removed afterwards. */
struct TemporaryFolder
{
    // mkdtemp writes the final name over the six X's, so the pattern has to be a writable local
    // array and not a pointer to a literal.
    TemporaryFolder()
    {
        char pattern[] = "/tmp/crash_Dumper_test.XXXXXX";
        path = ::mkdtemp (pattern);
    }
    // Runs also when an ASSERT leaves the test early. The error code keeps a failed removal from
    // throwing out of the destructor, which would end the whole test program.
    ~TemporaryFolder()
    {
        std::error_code error;
        fs::remove_all (path, error);
    }

    /** Every file in it, which the tests expect to be dumps. */
    std::vector<std::string> dumps() const
    {
        const auto names = filesIn (path);
        return { names.begin(), names.end() };
    }

    fs::path path;
};

// The dots of the program's name are escaped so that they match only dots. The whole name must be
// program, seconds and "dmp"; the longer form with a pid after the seconds does not match.
bool isPlainDumpName (const std::string& name)
{
    return std::regex_match (name, std::regex (std::regex_replace (crasherName, std::regex ("\\."), "\\.") + "\\.[0-9]+\\.dmp"));
}

/** A thread's section: its line, then its first raw return address. */
bool hasThreadWithFrames (const std::string& dump, const std::string& kind, const std::string& name)
{
    // The free text after the name lets through a note such as "crashed too by signal 11 SIGSEGV".
    // The search is not tied to a line start, so the kind "thread" also matches within "crashing
    // thread".
    return std::regex_search (dump, std::regex (kind + " [0-9]+ \"" + name + "\"[^\n]*\n  0x[0-9a-f]+\n"));
}

// Here nothing may follow the name on its line, and the next line must begin with the missing
// answer instead of an address.
bool hasThreadWithoutAnswer (const std::string& dump, const std::string& name)
{
    return std::regex_search (dump, std::regex ("thread [0-9]+ \"" + name + "\"\n  no answer"));
}

// Runs from the first symbols heading to the end of the dump, or is empty when there is none.
// Function names are looked for in this part so that a match elsewhere in the dump does not count.
std::string symbolsPart (const std::string& dump)
{
    const auto start = dump.find ("\nsymbols of ");
    return start == std::string::npos ? std::string() : dump.substr (start);
}

/** The threads the crasher always has, as every dump must list them, and the maps. */
void expectThreadsAndMaps (const std::string& dump, const std::string& crashingThread)
{
    // The crashing thread is skipped here because it stands under its own heading, which is
    // checked after the loop.
    for (const std::string name : { "crash_Crasher", "BidiBuffering", "Recorder" })
        if (name != crashingThread)
            EXPECT_TRUE (hasThreadWithFrames (dump, "thread", name)) << name << "\n" << dump;
    EXPECT_TRUE (hasThreadWithFrames (dump, "crashing thread", crashingThread)) << dump;
    // SigBlocker blocks the dump signal, so it can never answer; the dump must still list it and
    // go on.
    EXPECT_TRUE (hasThreadWithoutAnswer (dump, "SigBlocker")) << dump;

    const auto maps = dump.find ("\nmaps:\n");
    // This ASSERT returns from the helper only; the calling test carries on with its own checks.
    ASSERT_NE (maps, std::string::npos) << dump;
    // The search starts at the maps heading because the executable line near the top of the dump
    // holds the same name.
    EXPECT_NE (dump.find (crasherName, maps), std::string::npos) << "the maps list the executable";
}

// sigabbrev_np gives the name without its prefix, "SEGV" for 11, and null for an unknown number,
// so the signal must be a real one.
std::string nameOf (int signal) { return std::string ("SIG") + ::sigabbrev_np (signal); }

// One way to crash and what its dump must show. The first field is both the crasher's HOW argument
// and the test's name, so it must be unique among the rows and made of letters, digits or
// underscores.
struct CrashRow
{
    const char* how;
    int signal;
    const char* crashingFunction;
    const char* crashingThread;
    // True where the crasher writes to address 16, which the dump prints as 0x10. The stack
    // overflow is also a SIGSEGV, but its address differs from run to run.
    bool faultAt16;
};

class CrashDumper : public testing::TestWithParam<CrashRow>
{
};

TEST_P (CrashDumper, WritesOneDumpAndEndsByTheSignal)
{
    const auto& row = GetParam();
    TemporaryFolder crashes;
    const auto run = runCrasher (crashes.path.string(), row.how);

    ASSERT_FALSE (run.hung) << run.output;
    EXPECT_EQ (run.signal, row.signal) << run.output;
    // The time limit on the next line means something only if the crasher got as far as reporting
    // its fault.
    ASSERT_GT (run.faultTime, 0) << run.output;
    EXPECT_LT (run.secondsFromFaultToExit(), 2.0);

    const auto files = crashes.dumps();
    // An ASSERT, since the checks below read files[0].
    ASSERT_EQ (files.size(), 1u);
    EXPECT_TRUE (isPlainDumpName (files[0])) << files[0];
    // Exactly read and write for the owner, 0600; the mask leaves out the set-id and sticky bits.
    EXPECT_EQ (fs::status (crashes.path / files[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const auto dump = contentsOf (crashes.path / files[0]);
    // rfind from position 0 is a prefix test, so these lines must open the dump in this order. The
    // substr cuts the seconds out of the file name: with a 13-letter program name and ten digits
    // the name is 28 long, and 28 - 13 - 5 = 10 characters are taken from position 14. The 5
    // covers the first dot and ".dmp".
    EXPECT_EQ (dump.rfind ("crash dump\nexecutable: " TARSK_CRASHER "\npid: " + std::to_string (run.pid) + "\ntime: "
                           + files[0].substr (crasherName.size() + 1, files[0].size() - crasherName.size() - 5) + "\n", 0),
               0u)
        << "the name's seconds are the dump's time\n" << dump;
    EXPECT_NE (dump.find ("signal: " + std::to_string (row.signal) + " " + nameOf (row.signal) + "\n"), std::string::npos) << dump;
    // An abort is a signal the process sends to itself, so its dump names the process's own pid as
    // sender where the other faults have an address.
    if (row.faultAt16)
        EXPECT_NE (dump.find ("fault address: 0x10\n"), std::string::npos) << dump;
    else if (row.signal == SIGABRT)
        EXPECT_NE (dump.find ("sender pid: " + std::to_string (run.pid) + "\n"), std::string::npos) << dump;
    else
        EXPECT_TRUE (std::regex_search (dump, std::regex ("fault address: 0x[0-9a-f]+\n"))) << dump;
    EXPECT_TRUE (std::regex_search (dump, std::regex ("instruction pointer: 0x[0-9a-f]+\n"))) << dump;

    expectThreadsAndMaps (dump, row.crashingThread);
    const auto symbols = symbolsPart (dump);
    // The part begins at the first symbols heading, so this also checks that the crashing thread
    // is symbolised before the others.
    EXPECT_EQ (symbols.rfind ("\nsymbols of crashing thread", 0), 0u) << dump;
    EXPECT_NE (symbols.find (row.crashingFunction), std::string::npos) << dump;
    // The closing line shows that the writer got through the symbols too; the dlopen test expects
    // it to be absent.
    EXPECT_NE (dump.find ("end of dump\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P (
    Crashes, CrashDumper,
    testing::Values (CrashRow { "address16", SIGSEGV, "crasher_writeToAddress16", "crash_Crasher", true },
                     CrashRow { "bus", SIGBUS, "crasher_readEmptyMappedFile", "crash_Crasher", false },
                     CrashRow { "divide", SIGFPE, "crasher_divideByZero", "crash_Crasher", false },
                     CrashRow { "trap", SIGILL, "crasher_trap", "crash_Crasher", false },
                     CrashRow { "abort", SIGABRT, "crasher_abort", "crash_Crasher", false },
                     CrashRow { "overflow", SIGSEGV, "crasher_recurse", "crash_Crasher", false },
                     CrashRow { "thread", SIGSEGV, "crasher_writeToAddress16", "Crasher", true },
                     // Every thread the dump asks is runnable until it answers, which on a
                     // busy machine can take longer than a blocked thread is given.
                     CrashRow { "impatient", SIGSEGV, "crasher_writeToAddress16", "crash_Crasher", true }),
    [] (const auto& info) { return std::string (info.param.how); });

// The thread that faults first owns the dump and gets the crashing heading. The second is listed
// as an ordinary thread with a note of its own signal.
TEST (CrashDumperTwice, TwoCrashingThreadsShareOneDumpThatHoldsBothStacks)
{
    TemporaryFolder crashes;
    const auto run = runCrasher (crashes.path.string(), "twothreads");

    ASSERT_FALSE (run.hung) << run.output;
    EXPECT_EQ (run.signal, SIGSEGV);
    EXPECT_LT (run.secondsFromFaultToExit(), 2.0);
    const auto files = crashes.dumps();
    ASSERT_EQ (files.size(), 1u);
    EXPECT_TRUE (isPlainDumpName (files[0])) << files[0];

    const auto dump = contentsOf (crashes.path / files[0]);
    expectThreadsAndMaps (dump, "Crasher");
    EXPECT_TRUE (hasThreadWithFrames (dump, "thread", "Crasher2")) << dump;
    EXPECT_NE (dump.find ("\"Crasher2\", crashed too by signal 11 SIGSEGV\n"), std::string::npos) << dump;

    // Both stacks run through the fault, in the raw part and the symbolised one.
    const auto symbols = symbolsPart (dump);
    const auto first = symbols.find ("crasher_writeToAddress16");
    ASSERT_NE (first, std::string::npos) << dump;
    // Starting at Crasher2's heading keeps this from finding the first thread's frame again. If
    // the heading is missing, the start is npos and the search fails as well.
    const auto second = symbols.find ("crasher_writeToAddress16", symbols.find ("\"Crasher2\""));
    EXPECT_NE (second, std::string::npos) << dump;
    EXPECT_NE (dump.find ("end of dump\n"), std::string::npos);
}

TEST (CrashDumperTwice, ACrashAfterTheDumperWasDestroyedWritesNothing)
{
    TemporaryFolder crashes;
    const auto run = runCrasher (crashes.path.string(), "atexit");
    ASSERT_FALSE (run.hung);
    EXPECT_EQ (run.signal, SIGSEGV) << run.output;
    // Without the fault line, an empty folder could just mean that the process had ended before it
    // crashed.
    EXPECT_GT (run.faultTime, 0) << "the atexit handler ran: " << run.output;
    EXPECT_TRUE (crashes.dumps().empty());
}

TEST (CrashDumperTwice, ASentSignalNamesTheSender)
{
    TemporaryFolder crashes;
    const auto run = runCrasher (crashes.path.string(), "wait", [] (CrashRun& r, int) {
        // In this mode the crasher prints no fault line, so the test notes the time itself, before
        // the kill so that the whole dump falls within the limit.
        r.faultTime = monotonicNow();
        ::kill (r.pid, SIGSEGV);
    });
    ASSERT_FALSE (run.hung);
    EXPECT_EQ (run.signal, SIGSEGV);
    EXPECT_LT (run.secondsFromFaultToExit(), 2.0);
    const auto files = crashes.dumps();
    ASSERT_EQ (files.size(), 1u);

    const auto dump = contentsOf (crashes.path / files[0]);
    // An si_code of 0 marks a signal sent by kill. The sender is this test process, unlike the
    // abort row, where the crasher is its own sender.
    EXPECT_NE (dump.find ("signal: 11 SIGSEGV\nsi_code: 0\nsender pid: " + std::to_string (::getpid()) + "\n"),
               std::string::npos)
        << dump;
    expectThreadsAndMaps (dump, "crash_Crasher");
    EXPECT_NE (symbolsPart (dump).find ("crasher_waitForKill"), std::string::npos) << dump;
    EXPECT_NE (dump.find ("end of dump\n"), std::string::npos);
}

TEST (CrashDumperTwice, AThreadInsideDlopenCannotHoldTheDumpForever)
{
    // The symbols need the loader's lock, which the thread inside dlopen holds: the
    // watchdog ends the process by the crash's SIGSEGV, unless a SIGBUS sent to the
    // dumping thread while it waits ends it first, by that signal.
    const struct
    {
        const char* how;
        int endingSignal;
    } cases[] = { { "dlopen", SIGSEGV }, { "interrupt", SIGBUS } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        TemporaryFolder crashes;
        // The library goes to the crasher as its third argument, which these two modes need in
        // order to start the loading thread.
        const auto run = runCrasher (crashes.path.string(), c.how, {}, TARSK_BLOCKING_LIBRARY);
        ASSERT_FALSE (run.hung) << run.output;
        EXPECT_EQ (run.signal, c.endingSignal);
        const auto files = crashes.dumps();
        ASSERT_EQ (files.size(), 1u);

        // Complete up to the maps.
        const auto dump = contentsOf (crashes.path / files[0]);
        // Both cases must show the original fault, even where the process is ended by the later
        // SIGBUS.
        EXPECT_NE (dump.find ("signal: 11 SIGSEGV\nsi_code: 1\nfault address: 0x10\n"), std::string::npos) << dump;
        expectThreadsAndMaps (dump, "crash_Crasher");
        EXPECT_TRUE (hasThreadWithFrames (dump, "thread", "Loader")) << dump;
        EXPECT_EQ (dump.find ("end of dump\n"), std::string::npos) << dump;
    }
}

// The first pass takes only the plain names, so the dump must fall back to the name with the pid.
// The second takes both forms, so no dump may be written, yet the process must still end by its
// signal.
TEST (CrashDumperNames, TakenNamesAreLeftAloneAndThePidNameIsUsedOrNone)
{
    for (const bool pidNamesTaken : { false, true })
    {
        SCOPED_TRACE (pidNamesTaken ? "pid names taken too" : "plain names taken");
        TemporaryFolder crashes;
        std::map<std::string, std::string> premade;
        // The files can only be made now, because the pid in their names is known once the crasher
        // runs. It waits on its standard input meanwhile.
        const auto run = runCrasher (crashes.path.string(), "go", [&] (CrashRun& r, int input) {
            // Every second the crash could fall in, with this run's pid or without.
            const auto now = static_cast<long long> (std::time (nullptr));
            // From one second back to 120 ahead is 122 seconds, each with one name or two, which
            // leaves a slow machine time to reach the crash.
            for (long long s = now - 1; s <= now + 120; ++s)
            {
                std::vector<std::string> names { crasherName + "." + std::to_string (s) + ".dmp" };
                if (pidNamesTaken)
                    names.push_back (crasherName + "." + std::to_string (s) + "." + std::to_string (r.pid) + ".dmp");
                for (const auto& name : names)
                {
                    // Each text holds its own file name, so a file that was overwritten, added to
                    // or swapped no longer matches.
                    premade[name] = "an earlier dump " + name;
                    std::ofstream (crashes.path / name) << premade[name];
                }
            }
            // This line lets the crasher go on to its fault, so it must come after the last file
            // is written.
            EXPECT_EQ (::write (input, "go\n", 3), 3);
        });

        ASSERT_FALSE (run.hung) << run.output;
        EXPECT_EQ (run.signal, SIGSEGV);
        for (const auto& [name, text] : premade)
            EXPECT_EQ (contentsOf (crashes.path / name), text) << name;

        // What remains after leaving out the files made above is what the crasher itself wrote.
        std::vector<std::string> added;
        for (const auto& name : filesIn (crashes.path))
            if (premade.count (name) == 0)
                added.push_back (name);
        if (pidNamesTaken)
            EXPECT_TRUE (added.empty());
        else
        {
            ASSERT_EQ (added.size(), 1u);
            EXPECT_TRUE (std::regex_match (added[0], std::regex (".*\\.[0-9]+\\." + std::to_string (run.pid) + "\\.dmp")))
                << added[0];
            EXPECT_NE (contentsOf (crashes.path / added[0]).find ("fault address: 0x10\n"), std::string::npos);
        }
    }
}

TEST (CrashDumperNames, OnlyTheFirstFolderGivenTakesDumps)
{
    TemporaryFolder first, second;
    // The extra argument is the folder for the second initialiseDumper call, made in the same
    // process before the crash.
    const auto run = runCrasher (first.path.string(), "again", {}, second.path.string());
    ASSERT_FALSE (run.hung);
    EXPECT_EQ (run.signal, SIGSEGV);
    EXPECT_EQ (first.dumps().size(), 1u);
    EXPECT_TRUE (second.dumps().empty());
}

TEST (CrashDumperNames, AnEmptyFolderWritesBesideTheExecutable)
{
    const auto executableFolder = fs::path (TARSK_CRASHER).parent_path();
    // Dumps from earlier runs may already lie beside the program; this snapshot keeps them from
    // being counted or deleted.
    const auto before = filesIn (executableFolder);
    const auto run = runCrasher ("", "address16");
    ASSERT_FALSE (run.hung);
    EXPECT_EQ (run.signal, SIGSEGV);

    std::vector<std::string> added;
    for (const auto& name : filesIn (executableFolder))
        if (before.count (name) == 0 && name.rfind (crasherName + ".", 0) == 0)
            added.push_back (name);
    // Removed before the count is asserted, so that a failing test leaves no dumps in the build
    // folder.
    for (const auto& name : added)
        fs::remove (executableFolder / name);
    ASSERT_EQ (added.size(), 1u);
    EXPECT_TRUE (isPlainDumpName (added[0])) << added[0];
}

TEST (CrashDumperNames, AnExecutableDeletedWhileItRunsKeepsItsName)
{
    TemporaryFolder crashes;
    // The copy keeps the program's file name, so isPlainDumpName still fits, and it has a folder
    // of its own that can be deleted without touching the dumps.
    const auto copy = crashes.path / "program" / crasherName;
    fs::create_directories (copy.parent_path());
    fs::copy_file (TARSK_CRASHER, copy);
    const auto dumps = crashes.path / "dumps";
    fs::create_directories (dumps);

    // Calls the shared runner directly, because the local one starts the built crasher and not
    // this copy. Linux adds " (deleted)" to the /proc link of a removed executable, and the name
    // check below would fail if that reached the dump's name.
    const auto run = crashtest::runCrasher (copy.string(), dumps.string(), "go", [&] (CrashRun&, int input) {
        fs::remove_all (copy.parent_path());
        EXPECT_EQ (::write (input, "go\n", 3), 3);
    });
    ASSERT_FALSE (run.hung) << run.output;
    EXPECT_EQ (run.signal, SIGSEGV);
    const auto files = filesIn (dumps);
    ASSERT_EQ (files.size(), 1u);
    EXPECT_TRUE (isPlainDumpName (*files.begin())) << *files.begin();
}

TEST (CrashDumperNames, AFolderThatCannotTakeTheDumpLosesItNotTheCrash)
{
    TemporaryFolder crashes;
    // Deep enough that "/<crasher>.<seconds>.dmp" no longer fits in PATH_MAX.
    auto nearPathMax = crashes.path / "deep";
    // Each step adds a slash and 199 letters, within the 255 allowed for one name. With PATH_MAX
    // at 4096 and a start of 34 characters, the loop stops at 4034.
    while (nearPathMax.string().size() + 200 < PATH_MAX - 24)
        nearPathMax /= std::string (199, 'd');
    // Fills the path up to PATH_MAX - 25: from 4034, a slash and 36 letters give 4071.
    nearPathMax /= std::string (PATH_MAX - 24 - nearPathMax.string().size() - 2, 'e');
    ASSERT_TRUE (fs::create_directories (nearPathMax));
    ASSERT_LT (nearPathMax.string().size(), static_cast<size_t> (PATH_MAX - 20));
    // The 15 is a dot, ten digits of seconds and ".dmp". With a 13-letter program name, 4071 + 1 +
    // 13 + 15 = 4100, past the 4096 limit, while the folder alone still fits.
    ASSERT_GT (nearPathMax.string().size() + 1 + crasherName.size() + 15, static_cast<size_t> (PATH_MAX));

    for (const auto& folder : { nearPathMax, crashes.path / "missing" })
    {
        // Traces the length, since the path itself runs to thousands of characters.
        SCOPED_TRACE (folder.string().size());
        const auto run = runCrasher (folder.string(), "address16");
        ASSERT_FALSE (run.hung);
        EXPECT_EQ (run.signal, SIGSEGV);
        EXPECT_TRUE (filesIn (folder).empty());
    }
    // Nothing may have been written higher up instead, and the missing folder must not have been
    // created.
    EXPECT_EQ (filesIn (crashes.path), std::set<std::string> { "deep" });
}
} // namespace
