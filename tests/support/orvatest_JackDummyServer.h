#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orvatest
{
/** A JACK server on its dummy driver, of this process alone: made its default server
    before any client looks for one, and stopped by its own pid when the object goes.

    Its name is one of eight (JACK's table holds eight servers), taken under a lock file
    for as long as the server runs; jackd holds the lock too, so a server left behind by
    a killed test keeps its name. JACK frees a dead server's entry only when a server of
    the same name registers, so a server killed outright (a test's timeout does that)
    would hold its entry for good under a name used once: under a pooled name the next
    server of that name takes the entry back. The scripts take the same names.

    The table and the servers' shared memory are the machine's: a client can be refused
    while another server starts or stops beside it. So one test program at a time on the
    machine runs servers: CTest's "jack" lock keeps them apart within a run, and a lock
    file held until the process ends keeps apart those of runs side by side. */
class JackDummyServer
{
public:
    static constexpr int numNames = 8;

    JackDummyServer (double sampleRate, int blockSize, int playbackPorts = 2, int capturePorts = 2)
        : logFile (juce::File::createTempFile (".jackd.log"))
    {
        // The dummy driver needs no sound card; keep the server off the session bus.
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

        if (! holdMachineLock())
        {
            error = "another test program kept the machine's JACK servers for 300 s (lock file "
                  + machineLockFile().getFullPathName() + ")";
            return;
        }

        // Up to 60 s: a machine loaded by parallel sanitized builds can be that slow, and
        // JACK refuses a server while its table is full (other test runs), so a refused
        // server is started again, under the next free name, once one of those has ended.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        auto first = static_cast<int> (::getpid()) + nextNumber()++;
        juce::String refusal;

        for (;; ++first)
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
            {
                error = refusal.isEmpty() ? "every name of the tests' JACK servers stayed in use for 60 s"
                                          : "JACK refused the server for 60 s (" + refusal
                                                + "); servers killed without their clean-up can fill its table: "
                                                  "with no jackd running, remove /dev/shm/jack*";
                break;
            }

            if (! takeName (first))
            {
                juce::Thread::sleep (200);
                continue;
            }

            setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
            const juce::StringArray arguments { "jackd", "-n", name, "-d", "dummy", "-r",
                                                juce::String (static_cast<int> (sampleRate)), "-p", juce::String (blockSize),
                                                "-P", juce::String (playbackPorts), "-C", juce::String (capturePorts) };
            logFile.replaceWithText ({});
            if (! spawn (arguments, serverPid, lockFd))
            {
                error = "jackd could not be started (is the jackd2 package installed?)";
                break;
            }

            int status = 0;
            bool ended = false;
            while (juce::Time::getMillisecondCounter() < deadline)
            {
                if (waitpid (serverPid, &status, WNOHANG) == serverPid)
                {
                    ended = true;
                    break;
                }

                // The server that answers must be this one, not one of the name left running
                // outside the locks.
                pid_t waiter = -1;
                if (spawn ({ "jack_wait", "-w", "-t", "1" }, waiter, -1) && waitpid (waiter, &status, 0) == waiter
                    && WIFEXITED (status) && WEXITSTATUS (status) == 0 && waitpid (serverPid, &status, WNOHANG) == 0)
                    return;
            }

            if (! ended)
            {
                error = "the JACK server \"" + name + "\" did not come up within 60 s";
                break;
            }

            serverPid = -1;
            releaseName();
            const auto log = logFile.loadFileAsString();
            if (log.contains ("Too many servers"))
                refusal = "its table of servers is full";
            else if (log.contains ("already active"))
                refusal = "a server of the name runs outside the tests";
            else
            {
                error = "jackd ended right after starting";
                break;
            }

            juce::Thread::sleep (500);
        }

        releaseName();
        error << "; its output:\n" << logFile.loadFileAsString();
    }

    ~JackDummyServer()
    {
        if (serverPid > 0)
        {
            ::kill (serverPid, SIGTERM);

            int status = 0;
            for (int i = 0; i < 100 && waitpid (serverPid, &status, WNOHANG) == 0; ++i)
                juce::Thread::sleep (100);

            if (waitpid (serverPid, &status, WNOHANG) == 0)
            {
                ::kill (serverPid, SIGKILL);
                waitpid (serverPid, &status, 0);
            }
        }

        releaseName();
        logFile.deleteFile();
    }

    /** Kills jackd outright, as a test's timeout does: it leaves its entry in JACK's table. */
    void killOutright()
    {
        if (serverPid > 0)
        {
            ::kill (serverPid, SIGKILL);
            int status = 0;
            waitpid (serverPid, &status, 0);
            serverPid = -1;
        }
        releaseName();
    }

    bool isRunning() const { return error.isEmpty(); }
    const juce::String& getError() const { return error; }

private:
    static std::atomic<int>& nextNumber()
    {
        static std::atomic<int> number { 0 };
        return number;
    }

    static juce::File machineLockFile()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tarsk-jack.lock");
    }

    /** Takes the machine's lock once per process and keeps it until the process ends (the
        descriptor is not inherited); false when another program held it for 300 s. */
    static bool holdMachineLock()
    {
        static const bool held = []
        {
            const int fd = ::open (machineLockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return false;
            const auto deadline = juce::Time::getMillisecondCounter() + 300000;
            while (::flock (fd, LOCK_EX | LOCK_NB) != 0)
            {
                if (juce::Time::getMillisecondCounter() >= deadline)
                {
                    ::close (fd);
                    return false;
                }
                juce::Thread::sleep (100);
            }
            return true;
        }();
        return held;
    }

    /** The lock file of name k, shared with the on-screen scripts. */
    static juce::File lockFileOf (int k)
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tarsk-jack-" + juce::String (k) + ".lock");
    }

    /** Takes the first free name from `first` on (modulo the pool); false when all are taken. */
    bool takeName (int first)
    {
        for (int i = 0; i < numNames; ++i)
        {
            const int k = (first + i) % numNames;
            const int fd = ::open (lockFileOf (k).getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                continue;
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            {
                lockFd = fd;
                name = "tarsk-jack-" + juce::String (k);
                return true;
            }
            ::close (fd);
        }
        return false;
    }

    void releaseName()
    {
        if (lockFd >= 0)
            ::close (lockFd);
        lockFd = -1;
    }

    /** Starts the program; `keep` (or -1) is a descriptor the program inherits. */
    bool spawn (const juce::StringArray& arguments, pid_t& pid, int keep)
    {
        std::vector<std::string> storage;
        for (const auto& argument : arguments)
            storage.push_back (argument.toStdString());

        std::vector<char*> argv;
        for (auto& argument : storage)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logFile.getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        if (keep >= 0)
            posix_spawn_file_actions_adddup2 (&actions, keep, keep); // clears close-on-exec in the child only

        const int result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        return result == 0;
    }

    juce::String name;
    juce::File logFile;
    int lockFd = -1;
    pid_t serverPid = -1;
    juce::String error;
};

/** Runs the message loop until the condition holds; false once the deadline has passed,
    which only a hang misses. */
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Waits for the device to count the given active channels. The framework reads which of
    its ports are connected just after connecting them, and libjack can still answer "not
    connected" for a port it has just connected when the client's cycles run late on a
    busy machine. The framework's port-connection callback sets the channels right a
    moment later, on the message thread. False only after a hang. */
inline bool waitForActiveChannels (juce::AudioIODevice& device, int outputs, int inputs = 0)
{
    return pumpUntil ([&] { return device.getActiveOutputChannels().countNumberOfSetBits() == outputs
                                   && device.getActiveInputChannels().countNumberOfSetBits() == inputs; });
}

/** Opens the server's "system" device, outputs only, at the given rate and block size
    through the manager, on its first `outputs` outputs (0: the manager's default ones);
    answers the framework's error, empty on success. */
inline juce::String openJackDevice (juce::AudioDeviceManager& manager, double sampleRate, int blockSize, int outputs = 0)
{
    manager.setCurrentAudioDeviceType ("JACK", true);
    if (manager.getCurrentAudioDeviceType() != "JACK")
        return "the framework offers no JACK device type";

    // The set-up below makes a device object of its own rather than reopening the one
    // the type change opened (a new rate, block or channel set would reopen it).
    manager.closeAudioDevice();

    // The device list may come from a scan made before this server started.
    if (auto* type = manager.getCurrentDeviceTypeObject())
        type->scanForDevices();

    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = "system";
    setup.inputDeviceName = {};
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    setup.useDefaultOutputChannels = outputs == 0;
    setup.outputChannels.clear();
    if (outputs > 0)
        setup.outputChannels.setRange (0, outputs, true);
    setup.sampleRate = sampleRate;
    setup.bufferSize = blockSize;
    return manager.setAudioDeviceSetup (setup, true);
}
} // namespace orvatest
