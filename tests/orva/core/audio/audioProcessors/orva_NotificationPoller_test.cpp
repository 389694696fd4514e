// Notifications written on another thread (the audio thread) reach listeners on the
// message thread through the 10 ms poll: once per poll, with the last value.

#include "orva/core/audio/audioProcessors/orva_NotificationPoller.h"
#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>
#include <vector>

namespace
{
class TwoParameterProcessor : public orva::OrvaAudioProcessor
{
public:
    TwoParameterProcessor() : orva::OrvaAudioProcessor ("Two", 0, 2)
    {
        first = parameters.pushParameter ("First", 0.0f);
        second = parameters.pushParameter ("Second", 0.0f);
    }

    /** What the block processing does: store, then announce. */
    void writeAndAnnounce (int index, float value)
    {
        parameters[index].value.store (value);
        announceParameter (index);
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    int first = -1, second = -1;
};

struct Delivery
{
    int index;
    float value;
    bool onMessageThread;
};

class Recorder : public juce::AudioProcessorListener, public juce::ChangeListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        deliveries.push_back ({ index, value, juce::MessageManager::existsAndIsCurrentThread() });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }

    std::vector<Delivery> deliveries;
    int changes = 0;
};

void pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

class NotificationPollerTest : public testing::Test
{
protected:
    NotificationPollerTest()
    {
        processor.addListener (&recorder);
        processor.addChangeListener (&recorder);
    }
    ~NotificationPollerTest() override
    {
        processor.removeListener (&recorder);
        processor.removeChangeListener (&recorder);
    }

    TwoParameterProcessor processor;
    Recorder recorder;
};
} // namespace

TEST_F (NotificationPollerTest, AWriteOnAnotherThreadReachesTheMessageThreadFromThePollOnceWithItsValue)
{
    for (const float value : { 0.25f, 0.5f, 0.75f })
    {
        recorder.deliveries.clear();
        std::thread audio ([&] { processor.writeAndAnnounce (processor.second, value); });
        audio.join();
        EXPECT_TRUE (recorder.deliveries.empty()) << "delivered on the writing thread";

        // Only the timer's poll can deliver it here; two hundred polls' time is a deadline
        // that only a poll that never runs misses.
        pumpUntil ([&] { return ! recorder.deliveries.empty(); }, 2000);
        ASSERT_EQ (recorder.deliveries.size(), 1u) << "the poll never delivered the write";

        // Nothing is left pending for a later poll to deliver again.
        orva::NotificationPoller::pollNow();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        ASSERT_EQ (recorder.deliveries.size(), 1u);
        const auto& delivery = recorder.deliveries.front();
        EXPECT_EQ (delivery.index, processor.second);
        EXPECT_EQ (delivery.value, value);
        EXPECT_TRUE (delivery.onMessageThread);
    }
}

TEST_F (NotificationPollerTest, AThousandWritesWithinOnePollGiveOneDeliveryPerParameterWithTheLastValue)
{
    std::thread audio ([&]
                       {
                           for (int i = 1; i <= 1000; ++i)
                           {
                               processor.writeAndAnnounce (processor.first, static_cast<float> (i) / 1000.0f);
                               processor.setParameter (processor.second, static_cast<float> (i) / 2000.0f);
                           }
                       });
    // The poll runs on this thread, so none can fall between the writes.
    audio.join();
    orva::NotificationPoller::pollNow();
    // The change message is posted; once it has come, a little longer shows it came once.
    pumpUntil ([&] { return recorder.changes > 0; }, 10000);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    ASSERT_EQ (recorder.deliveries.size(), 1u);
    EXPECT_EQ (recorder.deliveries.front().index, processor.first);
    EXPECT_EQ (recorder.deliveries.front().value, 1.0f);
    EXPECT_EQ (recorder.changes, 1) << "the change messages of 2000 writes coalesce into one";
}

TEST_F (NotificationPollerTest, WritesOnTheMessageThreadStaySynchronous)
{
    processor.writeAndAnnounce (processor.first, 0.5f);
    ASSERT_EQ (recorder.deliveries.size(), 1u);
    EXPECT_EQ (recorder.deliveries.front().value, 0.5f);
    EXPECT_TRUE (recorder.deliveries.front().onMessageThread);
}
