#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** An analyser that consumes a track block by block, away from the audio thread (the
    tempo detector, the waveform envelope). Consecutive blocks are consecutive audio. */
class OfflineAudioProcess
{
public:
    virtual ~OfflineAudioProcess() = default;

    /** Analyses the block; answers the number of samples consumed. */
    virtual int processBlock (juce::AudioSourceChannelInfo block) = 0;

    static constexpr int defaultBlockSize = 8192;
};
} // namespace orva
