#pragma once

// Runs the crash dumper's crasher (tests/crashdump/crash_Crasher.cpp) as a child process
// and reports how it ended: shared by the dumper's test and its benchmark.

#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace crashtest
{
inline long long monotonicNow()
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<long long> (now.tv_sec) * 1000000000 + now.tv_nsec;
}

/** One run of the crasher child and how it ended. */
struct CrashRun
{
    pid_t pid = 0;
    int signal = 0; // 0: it did not end by a signal
    bool hung = false;
    std::string output;
    long long faultTime = 0, endTime = 0;

    double secondsFromFaultToExit() const { return static_cast<double> (endTime - faultTime) / 1e9; }
};

// A hang-only deadline: a run takes well under a second, the dlopen one 3 s.
constexpr long long hangDeadline = 60LL * 1000000000;

inline std::vector<std::string> childEnvironment()
{
    // The sanitizers' own fatal-signal handlers would end the child before the dumper's
    // turn; leaks are not looked for in a process that dies.
    const std::string ours = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=0";
    std::vector<std::string> environment;
    std::string asan = "ASAN_OPTIONS=" + ours;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        if (entry.rfind ("ASAN_OPTIONS=", 0) == 0)
            asan = entry + ":" + ours;
        else
            environment.push_back (entry);
    }
    environment.push_back (asan);
    return environment;
}

/** Runs the crasher on the folder, with an extra argument when one is given. With whenReady, waits for its "ready" line, then
    calls it (which may set the fault time itself). */
inline CrashRun runCrasher (const std::string& crasher, const std::string& folder, const std::string& how,
                            const std::function<void (CrashRun&, int input)>& whenReady = {}, const std::string& extra = {})
{
    // No core files from the children.
    rlimit noCore { 0, 0 };
    ::setrlimit (RLIMIT_CORE, &noCore);

    int out[2], in[2];
    if (::pipe2 (out, O_CLOEXEC) != 0 || ::pipe2 (in, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, in[0], 0);

    std::vector<std::string> arguments { crasher, folder, how };
    if (! extra.empty())
        arguments.push_back (extra);
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    auto environment = childEnvironment();
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    CrashRun run;
    const int spawned = ::posix_spawn (&run.pid, crasher.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    ::close (out[1]);
    ::close (in[0]);
    if (spawned != 0)
    {
        ::close (out[0]);
        ::close (in[1]);
        return run;
    }

    const long long deadline = monotonicNow() + hangDeadline;
    bool readyHandled = ! whenReady;
    bool outputOpen = true;
    int status = 0;
    for (;;)
    {
        if (outputOpen)
        {
            pollfd wait { out[0], POLLIN, 0 };
            if (::poll (&wait, 1, 1) > 0)
            {
                char block[4096];
                const auto got = ::read (out[0], block, sizeof (block));
                if (got > 0)
                    run.output.append (block, static_cast<size_t> (got));
                else
                    outputOpen = false;
            }
        }
        else
            ::usleep (1000);

        if (! readyHandled && run.output.find ("ready\n") != std::string::npos)
        {
            readyHandled = true;
            whenReady (run, in[1]);
        }

        const pid_t reaped = ::waitpid (run.pid, &status, WNOHANG);
        if (reaped == run.pid)
        {
            run.endTime = monotonicNow();
            break;
        }
        if (monotonicNow() > deadline)
        {
            run.hung = true;
            ::kill (run.pid, SIGKILL);
            ::waitpid (run.pid, &status, 0);
            break;
        }
    }
    // Whatever it printed last.
    char block[4096];
    ::fcntl (out[0], F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = ::read (out[0], block, sizeof (block))) > 0;)
        run.output.append (block, static_cast<size_t> (got));
    ::close (out[0]);
    ::close (in[1]);

    if (WIFSIGNALED (status))
        run.signal = WTERMSIG (status);
    std::smatch fault;
    if (run.faultTime == 0 && std::regex_search (run.output, fault, std::regex ("fault ([0-9]+)\n")))
        run.faultTime = std::stoll (fault[1]);
    return run;
}

} // namespace crashtest
