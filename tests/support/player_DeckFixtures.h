#pragma once
// Decks for tests: a listener that records what a deck tells, a thread that runs
// AudioIO's device callback as a device would, and tracks written at test time.

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/player/orva_Player.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/ui/player/orva_QuietPlayerListener.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/orvatest_MessageWaits.h"
#include "support/orva_FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace playertest
{
inline void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Pumps the message loop until the condition holds; false after the time-out. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        pump (2);
    }
    return true;
}

/** Delivers everything posted to the message thread so far, and what that posts, a few
    rounds deep. */
inline void settle (int rounds = 4)
{
    ASSERT_TRUE (orvatest::deliverPosted (rounds)) << "the message thread never reached the marker";
}

/** Notes the grain count the latest of a deck's peak notices carried to the message thread,
    while it lives. */
struct PeakNotices : orva::QuietPlayerListener
{
    explicit PeakNotices (orva::Player& d) : deck (d) { deck.addListener (this); }
    ~PeakNotices() override { deck.removeListener (this); }

    void peakBufferChanged (const orva::Player* changed, float) override
    {
        const auto* source = changed->getMediaSource();
        lastSize = source != nullptr ? source->getComputedPeakSize() : -1;
    }

    orva::Player& deck;
    int lastSize = -1;
};

/** Every call of a deck's listener interface as a line of text, with the thread check. */
class RecordingPlayerListener : public orva::PlayerListener
{
public:
    void mediaHasChanged (const orva::Player* p) override { add ("mediaHasChanged"); if (onMediaChanged) onMediaChanged (p); }
    void positionChanged (const orva::Player*, double ms) override { positions.push_back (ms); add ("positionChanged"); }
    void directionChanged (const orva::Player*, bool forward) override { add ("directionChanged " + juce::String ((int) forward)); }
    void playbackStateChanged (const orva::Player*, orva::PlayerAudioProcessor::PlaybackState s) override
    {
        add ("playbackStateChanged " + juce::String ((int) s));
    }
    void pitchChanged (const orva::Player*, float, double) override { add ("pitchChanged"); }
    void pitchModeChanged (const orva::Player*, orva::PlayerAudioProcessor::PitchMode m) override
    {
        add ("pitchModeChanged " + juce::String ((int) m));
    }
    void pitchRangeChanged (const orva::Player*, orva::PlayerAudioProcessor::PitchRange r) override
    {
        add ("pitchRangeChanged " + juce::String ((int) r));
    }
    void vinylModeChanged (const orva::Player*, orva::PlayerAudioProcessor::VinylMode m) override
    {
        add ("vinylModeChanged " + juce::String ((int) m));
    }
    void cueStateChanged (const orva::Player*, orva::PlayerAudioProcessor::CueState s) override
    {
        add ("cueStateChanged " + juce::String ((int) s));
    }
    void cuePositionChanged (const orva::Player*, int cue, double ms, bool set) override
    {
        cues.push_back ({ cue, ms, set });
        add ("cuePositionChanged " + juce::String (cue));
    }
    void loopStarted (const orva::Player*, int n) override { add ("loopStarted " + juce::String (n)); }
    void loopStopped (const orva::Player*, int n) override { add ("loopStopped " + juce::String (n)); }
    void loopChanged (const orva::Player*, int n, orva::Loop loop) override
    {
        loops.push_back (loop);
        add ("loopChanged " + juce::String (n));
    }
    void peakBufferChanged (const orva::Player*, float) override { add ("peakBufferChanged"); }
    void bpmChanged (const orva::Player*, double bpm) override
    {
        bpms.push_back (bpm);
        add ("bpmChanged");
    }
    void bendStateChanged (const orva::Player*, bool up, bool down) override
    {
        add ("bendStateChanged " + juce::String ((int) up) + juce::String ((int) down));
    }
    void endOfTrackAlarm (const orva::Player* p, bool on) override
    {
        alarms.push_back ({ on, p->getCurrentPositionInMilliseconds() });
        add ("endOfTrackAlarm " + juce::String ((int) on));
    }
    void mediaHasBeenModified (const orva::Player*) override { add ("mediaHasBeenModified"); }

    int count (const juce::String& prefix) const
    {
        int n = 0;
        for (auto& e : events)
            n += e.startsWith (prefix) ? 1 : 0;
        return n;
    }

    void clear()
    {
        events.clear();
        positions.clear();
        cues.clear();
        loops.clear();
        bpms.clear();
        alarms.clear();
    }

    struct Cue
    {
        int cue;
        double ms;
        bool set;
    };

    struct Alarm
    {
        bool on;
        double position;
    };

    juce::StringArray events;
    std::vector<double> positions;
    std::vector<Cue> cues;
    std::vector<orva::Loop> loops;
    std::vector<double> bpms;
    std::vector<Alarm> alarms;
    std::function<void (const orva::Player*)> onMediaChanged;
    int callsOffTheMessageThread = 0;

private:
    void add (const juce::String& e)
    {
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++callsOffTheMessageThread;
        events.add (e);
    }
};

/** A device of its own: runs AudioIO's device callback on a thread, as fast as asked,
    between start and stop. */
class BlockThread
{
public:
    BlockThread (double rate = 44100.0, int block = 512) : device (rate, block), blockSize (block),
          inputs (orvatest::FakeChannels::allPresent (2, block)), outputs (orvatest::FakeChannels::allPresent (2, block))
    {
        inputs.fill (0.0f);
    }

    ~BlockThread() { stop(); }

    /** periodUs between blocks; 0 runs them back to back. */
    void start (int periodUs = 2000)
    {
        if (running.load())
            return;

        auto* io = orva::AudioIO::getInstance();
        io->audioDeviceAboutToStart (&device);
        running = true;
        thread = std::thread ([this, io, periodUs]
                              {
                                  while (running.load())
                                  {
                                      io->audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(),
                                                                            outputs.size(), blockSize, {});
                                      ++blocks;
                                      if (periodUs > 0)
                                          std::this_thread::sleep_for (std::chrono::microseconds (periodUs));
                                  }
                              });
    }

    void stop()
    {
        if (! running.exchange (false))
            return;

        thread.join();
        orva::AudioIO::getInstance()->audioDeviceStopped();
    }

    /** Pumps the message loop until n more blocks ran. */
    bool waitForBlocks (int n, int timeoutMs = 5000)
    {
        const int target = blocks.load() + n;
        return pumpUntil ([&] { return blocks.load() >= target; }, timeoutMs);
    }

    std::atomic<int> blocks { 0 };

private:
    orvatest::FakeAudioDevice device;
    int blockSize;
    orvatest::FakeChannels inputs, outputs;
    std::atomic<bool> running { false };
    std::thread thread;
};
using Id = orva::KestruneSettingsProvider::SettingId;

inline void setSetting (int id, const orva::PropertyValue& value) { orva::getSettingsManager()->setValueOf (id, value, true); }

/** A session with its two decks over the real collection, deck A listened to; the
    peak files go to a folder of the test. */
class DeckTest : public orva::test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        setSetting (Id::peakFilesDirectory, folder.getChildFile ("Peak").getFullPathName());
        setSetting (Id::securityMode, true);
        setSetting (Id::autoCue, true);
        session = std::make_unique<orva::SessionComponent> (orva::getSettingsManager());
        // The deck panels' start-up settings reach their decks asynchronously (pitch fader
        // at the middle, range 4 %): they land here, not in the middle of a test.
        pump (50);
        settle();
        deck = orva::getPlayer (0);
        ASSERT_NE (deck, nullptr);
        deck->addListener (&events);
    }

    void TearDown() override
    {
        blocks.stop();
        if (deck != nullptr)
            deck->removeListener (&events);
        session.reset();
        MediaLibraryTest::TearDown();
    }

    /** A stereo tone written as 16-bit WAV. */
    juce::File writeTone (const juce::String& name, double seconds, double rate = 44100.0, int channels = 2)
    {
        const auto file = folder.getChildFile (name);
        const auto tone = fixtures::makeTone (channels, static_cast<int> (seconds * rate), rate);
        EXPECT_TRUE (fixtures::writeWav (file, tone, rate));
        return file;
    }

    juce::String locatorOf (const juce::File& file)
    {
        const int id = collection->importMediaFile (file.getFullPathName());
        EXPECT_NE (id, 0) << file.getFullPathName();
        return orva::mediaLocatorString + juce::String (id);
    }

    bool openTimed (const juce::String& location, double& elapsedMs, bool force = false)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const bool result = deck->open (location, force, true);
        elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;
        return result;
    }

    orva::PlayerAudioProcessor& processor() { return *deck->getPlayerAudioProcessor(); }

    /** Until the loaded track's analysis is over and its last messages are delivered. */
    void waitForAnalysis()
    {
        EXPECT_TRUE (pumpUntil ([&] { return deck->getMediaSource() != nullptr && deck->getMediaSource()->isPeakComplete()
                                             && deck->hasHandledAnalysis(); }, 30000));
        settle();
        pump (300);
    }

    fixtures::TemporaryFolder folder { "player" };
    std::unique_ptr<orva::SessionComponent> session;
    orva::Player* deck = nullptr;
    RecordingPlayerListener events;
    BlockThread blocks;
};

} // namespace playertest
