#pragma once

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/utility/orva_Recorder.h"

#include <gtest/gtest.h>

namespace sessiontest
{
/** A session's blocks and recordings make the recorder, the audio device owner and the
    format manager, once per process; they must go before the framework shuts down. */
class SingletonTeardown : public testing::Environment
{
public:
    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
        orva::MediaFormatManager::deleteInstance();
    }
};

inline const auto* const singletonTeardown = testing::AddGlobalTestEnvironment (new SingletonTeardown);
} // namespace sessiontest
