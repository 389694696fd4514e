// The media rack's preview strip: its layout and button pictures offscreen, and, over the
// session's previewer playing on JACK's dummy driver, what its knob, seek bar and ON/OFF
// button do to what the cue outputs carry.

#include "orva/ui/media/orva_PreviewComponent.h"

#include "OrvaImages.h"
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/utility/orva_Blinker.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/session_PreviewFixtures.h"
#include "support/ui_MouseEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using namespace orva;

namespace
{
class PreviewStripEnvironment : public testing::Environment
{
public:
    // These instances are shared by the whole program and outlive the single tests, so they are
    // deleted once, after the last one.
    void TearDown() override
    {
        Recorder::deleteInstance();
        AudioIO::deleteInstance();
        MediaFormatManager::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new PreviewStripEnvironment);

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int dualStereo = 1; // master on outputs 1-2, cue on 3-4
// Channel indexes count from 0, so outputs 3-4 are indexes 2 and 3.
constexpr int firstCueOutput = 2;
// A constant sample value, so a block's peak is the level itself. Doubled by the knob's full gain
// it is 0.4, still below full scale.
constexpr float fileLevel = 0.2f;

// Turns the message loop, so timers and queued updates run while a test waits.
void runFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Whether the condition came true within a time-out only a hang misses. */
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    // Polls in steps of 5 ms, so the default time-out is 2000 turns. The condition is evaluated
    // once more for the result, so it must bear being called repeatedly.
    for (int waited = 0; waited < timeoutMs && ! condition(); waited += 5)
        runFor (5);
    return condition();
}

/** The ON/OFF button's left click, as OrvaButton::clicked makes it. */
void click (PreviewComponent& strip)
{
    // The button moves to its next state first, and the strip's handler then runs with that state
    // already in place.
    strip.getOnOffButton().setNextState (false);
    strip.buttonClicked (&strip.getOnOffButton());
}

juce::Image embedded (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

//==============================================================================
/** A strip over a previewer that no device runs, drawn with the program's look and feel
    as the rack's children are. */
class PreviewStripOffscreen : public testing::Test
{
protected:
    void SetUp() override
    {
        strip.setLookAndFeel (&lookAndFeel);
        strip.setBounds (0, 0, 60, 300);
    }

    // The strip must let go of the look and feel before that object is destroyed.
    void TearDown() override { strip.setLookAndFeel (nullptr); }

    // Members are destroyed in reverse order, so the strip, and the player it owns, goes before
    // the previewer that player refers to.
    OrvaLookAndFeel lookAndFeel;
    TrackPreviewerAudioProcessor previewer { juce::String() };
    PreviewComponent strip { new PreviewPlayer (previewer), true };
};

TEST_F (PreviewStripOffscreen, WidgetsSitWhereTheLayoutPutsThem)
{
    struct Slot { juce::Component* widget; juce::Rectangle<int> bounds; };
    // The margin and gaps are 4 pixels. Down the strip, the title ends at 24, the knob runs from
    // 28 to 68 and the button from 72 to 102; the meter and seek bar start at 106 and end at 296,
    // 4 short of the height. Across, the meter ends at 24 and the bar runs from 28 to 56.
    const Slot slots[] = {
        { &strip.getTitleLabel(), { 4, 4, 52, 20 } },     { &strip.getGainKnob(), { 10, 28, 40, 40 } },
        { &strip.getOnOffButton(), { 4, 72, 50, 30 } },   { &strip.getVuMeter(), { 4, 106, 20, 190 } },
        { &strip.getSeekSlider(), { 28, 106, 28, 190 } },
    };
    for (const auto& slot : slots)
        EXPECT_EQ (slot.widget->getBounds(), slot.bounds) << slot.widget->getName();

    EXPECT_EQ (strip.getTitleLabel().getText(), "Preview");
    EXPECT_EQ (strip.getTitleLabel().getName(), "previewLabel");
    // Drawn in a bold slanted face, whatever the family calls it.
    const auto title = strip.getTitleLabel().getFont();
    const auto face = title.getTypefacePtr()->getStyle();
    EXPECT_EQ (title.getHeight(), 12.0f);
    EXPECT_TRUE (face.contains ("Bold") && (face.contains ("Italic") || face.contains ("Oblique"))) << face;
    EXPECT_EQ (strip.getSeekSlider().getName(), "Seek");
    EXPECT_TRUE (strip.getSeekSlider().isReversed());
    // Ten units cover the whole track, so a value divided by 10 is the relative position.
    EXPECT_EQ (strip.getSeekSlider().getRange(), juce::Range<double> (0.0, 10.0));
    EXPECT_EQ (strip.getGainKnob().getInterval(), 0.01);
    EXPECT_EQ (strip.getOnOffButton().getNumberOfStates(), 3u);
    // Off at start, and half the previewer's unity gain on the knob.
    EXPECT_EQ (strip.getOnOffButton().getCurrentState(), 0u);
    EXPECT_EQ (strip.getGainKnob().getValue(), 0.5);
    // Building the strip is enough to register its meter as the one the previewer pushes levels
    // to.
    EXPECT_EQ (previewer.getVuMeterAudioProcessor().getDisplay(), &strip.getVuMeter());
}

TEST_F (PreviewStripOffscreen, TheButtonShowsOffOnAndTheSecondBlinkPhase)
{
    const juce::Image expected[] = {
        embedded (OrvaResources::preview_play_pause_off_png, OrvaResources::preview_play_pause_off_pngSize),
        embedded (OrvaResources::preview_play_pause_on_png, OrvaResources::preview_play_pause_on_pngSize),
        embedded (OrvaResources::preview_play_pause_overon_png, OrvaResources::preview_play_pause_overon_pngSize),
    };
    const auto button = strip.getOnOffButton().getBounds();

    for (unsigned state = 0; state < 3; ++state)
    {
        SCOPED_TRACE (state);
        strip.getOnOffButton().setState (state, false);
        // The snapshot covers the whole strip, so the button's pixels are read at an offset of its
        // position.
        const auto shot = strip.createComponentSnapshot (strip.getLocalBounds(), false);
        // The pictures must be exactly the button's size, 50 by 30, or the comparison pixel by
        // pixel would not line up.
        ASSERT_EQ (expected[state].getBounds(), button.withZeroOrigin());
        int differing = 0;
        for (int y = 0; y < button.getHeight(); ++y)
            for (int x = 0; x < button.getWidth(); ++x)
                differing += shot.getPixelAt (button.getX() + x, button.getY() + y) != expected[state].getPixelAt (x, y);
        EXPECT_EQ (differing, 0);
        // Each picture differs from the other two.
        for (unsigned other = 0; other < 3; ++other)
        {
            // Without this check two identical pictures would let the button show the wrong one
            // unnoticed. A picture must match itself and differ from both others.
            int apart = 0;
            for (int y = 0; y < button.getHeight(); ++y)
                for (int x = 0; x < button.getWidth(); ++x)
                    apart += expected[state].getPixelAt (x, y) != expected[other].getPixelAt (x, y);
            EXPECT_EQ (apart == 0, state == other) << "against " << other;
        }
    }

    // The strip's own face: a black line at x 0 and a gradient from dark grey to black.
    strip.getSeekSlider().setValue (2.5, juce::dontSendNotification);
    const auto shot = strip.createComponentSnapshot (strip.getLocalBounds(), false);
    // Kept beside the test to be looked at.
    juce::FileOutputStream png (juce::File::getCurrentWorkingDirectory().getChildFile ("orva_PreviewStrip.png"));
    // A FileOutputStream opens an existing file at its end, so it is rewound and truncated to drop
    // an earlier picture. If the file can't be opened the picture is skipped and the test goes on.
    if (png.openedOk() && png.setPosition (0) && png.truncate().wasOk())
        juce::PNGImageFormat().writeImageToStream (shot.rescaled (180, 900, juce::Graphics::lowResamplingQuality), png);
    // The widgets lie between x 4 and 56, so columns 0, 1 and 59 show the strip's own face.
    // Comparing red is enough for greys, and the tolerance of 3 allows for the gradient's slope
    // near its ends.
    EXPECT_EQ (shot.getPixelAt (0, 290), juce::Colours::black);
    EXPECT_NEAR (shot.getPixelAt (1, 290).getRed(), juce::Colours::darkgrey.getRed(), 3);
    EXPECT_NEAR (shot.getPixelAt (59, 290).getRed(), ksBlack().getRed(), 3);
}

// With a null player the click still moves the button to its next state, while the drag and gain
// handlers must return without using the player.
TEST (PreviewStripWithoutPlayer, ShowsItsWidgetsAndIgnoresClicksAndDrags)
{
    PreviewComponent strip (nullptr, false);
    strip.setBounds (0, 0, 60, 300);
    click (strip);
    EXPECT_EQ (strip.getOnOffButton().getCurrentState(), 1u);
    strip.sliderDragStarted (&strip.getSeekSlider());
    strip.sliderDragEnded (&strip.getSeekSlider());
    // The synchronous notification runs the knob's listeners within this call, so the test really
    // passes through the handler.
    strip.getGainKnob().setValue (1.0, juce::sendNotificationSync);
    EXPECT_TRUE (strip.getSeekSlider().isVisible());
}

//==============================================================================
/** Sits between AudioIO and the session: the cue outputs' peak in the last block. */
class CueLevel : public juce::AudioIODeviceCallback
{
public:
    // Holds only a reference, so the callback passed in has to outlive this object.
    explicit CueLevel (juce::AudioIODeviceCallback& graphToUse) : graph (graphToUse) {}

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override
    {
        // The graph fills the outputs first; measuring before that would read the buffers ahead of
        // their content.
        graph.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
        float peak = 0.0f;
        // The upper bound is cut to the channels the device delivers, and a channel may be null,
        // so with no cue outputs the peak is 0.
        for (int channel = firstCueOutput; channel < juce::jmin (numOutputs, firstCueOutput + 2); ++channel)
            if (outputs[channel] != nullptr)
                peak = juce::jmax (peak, juce::FloatVectorOperations::findMaximum (outputs[channel], numSamples));
        // The level is stored before the count goes up, so a reader that sees the new count gets
        // the level of that block or of a later one. Both are atomic because the audio thread
        // writes them while the test reads.
        level = peak;
        ++blocks;
    }

    // Start and stop are passed on, so the wrapped callback can prepare and release as if it were
    // attached to the device itself.
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { graph.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { graph.audioDeviceStopped(); }

    /** The level once n more blocks ran. */
    float after (int n)
    {
        // Counts from the moment of the call: after (3) waits for three more blocks, about 35 ms
        // at 512 samples and 44100 Hz. On a time-out it returns the last level measured.
        const int target = blocks.load() + n;
        runUntil ([&] { return blocks.load() >= target; });
        return level.load();
    }

    std::atomic<float> level { 0.0f };
    std::atomic<int> blocks { 0 };

private:
    juce::AudioIODeviceCallback& graph;
};

/** One JACK server for the suite; per case a session playing a constant-level file in
    its previewer, heard through a strip over the session's preview player. */
class PreviewStripOnJack : public testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<orvatest::JackDummyServer> (sampleRate, blockSize, 4, 2); }
    static void TearDownTestSuite()
    {
        // The device is a client of the server, so it is closed before the server goes.
        if (auto* io = AudioIO::getInstance())
            io->getAudioDeviceManager().closeAudioDevice();
        server.reset();
    }

    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // its pointers.
        ASSERT_TRUE (server->isRunning()) << "JACK's dummy server is needed for this test: " << server->getError();
        io = AudioIO::getInstance();
        ASSERT_NE (io, nullptr);
        // AudioIO outlives the single cases, so the first one opens the device and later ones find
        // it open.
        if (io->getCurrentDevice() == nullptr)
        {
            auto& manager = io->getAudioDeviceManager();
            // All four outputs: the cue bus is on the last two.
            ASSERT_EQ (orvatest::openJackDevice (manager, sampleRate, blockSize, 4), "");
        }
        ASSERT_NE (io->getCurrentDevice(), nullptr);

        settings.registerSettings (provider);
        // The output layout is set before the session is built from these settings.
        settings.setValueOf (4, PropertyValue (dualStereo), true);
        session = std::make_unique<SessionComponent> (&settings);
        cue = std::make_unique<CueLevel> (session->getVirtualAudioIO());
        // The current callback is taken off, then CueLevel is put in its place and hands each
        // block on to the session.
        io->setOtherAudioIODeviceCallback (nullptr);
        io->setOtherAudioIODeviceCallback (cue.get());

        // Ten seconds of sound, 441000 samples, so one unit of the seek bar is one second.
        sessiontest::writeConstantWav (file, 10 * (int) sampleRate, fileLevel, sampleRate);
        ASSERT_TRUE (previewer().setFile (file.getFullPathName()));
        // The false leaves ownership of the player with the session.
        strip = std::make_unique<PreviewComponent> (&session->getPreviewPlayer(), false);
        strip->setBounds (0, 0, 60, 300);
    }

    void TearDown() override
    {
        // The strip goes first, as it uses the session's player. CueLevel is detached from the
        // audio device before it is deleted, and deleted before the session it refers to.
        strip.reset();
        if (session != nullptr)
            session->getPreviewPlayer().switchOff();
        if (io != nullptr)
            io->setOtherAudioIODeviceCallback (nullptr);
        cue.reset();
        session.reset();
        file.deleteFile();
    }

    TrackPreviewerAudioProcessor& previewer() { return session->getSessionAudioProcessor().getTrackPreviewer(); }

    /** ON, and heard on the cue outputs. */
    void switchOn()
    {
        // The assertions below return only from this helper, so callers have to check
        // HasFatalFailure() before they go on.
        click (*strip);
        ASSERT_EQ (strip->getOnOffButton().getCurrentState(), 1u);
        // Half the file's level, 0.1, is enough to count as heard, even if the sound is still
        // rising.
        ASSERT_TRUE (runUntil ([&] { return cue->level.load() > 0.5f * fileLevel; })) << "the preview was never heard";
    }

    static inline std::unique_ptr<orvatest::JackDummyServer> server;
    AudioIO* io = nullptr;
    KestruneSettingsProvider provider;
    // Declared after the provider and before the session, so it is destroyed between the two.
    SettingsManager settings;
    std::unique_ptr<SessionComponent> session;
    std::unique_ptr<CueLevel> cue;
    std::unique_ptr<PreviewComponent> strip;
    juce::File file = juce::File::createTempFile (".wav");
};

TEST_F (PreviewStripOnJack, TheKnobSetsTwiceItsValueAsTheGainAndADoubleClickGivesUnity)
{
    switchOn();
    ASSERT_FALSE (HasFatalFailure());
    // The later levels are compared with this measured one, so a small deviation in the path does
    // not add up with the gain's.
    const float unity = cue->after (4);
    ASSERT_NEAR (unity, fileLevel, 0.01f);

    struct Case { double knob; bool doubleClick; float gain; };
    // Gain is twice the knob: 0.3 gives 0.6, heard as 0.12. The last case sets 0.3 again and then
    // double-clicks, which must bring the knob to 0.5 and the gain to 1.
    const Case cases[] = { { 1.0, false, 2.0f }, { 0.0, false, 0.0f }, { 0.3, false, 0.6f }, { 0.3, true, 1.0f } };
    auto& knob = strip->getGainKnob();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "knob " << c.knob << (c.doubleClick ? ", double click" : ""));
        knob.setValue (c.knob, juce::sendNotificationSync);
        if (c.doubleClick)
            knob.mouseDoubleClick (uitest::mouseEvent (knob, { 20.0f, 20.0f }, { 20.0f, 20.0f }, 2, false));
        EXPECT_FLOAT_EQ (previewer().getGainStageAudioProcessor().getGain(), c.gain);
        // Past the block that ramps to the new gain.
        EXPECT_NEAR (cue->after (3), unity * c.gain, 0.01f);
    }
}

TEST_F (PreviewStripOnJack, AReleaseAtTwoAndAHalfSeeksAQuarterOfTheTrack)
{
    switchOn();
    ASSERT_FALSE (HasFatalFailure());
    auto& seek = strip->getSeekSlider();
    const auto total = previewer().getTransport().getTotalLength();
    juce::int64 sought = -1;
    {
        // No block runs meanwhile, so the position read is the one sought.
        const AudioIO::Lock lock;
        strip->sliderDragStarted (&seek);
        // Set without notification, so the release, not the change of value, has to do the seek.
        // 2.5 of 10 is a quarter: sample 110250 of 441000.
        seek.setValue (2.5, juce::dontSendNotification);
        strip->sliderDragEnded (&seek);
        sought = previewer().getTransport().getNextReadPosition();
    }
    EXPECT_EQ (sought, std::llround (static_cast<double> (total) / 4.0));
    EXPECT_EQ (previewer().getStartPosition(), 0.25);
    // The bar follows the preview from there.
    ASSERT_TRUE (runUntil ([&] { return seek.getValue() > 2.5; }));
    // An upper bound of 5 leaves about two and a half seconds of play, and shows the bar went on
    // from the quarter instead of jumping.
    EXPECT_LT (seek.getValue(), 5.0);
}

TEST_F (PreviewStripOnJack, ADragOfTheSeekBarMutesThePreviewAndTheReleaseUnmutesIt)
{
    switchOn();
    ASSERT_FALSE (HasFatalFailure());
    auto& seek = strip->getSeekSlider();
    const auto& mute = previewer().getMutingAudioProcessor();
    const auto at = [&] (float y, float downY, bool dragged) { return uitest::mouseEvent (seek, { 14.0f, y }, { 14.0f, downY }, 1, dragged); };

    // The events go to the slider itself, so its own mouse handling has to start and end the drag
    // the strip listens for.
    seek.mouseDown (at (40.0f, 40.0f, false));
    EXPECT_TRUE (mute.isMuted());
    // A mute must give exact silence, so no tolerance is used.
    EXPECT_EQ (cue->after (3), 0.0f);
    seek.mouseDrag (at (100.0f, 40.0f, true));
    EXPECT_TRUE (mute.isMuted());
    EXPECT_EQ (cue->after (3), 0.0f);
    // Read before the release, because afterwards the bar follows the playing preview and its
    // value moves on.
    const double value = seek.getValue();
    EXPECT_GT (value, 0.0);
    seek.mouseUp (at (100.0f, 40.0f, true));
    EXPECT_FALSE (mute.isMuted());
    EXPECT_DOUBLE_EQ (previewer().getStartPosition(), value / 10.0);
    // The release seeks the preview there, and its read-ahead refills before the sound
    // is back: a busy machine took more than three blocks.
    EXPECT_TRUE (runUntil ([&] { return std::abs (cue->after (1) - fileLevel) < 0.01f; })) << "silent after the release";

    // A drag that starts muted stays muted until its release, which unmutes.
    auto& gain = previewer().getMutingAudioProcessor().getVolumeStageAudioProcessor().getGainStageAudioProcessor();
    // Puts the muting stage at zero gain before the drag begins, so the strip finds the preview
    // already muted.
    gain.internalSetGain (0.0f);
    strip->sliderDragStarted (&seek);
    EXPECT_TRUE (mute.isMuted());
    strip->sliderDragEnded (&seek);
    EXPECT_FALSE (mute.isMuted());
}

TEST_F (PreviewStripOnJack, OnBlinksWhilePlayingAndOffStopsAtOnceAndShowsOff)
{
    switchOn();
    ASSERT_FALSE (HasFatalFailure());
    auto& button = strip->getOnOffButton();
    auto* blinker = FastBlinker::getInstance();
    EXPECT_EQ (strip->getOnOffBlinker().getBlinker(), blinker);

    // Each phase lasts longer than one poll, so both flags are kept across polls until states 1
    // and 2 have been seen.
    bool sawOne = false, sawTwo = false;
    ASSERT_TRUE (runUntil ([&]
                           {
                               sawOne = sawOne || button.getCurrentState() == 1;
                               sawTwo = sawTwo || button.getCurrentState() == 2;
                               return sawOne && sawTwo;
                           }));

    // From either phase a click switches the preview off.
    click (*strip);
    EXPECT_FALSE (session->getPreviewPlayer().isOn());
    EXPECT_FALSE (previewer().isPlayingRequested());
    EXPECT_FALSE (previewer().isPlaying());
    EXPECT_EQ (button.getCurrentState(), 0u);
    // With the blinker detached, no later tick can bring back a lit picture.
    EXPECT_EQ (strip->getOnOffBlinker().getBlinker(), nullptr);
    EXPECT_EQ (cue->after (3), 0.0f);
    // Gives a blinker that was still attached time to change the button.
    runFor (700);
    EXPECT_EQ (button.getCurrentState(), 0u) << "still blinking";

    // On again: it plays from where it stood.
    switchOn();
    EXPECT_EQ (strip->getOnOffBlinker().getBlinker(), blinker);

    // Stopped underneath the strip: the next position report shows it steady and on.
    previewer().stop();
    // The report is delivered by hand, so the check does not depend on when the next one would
    // arrive.
    strip->updateRelativePosition (previewer().getPosition(), true, false);
    EXPECT_EQ (button.getCurrentState(), 1u);
    EXPECT_EQ (strip->getOnOffBlinker().getBlinker(), nullptr);
}

TEST_F (PreviewStripOnJack, StripsMadeAndDeletedOverAPlayingPreviewLeaveNoPushToAGoneMeter)
{
    switchOn();
    ASSERT_FALSE (HasFatalFailure());
    // Deleting the fixture's strip must take its meter off the previewer, or the audio side would
    // go on pushing levels to a deleted component.
    strip.reset();
    auto& meter = previewer().getVuMeterAudioProcessor();
    EXPECT_EQ (meter.getDisplay(), nullptr);

    float heard = 0.0f;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        // Every other strip owns a player of its own over the session's previewer.
        auto* player = round % 2 == 0 ? &session->getPreviewPlayer() : new PreviewPlayer (previewer());
        // The flag matches the player: odd rounds hand over a new one to be deleted with the
        // strip, even rounds borrow the session's.
        auto made = std::make_unique<PreviewComponent> (player, round % 2 != 0);
        made->setBounds (0, 0, 60, 300);
        EXPECT_EQ (meter.getDisplay(), &made->getVuMeter());
        // Strips live for one, two or three blocks in turn, which varies the moment of deletion
        // against the running audio.
        cue->after (round % 3 + 1);
        // Collected over the rounds, as a strip that lives for one block may go before a level
        // reaches its meter.
        heard = juce::jmax (heard, made->getVuMeter().getValue (0).level);
        made.reset();
        EXPECT_EQ (meter.getDisplay(), nullptr);
    }
    EXPECT_GT (heard, 0.0f) << "no strip's meter was pushed a level";
    // Deleting a strip, even with a player of its own, must leave the previewer playing.
    EXPECT_TRUE (previewer().isPlaying());
}
} // namespace
