#pragma once

// Fixtures shared by the previewer and session tests: a generated preview file and a
// way to stop a playing preview.

#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace sessiontest
{
/** A 16-bit stereo WAV of numSamples samples at a constant level, written for the test. */
inline juce::File writeConstantWav (const juce::File& file, int numSamples, float level, double sampleRate)
{
    file.deleteFile();
    juce::AudioSampleBuffer samples (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (samples.getWritePointer (channel), level, numSamples);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
    EXPECT_NE (writer, nullptr);
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (samples, 0, numSamples);
    return file;
}

/** Stops a playing previewer: the framework's transport waits for a block to see the
    stop, so blocks keep coming meanwhile. */
inline void stopWhileBlocksRun (orva::TrackPreviewerAudioProcessor& previewer, const std::function<void()>& runBlock)
{
    std::atomic<bool> running { true };
    std::thread audio ([&]
                       {
                           while (running)
                           {
                               runBlock();
                               juce::Thread::sleep (1);
                           }
                       });
    previewer.stop();
    running = false;
    audio.join();
}
} // namespace sessiontest
