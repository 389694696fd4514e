#pragma once

#include "orva/engine/main/orva_AudioIO.h"

#include "../tests/support/orva_FakeAudioDevice.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace orvabench
{
/** A thread that runs the device owner's callback at the pace of a 512-frame device at
    44.1 kHz while it is started, noting when the output first sounds after it is armed:
    the decks' benchmarks time a load to its first audible block with it. */
class PacedDevice
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;

    ~PacedDevice() { stop(); }

    /** Tells the owner that this device is about to start; the blocks come with start(). */
    void attach (orva::AudioIO& owner)
    {
        io = &owner;
        io->audioDeviceAboutToStart (&device);
    }

    void start()
    {
        if (io == nullptr || running.exchange (true))
            return;
        audio = std::thread ([this] { runBlocks(); });
    }

    void stop()
    {
        if (running.exchange (false))
            audio.join();
    }

    /** Drives the device for one benchmark's run. */
    struct Running
    {
        explicit Running (PacedDevice& d) : paced (d) { paced.start(); }
        ~Running() { paced.stop(); }
        PacedDevice& paced;
    };

    /** Set to have the next block that sounds stamp audibleAt (and clear this). */
    std::atomic<bool> armed { false };
    std::atomic<double> audibleAt { 0.0 };

private:
    void runBlocks()
    {
        auto inputs = orvatest::FakeChannels::allPresent (2, blockSize);
        auto outputs = orvatest::FakeChannels::allPresent (2, blockSize);
        inputs.fill (0.0f);
        const auto period = std::chrono::microseconds (static_cast<int> (blockSize * 1.0e6 / sampleRate));
        auto next = std::chrono::steady_clock::now();

        while (running.load())
        {
            io->audioDeviceIOCallbackWithContext (inputs.read(), 2, outputs.write(), 2, blockSize, {});
            noteAudible (outputs);
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    void noteAudible (orvatest::FakeChannels& outputs)
    {
        if (! armed.load())
            return;

        float peak = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (float v : outputs.samples (c))
                peak = std::max (peak, std::abs (v));

        if (peak > 0.01f)
        {
            audibleAt = juce::Time::getMillisecondCounterHiRes();
            armed = false;
        }
    }

    orva::AudioIO* io = nullptr;
    orvatest::FakeAudioDevice device { sampleRate, blockSize };
    std::thread audio;
    std::atomic<bool> running { false };
};
} // namespace orvabench
