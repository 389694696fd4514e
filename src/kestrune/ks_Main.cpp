// The program's entry point. Until the application shell exists it starts what there
// is: the framework without a window, the settings file and the global services with
// the audio device owner, which opens the default device, and the session, whose graph
// (decks, previewer, mixer, routing) then runs in the device callback. It runs until
// interrupted (Ctrl-C) or terminated, and then saves the settings.

#include "kestrune/ks_StartUpServices.h"
#include "kestrune/ks_Version.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_SessionComponent.h"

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

        {
            const kestrune::StartUpServices services ("Tarsk", "Kestrune");
            reportDevice (*orva::AudioIO::getInstance());
            const orva::SessionComponent session;
            std::printf ("Settings: %s\n", services.getSettingsFile().getFile().getFullPathName().toRawUTF8());
            std::printf ("Running; press Ctrl-C to quit.\n");
            std::fflush (stdout);

            while (stopRequested == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
    }

    std::printf ("Stopped.\n");
    return 0;
}
