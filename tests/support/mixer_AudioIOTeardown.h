#pragma once

#include "orva/engine/main/orva_AudioIO.h"

#include <gtest/gtest.h>

namespace mixertest
{
/** Attaching a meter display takes the audio device owner's lock, which creates the
    owner; it lives once per process and must go before the framework shuts down. */
class AudioIOTeardown : public testing::Environment
{
public:
    void TearDown() override { orva::AudioIO::deleteInstance(); }
};

inline const auto* const audioIOTeardown = testing::AddGlobalTestEnvironment (new AudioIOTeardown);
} // namespace mixertest
