#pragma once

#include "orva/engine/main/orva_AudioIO.h"
#include "support/orvatest_JackDummyServer.h"

#include <memory>

namespace orvatest
{
/** A JACK dummy server of the test with AudioIO's device opened on it, for a suite whose
    sessions play through the real device callback: made in SetUpTestSuite, deleted in
    TearDownTestSuite (the device is closed before the server stops). CMake gives a test
    the "jack" lock when its source names JackDummyServer: a test using this class names
    it too (a comment will do). */
class JackAudioDevice
{
public:
    JackAudioDevice (double sampleRate, int blockSize, int playbackPorts = 2, int capturePorts = 2)
        : server (std::make_unique<JackDummyServer> (sampleRate, blockSize, playbackPorts, capturePorts))
    {
        if (server->isRunning())
            openError = openJackDevice (orva::AudioIO::getInstance()->getAudioDeviceManager(), sampleRate, blockSize);
        else
            openError = "JACK's dummy server is needed for this test: " + server->getError();
    }

    ~JackAudioDevice()
    {
        if (auto* io = orva::AudioIO::getInstanceIfMade())
            io->getAudioDeviceManager().closeAudioDevice();
        server.reset();
    }

    /** Why the device is not there; empty when it runs. */
    const juce::String& getProblem() const noexcept { return openError; }

private:
    std::unique_ptr<JackDummyServer> server;
    juce::String openError;

    JUCE_DECLARE_NON_COPYABLE (JackAudioDevice)
};
} // namespace orvatest
