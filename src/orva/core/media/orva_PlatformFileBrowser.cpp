#include "orva/core/media/orva_PlatformFileBrowser.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
 #include <vector>
#endif

namespace orva
{
namespace PlatformFileBrowser
{
juce::StringArray commandFor (const juce::File& file)
{
    if (! file.exists())
        return {};

    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    return { "xdg-open", folder.getFullPathName() };
}

#if JUCE_LINUX || JUCE_BSD
bool startDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    // Everything the children need is made before fork: after it only
    // async-signal-safe calls are allowed in a threaded process.
    std::vector<std::string> storage;
    for (auto& a : arguments)
        storage.emplace_back (a.toStdString());

    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    // The exec error, if any, comes back through a close-on-exec pipe: end of file
    // without data means the program is running.
    int errorPipe[2];
    if (pipe2 (errorPipe, O_CLOEXEC) != 0)
        return false;

    const int devNull = open ("/dev/null", O_RDWR | O_CLOEXEC);

    const auto intermediate = fork();

    if (intermediate < 0)
    {
        close (errorPipe[0]);
        close (errorPipe[1]);
        if (devNull >= 0)
            close (devNull);
        return false;
    }

    if (intermediate == 0)
    {
        close (errorPipe[0]);
        setsid();

        const auto program = fork();

        if (program == 0)
        {
            if (devNull >= 0)
            {
                dup2 (devNull, STDIN_FILENO);
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
            }

            execvp (argv[0], argv.data());

            const int error = errno;
            [[maybe_unused]] auto written = write (errorPipe[1], &error, sizeof (error));
            _exit (127);
        }

        if (program < 0)
        {
            const int error = errno;
            [[maybe_unused]] auto written = write (errorPipe[1], &error, sizeof (error));
        }

        _exit (0); // the program is adopted by init, so nobody has to reap it
    }

    close (errorPipe[1]);
    if (devNull >= 0)
        close (devNull);

    int status = 0;
    while (waitpid (intermediate, &status, 0) < 0 && errno == EINTR) {}

    int error = 0;
    ssize_t got = 0;
    do
        got = read (errorPipe[0], &error, sizeof (error));
    while (got < 0 && errno == EINTR);

    close (errorPipe[0]);
    return got == 0;
}

bool reveal (const juce::File& file)
{
    const auto command = commandFor (file);
    return ! command.isEmpty() && startDetached (command);
}
#else
bool startDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    juce::ChildProcess process;
    return process.start (arguments, 0);
}

bool reveal (const juce::File& file)
{
    if (! file.exists())
        return false;

    // The Finder and the Explorer are reached through system calls, not a shell.
    file.revealToUser();
    return true;
}
#endif
} // namespace PlatformFileBrowser
} // namespace orva
