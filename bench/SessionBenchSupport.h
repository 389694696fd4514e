#pragma once

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/utility/orva_Recorder.h"

#include <cstdlib>
#include <memory>

namespace orvabench
{
/** The session a benchmark runs in: the one already running, or one of its own whose
    settings live in the folder given. Its own goes with the recorder, the device owner
    and the format registry it brought. */
class SessionForBench
{
public:
    explicit SessionForBench (const juce::File& settingsFolder)
    {
        if (orva::getSessionComponent() != nullptr)
            return;
        ::setenv ("XDG_CONFIG_HOME", settingsFolder.getFullPathName().toRawUTF8(), 1);
        own = std::make_unique<orva::SessionComponent>();
    }

    ~SessionForBench()
    {
        if (own == nullptr)
            return;
        if (auto* io = orva::AudioIO::getInstanceIfMade())
            io->audioDeviceStopped();
        own.reset();
        // The decks made the recorder, which goes before the device owner it reads.
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
        orva::MediaFormatManager::deleteInstance();
    }

private:
    std::unique_ptr<orva::SessionComponent> own;

    JUCE_DECLARE_NON_COPYABLE (SessionForBench)
};
} // namespace orvabench
