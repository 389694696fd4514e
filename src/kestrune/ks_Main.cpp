// The program's entry point. Until the application shell exists it starts what there
// is: the framework without a window and the audio device owner, which opens the
// default device. It runs until interrupted (Ctrl-C) or terminated.

#include "kestrune/ks_Version.h"
#include "orva/engine/main/orva_AudioIO.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>

namespace
{
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop (int)
{
    stopRequested = 1;
}

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
}

void reportDevice (orva::AudioIO& io)
{
    if (auto* device = io.getAudioDeviceManager().getCurrentAudioDevice())
    {
        std::printf ("Audio device opened: %s \"%s\", %g Hz, %d samples per block, %d output channels\n",
                     device->getTypeName().toRawUTF8(), device->getName().toRawUTF8(),
                     device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples(),
                     device->getActiveOutputChannels().countNumberOfSetBits());
    }
    else if (io.getDeviceOpenError().isNotEmpty())
    {
        std::printf ("No audio device could be opened: %s\n", io.getDeviceOpenError().toRawUTF8());
    }
    else
    {
        std::printf ("No audio device could be opened: no sound card or audio server was found.\n");
    }
}
} // namespace

int main()
{
    installStopHandlers();

    {
        const juce::ScopedJuceInitialiser_GUI framework;

        std::printf ("Tarsk %s\n", kestrune::getVersionString().toRawUTF8());

        auto* io = orva::AudioIO::getInstance();
        reportDevice (*io);
        std::printf ("Running; press Ctrl-C to quit.\n");
        std::fflush (stdout);

        while (stopRequested == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        orva::AudioIO::deleteInstance();
    }

    std::printf ("Stopped.\n");
    return 0;
}
