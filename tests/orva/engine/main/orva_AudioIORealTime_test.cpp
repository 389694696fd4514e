// The device callback is real-time safe along the whole audio road: driven through
// AudioIO from a thread of its own, with the session as the panels will drive it (both
// decks stretching over buffered file readers under their controllers, deck B loaded
// through its controller and running into the end of its track, both reporting a
// moving tempo, the previewer playing, a recording running and then one waiting for
// line A to start it, a listener on every processor and deck, faders moving and deck B
// seeking), the callback allocates nothing, makes no system call and takes only the
// declared locks; so too while deck B loads tracks and their tags are written, and while
// a MIDI jog scratches deck A through its deck panel, turned on another thread.
//
// The C library's functions are interposed here (support/orvatest_RealTimeProbe.h);
// a thread-local flag marks the callback, and every offending call's stack is printed.
// Not under ThreadSanitizer: it interposes the very C library calls (locks, writes, sleeps) that
// ThreadSanitizer intercepts and reads the C library's mutex words; its counts are for the
// sanitized test build.

#include "support/orvatest_RealTimeProbe.h"

#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_TagWriter.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/player/orva_PreviewPlayer.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/mixer/orva_ContinuousStereoClippingVuMeter.h"
#include "orva/ui/mixer/orva_ContinuousStereoVuMeter.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/media/orva_PreviewComponent.h"
#include "orva/ui/player/orva_ActiveMediaWaveform.h"
#include "orva/ui/player/orva_DefaultPlayerSkin.h"
#include "orva/ui/player/orva_PlayerComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "orva/ui/player/orva_WaveformView.h"
#include "recording/rec_RecorderThread.h"

#include "support/EncodedAudioFixtures.h"
#include "support/MediaSourceFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/midi_CommandFixtures.h"
#include "support/orva_FakeAudioDevice.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/orvatest_TwoToneWav.h"
#include "support/player_DeckFixtures.h"
#include "support/ui_MouseEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>

namespace
{
class RealTimeEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
        orva::MediaFormatManager::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new RealTimeEnvironment);
// The program's settings, which the recorder applies when a recording starts.
const auto* const settingsEnvironment = testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment);

using Id = orva::KestruneSettingsProvider::SettingId;

void setSetting (int id, const orva::PropertyValue& value) { orva::getSettingsManager()->setValueOf (id, value, true); }

using Probe = orvatest::RealTimeProbe;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int numWatchedBlocks = 1000;

/** Sits where the device manager calls AudioIO and marks the callback's thread for the
    probe while AudioIO's callback runs; measures the session's master output. */
class MarkedCallback : public juce::AudioIODeviceCallback
{
public:
    explicit MarkedCallback (juce::AudioIODeviceCallback& ownerToUse) : owner (ownerToUse) {}

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        const bool watch = watching.load();
        Probe::setInCallback (watch);
        owner.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
        Probe::setInCallback (false);

        if (! watch)
            return;

        float peak = 0.0f;
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                for (int i = 0; i < numSamples; ++i)
                    peak = std::max (peak, std::abs (outputs[channel][i]));

        if (peak > 0.01f)
            ++audibleBlocks;
        ++watchedBlocks;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { owner.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { owner.audioDeviceStopped(); }

    std::atomic<bool> watching { false };
    std::atomic<int> watchedBlocks { 0 };
    std::atomic<int> audibleBlocks { 0 };

private:
    juce::AudioIODeviceCallback& owner;
};

/** One watched block of the owner's callback, on a thread of its own from construction. */
struct OneWatchedBlock
{
    explicit OneWatchedBlock (juce::AudioIODeviceCallback& owner) : marked (owner)
    {
        Probe::reset();
        marked.watching = true;
        thread = std::thread ([this] { marked.audioDeviceIOCallbackWithContext (inputs.read(), 2, outputs.write(), 2, blockSize, {}); });
    }

    void join()
    {
        thread.join();
        marked.watching = false;
    }

    MarkedCallback marked;
    orvatest::FakeChannels inputs = orvatest::FakeChannels::allPresent (2, blockSize);
    orvatest::FakeChannels outputs = orvatest::FakeChannels::allPresent (2, blockSize);
    std::thread thread;
};

/** Listens to a processor both ways and counts calls made off the message thread. */
class ProcessorListener : public juce::AudioProcessorListener,
                          public juce::ChangeListener
{
public:
    explicit ProcessorListener (orva::OrvaAudioProcessor& processorToUse) : processor (processorToUse)
    {
        processor.addListener (this);
        processor.addChangeListener (this);
    }

    ~ProcessorListener() override
    {
        processor.removeListener (this);
        processor.removeChangeListener (this);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { note(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { note(); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { note(); }

    std::atomic<int> calls { 0 };
    std::atomic<int> callsOffTheMessageThread { 0 };

private:
    void note()
    {
        ++calls;
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++callsOffTheMessageThread;
    }

    orva::OrvaAudioProcessor& processor;
};

juce::File writeMusic (const juce::File& file, double frequency, int seconds)
{
    return orvatest::writeTwoToneWav (file, frequency, seconds, sampleRate);
}

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** The deck waveforms a panel shows, over each controller's track: every 100 ms of the
    message loop they fill a window around the deck's position, zoom in or out and paint. */
/** A mouse scratching deck A in its waveform view: the view claims the deck's scratch
    source at each press and gives it back at each release while blocks run, and the
    blocks ask the source for the moved mouse. */
class MouseScratch
{
public:
    explicit MouseScratch (orva::Player& d) : deck (d), view (&d, juce::Colours::yellow)
    {
        view.setBounds (0, 0, 720, 225);
        deck.setVinylMode (orva::PlayerAudioProcessor::VinylMode (0));
    }

    ~MouseScratch() { view.mouseUp (at (x)); }

    void step (int n)
    {
        if (view.isScratchGesture() && view.getLastScratchX() == x)
            ++consumed;
        if (n % 40 == 39)
            view.mouseUp (at (x));
        if (! view.isScratchGesture())
        {
            view.mouseDown (at (x));
            presses += view.isScratchGesture();
        }
        x = 360 + static_cast<int> (100.0 * std::sin (n * 0.25));
        view.mouseDrag (at (x));
    }

    int presses = 0, consumed = 0;

private:
    juce::MouseEvent at (int mouseX)
    {
        return uitest::mouseEvent (view, { static_cast<float> (mouseX), 100.0f }, { 360.0f, 100.0f }, 1, true);
    }

    orva::Player& deck;
    orva::WaveformView view;
    int x = 360;
};

/** A MIDI jog scratching deck A through its deck panel, focused: at each touch the panel
    claims the deck's scratch source and at each release gives it back, while blocks run;
    another thread, as a MIDI input's, turns deck A's jog and the focused deck's, and the
    blocks take both sums. */
class JogScratch
{
public:
    static constexpr const char* inputName = "Road Jog";
    // Controllers no other mapping of the program's set answers.
    static constexpr int deckAJog = 118, focusJog = 119;

    JogScratch (orva::Player& d, bool turnOnAThread)
        : deck (d), panel (&d, 2, orva::ksYellow(), "Player A", orva::DefaultPlayerSkin()), set (orva::getMidiMappingSet())
    {
        // The panel starts its deck in hybrid mode; the road's deck A stretches.
        deck.setPitchMode (orva::PlayerAudioProcessor::stretch);
        deck.setVinylMode (orva::PlayerAudioProcessor::VinylMode (0));
        panel.getFocusIndicator()->setState (1, false); // focused: the focus sum counts too

        // The panel registers its focus words; its own channel's the session lists, and
        // the mapping set maps only words the command manager knows.
        if (auto* commands = orva::getCommandManager(); commands != nullptr && commands->getCommandForID (jogA) == nullptr)
        {
            juce::ApplicationCommandInfo info (jogA);
            panel.getCommandInfo (jogA, info);
            commands->registerCommand (info);
        }

        auto* registry = orva::MidiControllersMappings::getInstance();
        registry->setJogHandler (orva::MidiControllersMappings::VCI100KSOldFirmware, inputName);
        set->addMidiEvent (jogA, jogEvent (deckAJog));
        set->addMidiEvent (jogFocus, jogEvent (focusJog));

        if (turnOnAThread)
            feeder = std::thread ([this]
                                  {
                                      for (int i = 0; turning.load(); ++i)
                                      {
                                          turn (64 + (i % 5) - 2, 64 + (i % 3) - 1);
                                          std::this_thread::sleep_for (std::chrono::microseconds (700));
                                      }
                                  });
    }

    ~JogScratch()
    {
        turning = false;
        if (feeder.joinable())
            feeder.join();
        touch (false);
        set->removeMidiEvent (jogEvent (deckAJog));
        set->removeMidiEvent (jogEvent (focusJog));
    }

    /** Both jogs move by their relative values (64 stands still). */
    void turn (int deckAValue, int focusValue)
    {
        const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
        set->handleIncomingMidiMessageFrom (inputName, miditest::controller (1, deckAJog, deckAValue, now));
        set->handleIncomingMidiMessageFrom (inputName, miditest::controller (1, focusJog, focusValue, now));
        ++turns;
    }

    /** The touch as the MIDI layer delivers it: a momentary press or release. */
    void touch (bool down)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (touchA);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
        info.isKeyDown = down;
        panel.perform (info);
    }

    void step (int n)
    {
        if (n % 40 == 39)
            touch (false);
        if (! held())
        {
            touch (true);
            presses += held();
        }
        scratchingSteps += held() && deck.isScratching();
    }

    bool held() const
    {
        return deck.scratchRelativeCallback.load() == &orva::PlayerComponent::getScratchRelativeCallback
               && deck.scratchRelativeCallbackData.load() == &panel;
    }

    int presses = 0, scratchingSteps = 0;
    std::atomic<int> turns { 0 };

private:
    using Words = orva::ParametersCommandsManager;
    static constexpr juce::CommandID jogA = Words::makeParameterCommand (15, 2, 57, 0);
    static constexpr juce::CommandID jogFocus = Words::makeParameterCommand (15, 0, 57, 0);
    static constexpr juce::CommandID touchA = Words::makeParameterCommand (7, 2, 56, 0);

    static orva::MidiEvent jogEvent (int number)
    {
        return orva::MidiEvent (number, 1, -1, orva::MidiEvent::continuousController, inputName);
    }

    orva::Player& deck;
    orva::PlayerComponent panel;
    orva::MidiMappingSet* set;
    std::atomic<bool> turning { true };
    std::thread feeder;
};

class WaveformLayers
{
public:
    explicit WaveformLayers (const std::vector<std::unique_ptr<orva::Player>>& controllers) : decks (controllers)
    {
        for (size_t i = 0; i < layers.size() && i < decks.size(); ++i)
        {
            decks[i]->addListener (&layers[i]);
            layers[i].activeMediaChanged (decks[i]->getMediaSource());
        }
    }

    ~WaveformLayers()
    {
        for (size_t i = 0; i < layers.size() && i < decks.size(); ++i)
        {
            decks[i]->removeListener (&layers[i]);
            layers[i].changeMedia (nullptr);
        }
    }

    void step()
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now < next)
            return;
        next = now + 100;
        ++rounds;

        const double scale = rounds % 2 == 0 ? 5.0 : 25.0; // 100 and 1000 samples per waxel
        for (size_t i = 0; i < layers.size() && i < decks.size(); ++i)
        {
            layers[i].changeScale (scale);
            const double length = 720.0 * scale;
            const orva::TimeRange window (decks[i]->getCurrentPositionInMilliseconds() - 0.3 * length, length);
            layers[i].prepareToPaint (window);
            juce::Graphics g (image);
            layers[i].paint (g, image.getBounds(), window.start, window.length);
        }
    }

    /** Holds the last scale and lets the reads in flight land, under a deadline only a
        hang misses: each change of scale above starts the reads again, so under load the
        last round may not have had a piece yet. */
    bool settle (const std::function<void()>& runLoop)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        while (! filled() && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            for (size_t i = 0; i < layers.size() && i < decks.size(); ++i)
            {
                const double length = 720.0 * layers[i].getTimeScale();
                layers[i].prepareToPaint (orva::TimeRange (decks[i]->getCurrentPositionInMilliseconds() - 0.3 * length, length));
            }
            runLoop();
        }
        return filled();
    }

    /** Waxels were read for both decks. */
    bool filled() const
    {
        for (const auto& layer : layers)
        {
            const auto& buffer = layer.getReader().getWaxelBuffer();
            int samples = 0;
            for (int w = 0; w < buffer.getNumWaxels(); ++w)
                samples += buffer[w].getNumSamples();
            if (samples == 0)
                return false;
        }
        return true;
    }

    int rounds = 0;

private:
    const std::vector<std::unique_ptr<orva::Player>>& decks;
    std::array<orva::ActiveMediaWaveform, 2> layers;
    juce::Image image { juce::Image::ARGB, 720, 60, true };
    juce::uint32 next = 0;
};

class RealTimeRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (Probe::canNameFunctions()) << "stacks cannot be symbolised (is llvm-symbolizer installed?): "
                                                   "the previewer's transport could not be told apart";
        io = orva::AudioIO::getInstance();
        ASSERT_NE (io, nullptr);
        setSetting (Id::routingMode, 1); // Dual Stereo
    }

    void TearDown() override
    {
        io->stopRecording();
        io->setOtherAudioIODeviceCallback (nullptr);
        if (session != nullptr)
            for (int meter : { -1, 1, 2 })
                session->getMixer().setVuMeterDisplay (meter, nullptr);
        listeners.clear();
        for (size_t i = 0; i < controllers.size(); ++i)
            controllers[i]->removeListener (&deckListeners[i]);
        controllers.clear();
        session.reset();
    }

    /** The session behind VirtualAudioIO, attached to AudioIO, with the recorder's
        declared lock, the previewer's transport and AudioIO's section allowed. */
    void buildSession()
    {
        session = std::make_unique<orva::SessionAudioProcessor> (4, 8, orva::getSettingsManager());
        virtualIO.setMainAudioProcessor (session.get());
        io->setOtherAudioIODeviceCallback (&virtualIO);

        auto& mixer = session->getMixer();
        mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);
        mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::playerB);
        // The mixer panel's three displays, shown: every push goes through their hand-over.
        for (auto* display : std::initializer_list<orva::VuMeterDisplayBase*> { &masterDisplay, &displayA, &displayB })
            display->setVisible (true);
        mixer.setVuMeterDisplay (-1, &masterDisplay);
        mixer.setVuMeterDisplay (1, &displayA);
        mixer.setVuMeterDisplay (2, &displayB);

        for (orva::OrvaAudioProcessor* processor : std::initializer_list<orva::OrvaAudioProcessor*> {
                 session.get(), &session->getDeckA(), &session->getDeckB(), &session->getMixer(),
                 &session->getTrackPreviewer(), &session->getRouting(),
                 &session->getMixer().getCrossFaderMixerAudioProcessor() })
            listeners.push_back (std::make_unique<ProcessorListener> (*processor));

        // The decks' controllers, listened to as their panels will.
        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
            controllers.push_back (std::make_unique<orva::Player> (deck));
        for (size_t i = 0; i < controllers.size(); ++i)
            controllers[i]->addListener (&deckListeners[i]);

        Probe::allowLocksWithin (&io->getLock(), sizeof (orva::RealTimeCriticalSection));
        auto& transport = session->getTrackPreviewer().getTransport();
        Probe::allowLocksWithin (&transport, sizeof (transport));
    }

    /** Loads both decks with buffered file readers, time-stretching at 0.95 and 1.05,
        and plays them once adopted; starts the previewer and a three-stream recording. */
    void startEverything (const std::function<void (int)>& runBlocks)
    {
        loadDeck (session->getDeckA(), writeMusic (folder.getChildFile ("a.wav"), 220.0, 20), 0.95f);
        setPitch (session->getDeckB(), 1.05f);
        // Deck B through its controller, a short track it will play to its end. With no
        // block running meanwhile the load ends after its bounded wait.
        ASSERT_TRUE (controllers[1]->open (writeMusic (folder.getChildFile ("b.wav"), 330.0, 4).getFullPathName(), true, true));

        for (int i = 0; i < 200 && (session->getDeckA().getMediaSource() == nullptr
                                    || session->getDeckB().getMediaSource() == nullptr); ++i)
            runBlocks (1);
        ASSERT_NE (session->getDeckA().getMediaSource(), nullptr) << "deck A never adopted its track";
        ASSERT_NE (session->getDeckB().getMediaSource(), nullptr) << "deck B never adopted its track";
        controllers[0]->setPlayerAudioProcessor (&session->getDeckA()); // takes the track loaded underneath it

        // A tempo on both, so the moving pitch moves "BPM" at every block.
        for (auto& controller : controllers)
            controller->setBpm (128.0);

        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
            deck->setParameter (deck->playbackStateIndex, 0.0f);

        auto& previewer = session->getTrackPreviewer();
        ASSERT_TRUE (previewer.setFile (writeMusic (folder.getChildFile ("preview.wav"), 440.0, 5).getFullPathName()));
        previewer.play();

        auto* recorder = orva::Recorder::getInstance();
        ASSERT_NE (recorder, nullptr);
        setSetting (Id::recBasePath, folder.getFolder().getFullPathName());
        setSetting (Id::recNamingPattern, "road");
        setSetting (Id::recAutoStart, false);
        recorder->setIsLine (false, "A");
        recorder->setRecordA (true);
        recorder->setRecordB (true);
        recorder->setRecordMix (true);
        ASSERT_TRUE (io->startRecording());
        ASSERT_TRUE (recorder->isRecording());

        // Past the stretchers' start-up, the first read-ahead and the first deliveries.
        runBlocks (100);
        pump (50);
    }

    static void setPitch (orva::PlayerAudioProcessor& deck, float speed)
    {
        deck.setParameter (deck.pitchModeIndex, 0.5f); // stretch
        deck.setParameter (deck.pitchRangeIndex, 0.4f); // +-8 %
        deck.setParameter (deck.pitchValueIndex,
                           orva::PlayerAudioProcessor::getPitchValueForSpeed (speed, deck.getActivePitchRange()));
    }

    void loadDeck (orva::PlayerAudioProcessor& deck, const juce::File& file, float speed)
    {
        setPitch (deck, speed);
        // The loaded track a deck plays: the registry's chain with its read-ahead.
        auto* source = decktest::loadFile (file);
        ASSERT_NE (source, nullptr);
        deck.setMediaSource (source);
    }

    /** The recording stops and one on line A waits for its signal, which the silent
        line never gives: the tap is fed all the same. */
    void armWaitingRecording()
    {
        auto* recorder = orva::Recorder::getInstance();
        io->stopRecording();
        setSetting (Id::recAutoStart, true);
        setSetting (Id::recNamingPattern, "waiting");
        recorder->setRecordB (false);
        recorder->setRecordMix (false);
        recorder->setIsLine (true, "A");
        io->startRecording();
        armedAtCapture = recorder->getRecorderThread()->getCapturePosition();
    }

    /** What the panels do meanwhile, on the message thread: the pitch fader and the
        crossfader move, deck B seeks, the recording turns into one waiting for line A
        once halfway holds, and the message loop runs. */
    void moveControlsWhile (const std::function<bool()>& running, const std::function<bool()>& halfway,
                            bool jogInsteadOfMouse = false)
    {
        auto& deckA = session->getDeckA();
        auto& deckB = session->getDeckB();
        const float basePitch = deckA.getParameter (deckA.pitchValueIndex);
        bool armed = false;
        WaveformLayers waveforms (controllers);
        // One scratch gesture holds a deck at a time: the mouse's or the jog's.
        std::unique_ptr<MouseScratch> scratch;
        std::unique_ptr<JogScratch> jog;
        if (jogInsteadOfMouse)
            jog = std::make_unique<JogScratch> (*controllers[0], true);
        else
            scratch = std::make_unique<MouseScratch> (*controllers[0]);

        for (int step = 0; running(); ++step)
        {
            waveforms.step();
            if (jog != nullptr)
                jog->step (step);
            else
                scratch->step (step);
            if (! armed && halfway())
            {
                armWaitingRecording();
                armed = true;
            }

            deckA.setParameter (deckA.pitchValueIndex, basePitch + 0.05f * std::sin (step * 0.3f));
            const float fade = 0.5f + 0.5f * std::sin (step * 0.2f);
            session->getMixer().setCrossfaderGains (1.0f - fade, fade);
            if (step % 10 == 5)
                deckB.seekTo (1000.0 * (step % 7));
            // A paint's reads of the displays, against the pushes.
            for (int c = 0; c < 2; ++c)
                pushedLevel += displayA.getValue (c).level + masterDisplay.getMeter().getValue (c).level;
            pump (5);
        }

        EXPECT_GT (waveforms.rounds, 1);
        EXPECT_TRUE (waveforms.settle ([] { pump (5); })) << "the waveform layers read nothing";
        if (jog != nullptr)
        {
            EXPECT_GT (jog->presses, 1) << "the jog never took deck A twice";
            EXPECT_GT (jog->scratchingSteps, 0) << "deck A never scratched under the jog";
            EXPECT_GT (jog->turns.load(), 0);
        }
        else
        {
            EXPECT_GT (scratch->presses, 1) << "the mouse never took deck A twice";
            EXPECT_GT (scratch->consumed, 0) << "no block asked the mouse scratch";
        }
    }

    /** Everything started on a device of the test's own, whose blocks `runOwnBlock`
        runs on the calling thread. */
    MarkedCallback& startOnOwnDevice()
    {
        io->getAudioDeviceManager().closeAudioDevice();
        io->audioDeviceAboutToStart (&ownDevice);
        ownInputs.fill (0.0f);
        ownMarked = std::make_unique<MarkedCallback> (*io);

        buildSession();
        Probe::allowLocksWithin (&orva::Recorder::getInstance()->getRecorderThread()->getBufferLock(), sizeof (juce::CriticalSection));
        startEverything ([this] (int n)
                         {
                             std::thread audio ([this, n] { for (int i = 0; i < n; ++i) runOwnBlock(); });
                             audio.join();
                         });
        return *ownMarked;
    }

    void runOwnBlock()
    {
        ownMarked->audioDeviceIOCallbackWithContext (ownInputs.read(), ownInputs.size(), ownOutputs.write(), ownOutputs.size(),
                                                     blockSize, {});
    }

    /** The watched blocks on the own device, on a thread of their own at about four times
        real time (the read-ahead keeps up, and the message thread acts between blocks);
        done is set after the last. */
    std::thread runWatchedBlocks (std::atomic<bool>& done)
    {
        return std::thread ([this, &done]
                            {
                                for (int i = 0; i < numWatchedBlocks; ++i)
                                {
                                    runOwnBlock();
                                    std::this_thread::sleep_for (std::chrono::microseconds (2900));
                                }
                                done = true;
                            });
    }

    /** No offending call on the callback's thread, but those inside the previewer's
        transport; and every listener call on the message thread. */
    void expectNoOffences (const MarkedCallback& marked)
    {
        const auto counts = Probe::summary();
        std::printf ("Calls on the callback thread over %d blocks:\n%s", marked.watchedBlocks.load(), counts.c_str());

        long offending = 0;
        for (auto kind : { Probe::allocation, Probe::deallocation, Probe::blockingLock, Probe::contendedWait,
                           Probe::futexWake, Probe::conditionNotify, Probe::writeCall, Probe::otherSystemCall })
            offending += Probe::count (kind);

        // The previewer plays through the framework's transport, whose resampler and
        // read-ahead take their own locks under the transport's: the previewer's
        // transport lock, as the audio road names it. Its position is read under that
        // lock too, whose release wakes the message thread when that waits to seek or stop.
        const auto offences = Probe::offences ({ "juce::AudioTransportSource::getNextAudioBlock",
                                                 "juce::AudioTransportSource::getNextReadPosition" });
        std::printf ("Of those, inside the previewer's transport: %ld\n", offences.excusedCount);

        EXPECT_EQ (offending - offences.excusedCount, 0) << counts << offences.stacks;

        int offThread = 0, calls = 0;
        for (auto& listener : listeners)
        {
            offThread += listener->callsOffTheMessageThread.load();
            calls += listener->calls.load();
        }
        EXPECT_EQ (offThread, 0) << "listener calls made off the message thread (of " << calls << ")";
        EXPECT_GT (calls, 0) << "no listener heard anything";

        for (const auto& deck : deckListeners)
        {
            EXPECT_EQ (deck.callsOffTheMessageThread, 0);
            EXPECT_GT (deck.count ("bpmChanged"), 0);
        }
    }

    void expectRealTimeSafe (const MarkedCallback& marked)
    {
        expectNoOffences (marked);
        EXPECT_FALSE (session->getDeckB().isPlaying()) << "deck B ran out of track";
        EXPECT_GT (deckListeners[1].count ("playbackStateChanged 1"), 0);

        EXPECT_GE (marked.watchedBlocks.load(), numWatchedBlocks);

        auto* recorder = orva::Recorder::getInstance();
        EXPECT_TRUE (recorder->isWaiting());
        EXPECT_FALSE (recorder->isRecording());
        EXPECT_GE (recorder->getRecorderThread()->getCapturePosition() - armedAtCapture, 100 * blockSize)
            << "the waiting recorder's tap was not fed";
        // Deck A is held under the mouse for most of the window, and it is silent between two
        // of the message thread's drags, so how much is heard follows that thread's pace, not
        // the program: the check is that the session was heard at all.
        EXPECT_GT (marked.audibleBlocks.load(), 0) << "the session was silent";
    }

    orva::AudioIO* io = nullptr;
    juce::int64 armedAtCapture = 0;
    fixtures::TemporaryFolder folder { "realtime-road" };
    orva::VirtualAudioIO virtualIO { orva::VirtualAudioIO::defaultNumInputChannels,
                                     orva::VirtualAudioIO::defaultNumOutputChannels };
    orva::ContinuousStereoClippingVuMeter masterDisplay;
    orva::ContinuousStereoVuMeter displayA { true }, displayB { true };
    float pushedLevel = 0.0f;
    std::unique_ptr<orva::SessionAudioProcessor> session;
    std::vector<std::unique_ptr<ProcessorListener>> listeners;
    std::vector<std::unique_ptr<orva::Player>> controllers;
    playertest::RecordingPlayerListener deckListeners[2];
    orvatest::FakeAudioDevice ownDevice { sampleRate, blockSize };
    orvatest::FakeChannels ownInputs = orvatest::FakeChannels::allPresent (2, blockSize);
    orvatest::FakeChannels ownOutputs = orvatest::FakeChannels::allPresent (2, blockSize);
    std::unique_ptr<MarkedCallback> ownMarked;
};
} // namespace

TEST_F (RealTimeRoad, TheCallbackOnAThreadOfItsOwnNeitherAllocatesNorCallsTheKernelNorTakesUndeclaredLocks)
{
    auto& marked = startOnOwnDevice();
    ASSERT_FALSE (HasFatalFailure());

    Probe::reset();
    marked.watching = true;
    std::atomic<bool> done { false };
    std::thread audio = runWatchedBlocks (done);
    moveControlsWhile ([&] { return ! done.load(); }, [&] { return marked.watchedBlocks.load() >= numWatchedBlocks / 2; });
    audio.join();
    marked.watching = false;

    expectRealTimeSafe (marked);
    EXPECT_GT (pushedLevel, 0.0f) << "the displays were pushed levels while the blocks ran";
    io->audioDeviceStopped();
}

TEST_F (RealTimeRoad, AJogScratchOnDeckATurnedOnAnotherThreadLeavesTheCallbackAsItWas)
{
    auto& marked = startOnOwnDevice();
    ASSERT_FALSE (HasFatalFailure());
    const auto runBlocks = [this] (int n)
    {
        std::thread audio ([this, n] { for (int i = 0; i < n; ++i) runOwnBlock(); });
        audio.join();
    };

    // While the jog holds deck A the blocks take both sums; once it lets go nobody does.
    {
        auto* set = orva::getMidiMappingSet();
        ASSERT_NE (set, nullptr);
        JogScratch jog (*controllers[0], false);
        jog.touch (true);
        ASSERT_TRUE (jog.held());
        runBlocks (4);
        EXPECT_TRUE (controllers[0]->isScratching());
        jog.turn (66, 62);
        runBlocks (4);
        EXPECT_EQ (set->takeJogDelta (2), 0.0);
        EXPECT_EQ (set->takeJogDelta (0), 0.0);
        jog.touch (false);
        EXPECT_FALSE (jog.held());
        jog.turn (66, 62);
        runBlocks (4);
        EXPECT_GT (set->takeJogDelta (2), 0.0);
        EXPECT_LT (set->takeJogDelta (0), 0.0);
    }

    Probe::reset();
    marked.watching = true;
    std::atomic<bool> done { false };
    std::thread audio = runWatchedBlocks (done);
    moveControlsWhile ([&] { return ! done.load(); }, [&] { return marked.watchedBlocks.load() >= numWatchedBlocks / 2; }, true);
    audio.join();
    marked.watching = false;

    expectRealTimeSafe (marked);
    io->audioDeviceStopped();
}

TEST_F (RealTimeRoad, SwitchingTheTimeStretchEngineAndLeavingTheStretcherAloneWhilePlayingLeaveTheCallbackAsItWas)
{
    auto& marked = startOnOwnDevice();
    ASSERT_FALSE (HasFatalFailure());

    Probe::reset();
    marked.watching = true;
    std::atomic<bool> done { false };
    std::thread audio = runWatchedBlocks (done);

    // Meanwhile the engine changes every 40 steps, deck A goes between stretch and
    // resample mode and deck B's fader between -5 % and 0 %: the stretchers stop and
    // start again from what they kept. Deck A seeks now and then, which restarts a
    // stretching engine at the new place.
    const char* const engines[] = { "Faster (SoundTouch)", "Finer (Rubber Band R3)", "Balanced (Rubber Band R2)" };
    auto& deckA = session->getDeckA();
    auto& deckB = session->getDeckB();
    int switches = 0;
    for (int step = 0; ! done.load(); ++step)
    {
        if (step % 40 == 20)
            setSetting (Id::timeStretchEngine, juce::String (engines[switches++ % 3]));
        const bool stretching = step % 30 < 15;
        deckA.setParameter (deckA.pitchModeIndex, stretching ? 0.5f : 0.0f);
        deckB.setParameter (deckB.pitchValueIndex, stretching ? orva::PlayerAudioProcessor::getPitchValueForSpeed (0.95f, deckB.getActivePitchRange())
                                                              : 0.5f);
        if (step % 10 == 5)
            deckA.seekTo (2000.0 + 300.0 * (step % 13));
        pump (5);
    }
    audio.join();
    marked.watching = false;

    setSetting (Id::timeStretchEngine, juce::String (engines[2]));
    EXPECT_GE (switches, 3);
    expectNoOffences (marked);
    EXPECT_GT (marked.audibleBlocks.load(), marked.watchedBlocks.load() / 2) << "the session was mostly silent";
    io->audioDeviceStopped();
}

TEST_F (RealTimeRoad, ThePreviewStripSeekingMutingAndSwitchingWhileThePreviewPlaysLeavesTheCallbackAsItWas)
{
    auto& marked = startOnOwnDevice();
    ASSERT_FALSE (HasFatalFailure());
    auto& previewer = session->getTrackPreviewer();
    ASSERT_TRUE (previewer.isPlaying());
    // The strip over the previewer the road started, its meter fed by the blocks.
    orva::PreviewPlayer player (previewer);
    orva::PreviewComponent strip (&player, false);
    strip.setBounds (0, 0, 60, 300);
    auto& onOff = strip.getOnOffButton();
    auto& seek = strip.getSeekSlider();
    const auto click = [&]
    {
        onOff.setNextState (false); // a left click's step
        strip.buttonClicked (&onOff);
    };
    click(); // on: the player takes over the playing previewer

    Probe::reset();
    marked.watching = true;
    std::atomic<bool> done { false };
    std::thread audio = runWatchedBlocks (done);

    // Meanwhile the strip's bar is pressed and released at another place every 12 steps
    // (muted between), its knob turns, and every 30 steps the preview goes off or on.
    auto& deckA = session->getDeckA();
    const float basePitch = deckA.getParameter (deckA.pitchValueIndex);
    int seeks = 0, mutedSteps = 0, offs = 0, ons = 0;
    for (int step = 0; ! done.load(); ++step)
    {
        if (step % 12 == 0)
            strip.sliderDragStarted (&seek);
        mutedSteps += previewer.getMutingAudioProcessor().isMuted();
        if (step % 12 == 3)
        {
            seek.setValue (1.25 * (seeks % 8), juce::dontSendNotification);
            strip.sliderDragEnded (&seek);
            ++seeks;
        }
        strip.getGainKnob().setValue (0.5 + 0.4 * std::sin (step * 0.3), juce::sendNotificationSync);
        if (step % 30 == 29)
        {
            click();
            (player.isOn() ? ons : offs) += 1;
        }
        deckA.setParameter (deckA.pitchValueIndex, basePitch + 0.05f * std::sin (step * 0.3f));
        pump (5);
    }
    audio.join();
    marked.watching = false;

    EXPECT_GE (seeks, 5);
    EXPECT_GT (mutedSteps, 0);
    EXPECT_GE (offs, 2);
    EXPECT_GE (ons, 2);
    EXPECT_EQ (previewer.getVuMeterAudioProcessor().getDisplay(), &strip.getVuMeter());
    expectNoOffences (marked);
    io->audioDeviceStopped();
}

TEST_F (RealTimeRoad, DeckBLoadingThreeMp3sWhileDeckAPlaysLeavesTheCallbackAsItWasWhileTheirTagsAreWritten)
{
    auto& marked = startOnOwnDevice();
    ASSERT_FALSE (HasFatalFailure());
    const auto runOne = [this] { runOwnBlock(); };

    // Tagged, so each counter write rewrites a file that is several seconds long.
    juce::StringArray tracks;
    for (int i = 0; i < 3; ++i)
    {
        const auto file = folder.getChildFile ("load" + juce::String (i) + ".mp3");
        ASSERT_TRUE (fixtures::encodeTone (file, 2, 20.0, { "--tt", "Load", "--add-id3v2" }));
        tracks.add (file.getFullPathName());
    }

    auto* writer = orva::TagWriter::getInstance();
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->waitUntilIdle (60000));

    Probe::reset();
    marked.watching = true;
    std::atomic<bool> done { false };
    std::thread audio ([&]
                       {
                           while (! done.load())
                           {
                               runOne();
                               std::this_thread::sleep_for (std::chrono::microseconds (2900));
                           }
                       });

    const auto blocksAfter = [&] (int n)
    {
        const int target = marked.watchedBlocks.load() + n;
        return [&marked, target] { return marked.watchedBlocks.load() >= target; };
    };
    const auto moveControlsUntil = [&] (const std::function<bool()>& reached, double timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        for (int step = 0; ! reached() && juce::Time::getMillisecondCounterHiRes() < deadline; ++step)
        {
            const float fade = 0.5f + 0.5f * std::sin (step * 0.2f);
            session->getMixer().setCrossfaderGains (1.0f - fade, fade);
            pump (5);
        }
        return reached();
    };

    int loaded = 0;
    for (const auto& track : tracks)
    {
        loaded += controllers[1]->open (track, true, true) ? 1 : 0;
        moveControlsUntil (blocksAfter (100), 60000.0);
    }

    // Past the last file written, while the blocks still run.
    const bool written = moveControlsUntil ([&] { return writer->waitUntilIdle (0); }, 60000.0);
    moveControlsUntil (blocksAfter (100), 60000.0);
    done = true;
    audio.join();
    marked.watching = false;

    EXPECT_EQ (loaded, 3);
    EXPECT_TRUE (written) << "the counters were not written within a minute";
    for (const auto& track : tracks)
        EXPECT_EQ (orva::MediaInfo (track, true).counter, "1") << track;
    EXPECT_TRUE (session->getDeckA().isPlaying());
    EXPECT_GE (deckListeners[1].count ("mediaHasChanged"), 3);
    EXPECT_GT (marked.audibleBlocks.load(), marked.watchedBlocks.load() / 2) << "deck A was mostly silent";

    expectNoOffences (marked);
    io->audioDeviceStopped();
}

TEST_F (RealTimeRoad, AThreadWaitingForTheSectionIsNeverWokenByTheBlockThatHeldIt)
{
    orvatest::FakeAudioDevice device (sampleRate, blockSize);
    io->getAudioDeviceManager().closeAudioDevice();
    io->audioDeviceAboutToStart (&device);

    // A block that lasts until the other thread has long been waiting for the section.
    struct HeldBlock : juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                               const juce::AudioIODeviceCallbackContext&) override
        {
            entered = true;
            while (! release.load())
            {
            }
        }
        void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}

        std::atomic<bool> entered { false }, release { false };
    } held;
    io->setOtherAudioIODeviceCallback (&held);

    OneWatchedBlock block (*io);

    std::atomic<bool> locked { false };
    while (! held.entered.load())
        std::this_thread::yield();
    std::thread waiter ([&]
                        {
                            const orva::AudioIO::Lock lock; // as a deck's load takes it
                            locked = true;
                        });
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (locked.load()) << "the section was taken during the block";
    held.release = true;
    block.join();
    waiter.join();

    EXPECT_TRUE (locked.load());
    EXPECT_EQ (Probe::count (Probe::futexWake), 0) << Probe::summary();
    io->setOtherAudioIODeviceCallback (nullptr);
    io->audioDeviceStopped();
}

TEST_F (RealTimeRoad, ABlockKeptWaitingByAHolderOfTheSectionLeavesItWithNoOffence)
{
    orvatest::FakeAudioDevice device (sampleRate, blockSize);
    io->getAudioDeviceManager().closeAudioDevice();
    io->audioDeviceAboutToStart (&device);

    // A deck's load holding the section while the scheduler has put it aside: the block
    // sleeps on the section, and the C library hands it over marked as waited for, so the
    // block's unlock goes through the kernel whether or not anyone else waits.
    Probe::allowLocksWithin (&io->getLock(), sizeof (orva::RealTimeCriticalSection));
    std::atomic<bool> holding { false }, release { false };
    std::thread holder ([&]
                        {
                            const orva::AudioIO::Lock lock;
                            holding = true;
                            while (! release.load())
                                std::this_thread::yield();
                        });
    while (! holding.load())
        std::this_thread::yield();

    OneWatchedBlock block (*io);
    while (Probe::count (Probe::declaredWait) == 0)
        std::this_thread::yield();
    // Long enough for the block to be asleep in the kernel.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    release = true;
    holder.join();
    block.join();

    EXPECT_EQ (block.marked.watchedBlocks.load(), 1);
    EXPECT_EQ (Probe::count (Probe::declaredWait), 1);
    EXPECT_EQ (Probe::count (Probe::futexWake), 0) << Probe::summary();
    const auto offences = Probe::offences();
    EXPECT_EQ (offences.count, 0) << Probe::summary() << offences.stacks;
    io->audioDeviceStopped();
}

TEST_F (RealTimeRoad, TheCallbackOfTheJackDummyDriverNeitherAllocatesNorCallsTheKernelNorTakesUndeclaredLocks)
{
    orvatest::JackDummyServer server (sampleRate, blockSize);
    ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();

    auto& manager = io->getAudioDeviceManager();
    MarkedCallback marked (*io);
    manager.removeAudioCallback (io);
    manager.addAudioCallback (&marked);

    const auto openError = orvatest::openJackDevice (manager, sampleRate, blockSize);
    ASSERT_TRUE (openError.isEmpty()) << openError;
    ASSERT_NE (io->getCurrentDevice(), nullptr);

    buildSession();
    Probe::allowLocksWithin (&orva::Recorder::getInstance()->getRecorderThread()->getBufferLock(), sizeof (juce::CriticalSection));
    startEverything ([&] (int n)
                     {
                         const int target = marked.watchedBlocks.load();
                         marked.watching = true; // counts blocks; the probe is not reset yet
                         while (marked.watchedBlocks.load() < target + n)
                             pump (2);
                         marked.watching = false;
                     });
    marked.watchedBlocks = 0;
    marked.audibleBlocks = 0;

    Probe::reset();
    marked.watching = true;
    moveControlsWhile ([&] { return marked.watchedBlocks.load() < numWatchedBlocks; },
                       [&] { return marked.watchedBlocks.load() >= numWatchedBlocks / 2; });
    marked.watching = false;

    expectRealTimeSafe (marked);

    io->stopRecording();
    manager.closeAudioDevice();
    manager.removeAudioCallback (&marked);
    manager.addAudioCallback (io);
}
