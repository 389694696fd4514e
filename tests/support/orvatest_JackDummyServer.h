#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orvatest
{
/** A JACK server on its dummy driver, of this process alone: named after the process
    and made its default server before any client looks for one. Stopped by its own pid
    when the object goes. */
class JackDummyServer
{
public:
    JackDummyServer (double sampleRate, int blockSize, int playbackPorts = 2, int capturePorts = 2)
        : name ("tarsk-test-" + juce::String (static_cast<int> (::getpid())) + "-" + juce::String (nextNumber()++)),
          logFile (juce::File::createTempFile (".jackd.log"))
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        // The dummy driver needs no sound card; keep the server off the session bus.
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

        const juce::StringArray arguments { "jackd", "-n", name, "-d", "dummy", "-r",
                                            juce::String (static_cast<int> (sampleRate)), "-p", juce::String (blockSize),
                                            "-P", juce::String (playbackPorts), "-C", juce::String (capturePorts) };

        // Up to 60 s: a machine loaded by parallel sanitized builds can be that slow, and JACK
        // refuses a server while its table of servers is full (other test runs), so a refused
        // server is started again once one of those has ended.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        for (;;)
        {
            logFile.replaceWithText ({});
            if (! spawn (arguments, serverPid))
            {
                error = "jackd could not be started (is the jackd2 package installed?)";
                return;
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

                pid_t waiter = -1;
                if (spawn ({ "jack_wait", "-w", "-t", "1" }, waiter) && waitpid (waiter, &status, 0) == waiter
                    && WIFEXITED (status) && WEXITSTATUS (status) == 0)
                    return;
            }

            if (! ended)
            {
                error = "the JACK server \"" + name + "\" did not come up within 60 s";
                break;
            }

            serverPid = -1;
            if (! logFile.loadFileAsString().contains ("Too many servers")
                || juce::Time::getMillisecondCounter() >= deadline)
            {
                error = "jackd ended right after starting";
                break;
            }

            juce::Thread::sleep (500);
        }

        if (error.isNotEmpty())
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

        logFile.deleteFile();
    }

    bool isRunning() const { return error.isEmpty(); }
    const juce::String& getError() const { return error; }

private:
    // A server of its own name each time: one stopped just before may not be gone yet.
    static std::atomic<int>& nextNumber()
    {
        static std::atomic<int> number { 0 };
        return number;
    }

    bool spawn (const juce::StringArray& arguments, pid_t& pid)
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

        const int result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        return result == 0;
    }

    juce::String name;
    juce::File logFile;
    pid_t serverPid = -1;
    juce::String error;
};

/** Opens the server's "system" device, outputs only, at the given rate and block size
    through the manager; answers the framework's error, empty on success. */
inline juce::String openJackDevice (juce::AudioDeviceManager& manager, double sampleRate, int blockSize)
{
    manager.setCurrentAudioDeviceType ("JACK", true);
    if (manager.getCurrentAudioDeviceType() != "JACK")
        return "the framework offers no JACK device type";

    // The device list may come from a scan made before this server started.
    if (auto* type = manager.getCurrentDeviceTypeObject())
        type->scanForDevices();

    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = "system";
    setup.inputDeviceName = {};
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    setup.useDefaultOutputChannels = true;
    setup.sampleRate = sampleRate;
    setup.bufferSize = blockSize;
    return manager.setAudioDeviceSetup (setup, true);
}
} // namespace orvatest
