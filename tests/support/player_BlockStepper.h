#pragma once
// Renders a deck's audio a given number of blocks at a time, on a thread of its own as a
// device would, and returns when they are done: a test sees the state of exactly the
// blocks it asked for.

#include "orva/engine/main/orva_AudioIO.h"

#include "support/orva_FakeAudioDevice.h"
#include "support/player_DeckFixtures.h"

#include <memory>
#include <thread>

namespace playertest
{
class BlockStepper
{
public:
    explicit BlockStepper (double rate = 44100.0, int block = 512)
        : device (rate, block), blockSize (block), sampleRate (rate),
          inputs (orvatest::FakeChannels::allPresent (2, block)), outputs (orvatest::FakeChannels::allPresent (2, block))
    {
        inputs.fill (0.0f);
        orva::AudioIO::getInstance()->audioDeviceAboutToStart (&device);
    }

    ~BlockStepper() { orva::AudioIO::getInstance()->audioDeviceStopped(); }

    /** Runs n blocks, then (with deliver) lets the message thread deliver what they
        reported. */
    void render (int n = 1, bool deliver = true)
    {
        std::thread audio ([this, n]
                           {
                               auto* io = orva::AudioIO::getInstance();
                               for (int i = 0; i < n; ++i)
                                   io->audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(),
                                                                         outputs.size(), blockSize, {});
                           });
        audio.join();
        if (deliver)
            pump (5);
    }

    double blockMs() const { return 1000.0 * blockSize / sampleRate; }
    double sampleMs() const { return 1000.0 / sampleRate; }

private:
    orvatest::FakeAudioDevice device;
    int blockSize;
    double sampleRate;
    orvatest::FakeChannels inputs, outputs;
};
} // namespace playertest

namespace playertest
{
/** A session's deck A with a track loaded and taken by the audio thread, rendered by a
    stepper. */
class SteppedDeckTest : public DeckTest
{
protected:
    /** A tone loaded and adopted, paused at 0, its load's notifications cleared. */
    void load (const juce::String& name, double seconds, double rate = 44100.0)
    {
        if (stepper == nullptr)
            stepper = std::make_unique<BlockStepper>();
        ASSERT_TRUE (deck->open (locatorOf (writeTone (name, seconds, rate)), false, true));
        stepper->render();
        ASSERT_TRUE (deck->isLoadedSourceAdopted());
        events.clear();
    }

    void render (int n = 1, bool deliver = true) { stepper->render (n, deliver); }
    /** Seeks a paused deck and renders the block that takes the seek. */
    void standAt (double ms)
    {
        deck->seekTo (ms, false, false);
        render();
    }
    double position() { return deck->getCurrentPositionInMilliseconds(); }
    int playbackState() { return orva::PlayerAudioProcessor::decode (processor().getParameter (orva::PlayerAudioProcessor::playbackStateIndex), 2.0f); }
    int cueState() { return orva::PlayerAudioProcessor::decode (processor().getParameter (orva::PlayerAudioProcessor::cueStateIndex), 2.0f); }
    double sampleMs() const { return stepper->sampleMs(); }
    double blockMs() const { return stepper->blockMs(); }

    void TearDown() override
    {
        stepper.reset();
        DeckTest::TearDown();
    }

    std::unique_ptr<BlockStepper> stepper;
};
} // namespace playertest
