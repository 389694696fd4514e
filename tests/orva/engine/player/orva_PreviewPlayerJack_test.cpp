// End to end: the session's preview player on a JACK server with its dummy driver, heard
// on the cue outputs of the External Mixer routing.

#include "orva/engine/player/orva_PreviewPlayer.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/orvatest_JackDummyServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>

using namespace orva;

namespace
{
class PreviewJackEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        Recorder::deleteInstance();
        AudioIO::deleteInstance();
        MediaFormatManager::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new PreviewJackEnvironment);

constexpr double serverRate = 44100.0;
constexpr int serverBlock = 512;
// What juce::ResamplingAudioSource reads beyond the samples it has handed out.
constexpr int resamplerLookAhead = 3;
constexpr int externalMixerPreset = 4; // the cue bus on device outputs 5 and 6
constexpr int firstCueOutput = 4;

void runFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Whether the condition came true within the time-out, by default one only a hang misses. */
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs && ! condition(); waited += 5)
        runFor (5);
    return condition();
}

/** Sits between AudioIO and the session's VirtualAudioIO: the peak of the cue outputs and
    of the deck outputs in the last block, and, for the first block whose cue outputs
    sounded after arm(), the blocks run until then and the previewer's position after it. */
class CueProbe : public juce::AudioIODeviceCallback
{
public:
    CueProbe (juce::AudioIODeviceCallback& graphToUse, const TrackPreviewerAudioProcessor& previewerToRead)
        : graph (graphToUse), previewer (previewerToRead)
    {
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        graph.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);

        if (numOutputs < firstCueOutput + 2)
            return;

        const auto peakOf = [&] (int first, int count)
        {
            float peak = 0.0f;
            for (int channel = first; channel < first + count; ++channel)
                if (outputs[channel] != nullptr)
                {
                    const auto range = juce::FloatVectorOperations::findMinAndMax (outputs[channel], numSamples);
                    peak = std::max ({ peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
                }
            return peak;
        };

        const float cue = peakOf (firstCueOutput, 2);
        cueLevel = cue;
        deckLevel = std::max (deckLevel.load(), peakOf (0, firstCueOutput));
        ++blocks;

        if (armed && cue > 0.01f)
        {
            blocksAtFirstSound = blocks.load();
            positionAtFirstSound = previewer.getPosition();
            armed = false;
        }
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { graph.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { graph.audioDeviceStopped(); }

    void arm() { armed = true; }
    bool isArmed() const noexcept { return armed.load(); }

    std::atomic<float> cueLevel { 0.0f };
    std::atomic<float> deckLevel { 0.0f };
    std::atomic<int> blocks { 0 };
    std::atomic<int> blocksAtFirstSound { 0 };
    std::atomic<double> positionAtFirstSound { 0.0 };

private:
    juce::AudioIODeviceCallback& graph;
    const TrackPreviewerAudioProcessor& previewer;
    std::atomic<bool> armed { false };
};

juce::String runTool (const juce::StringArray& command)
{
    juce::ChildProcess tool;
    if (! tool.start (command))
        return "could not start " + command[0];
    const auto output = tool.readAllProcessOutput();
    return tool.getExitCode() == 0 ? juce::String() : output;
}

/** Counts the focus broadcaster's deliveries; added after the preview player, so it is
    called before it and notes what the player had when the focus came. */
struct DeliveryCounter : public FocusedMediaListener
{
    void focusedMediaChanged (juce::Array<MediaReference*>) override { delivered(); }
    void focusingNothing() override { delivered(); }
    void delivered()
    {
        if (onDelivery)
            onDelivery();
        ++count;
    }
    std::function<void()> onDelivery;
    int count = 0;
};

class PreviewOnJack : public test::MediaLibraryTest,
                      public testing::WithParamInterface<const char*>
{
protected:
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("preview-jack-" + juce::Uuid().toString());

    void TearDown() override
    {
        folder.deleteRecursively();
        MediaLibraryTest::TearDown();
    }

    /** A five-minute sine in the format under test. */
    juce::File writeLongTrack (const juce::String& name, int frequency)
    {
        const juce::String extension (GetParam());
        const auto wav = folder.getChildFile (name + ".wav");
        const auto encoded = folder.getChildFile (name + "." + extension);
        EXPECT_EQ (runTool ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav.getFullPathName(), "synth", "300",
                              "sine", juce::String (frequency), "vol", "0.5" }),
                   "");
        if (extension == "mp3")
            EXPECT_EQ (runTool ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), encoded.getFullPathName() }), "");
        else
            EXPECT_EQ (runTool ({ "flac", "--silent", "-f", "-o", encoded.getFullPathName(), wav.getFullPathName() }), "");
        wav.deleteFile();
        return encoded;
    }
};
} // namespace

// How soon the preview sounds is the benchmark's figure; here, what is heard and from where.
TEST_P (PreviewOnJack, AFocusedTrackIsHeardOnTheCueOutputsOnlyFromWhereThePreviousOneStood)
{
    folder.createDirectory();
    const juce::File tracks[] = { writeLongTrack ("first", 440), writeLongTrack ("second", 660) };
    MediaReference media[] = { MediaReference (insert (tracks[0].getFullPathName(), 1)),
                               MediaReference (insert (tracks[1].getFullPathName(), 2)) };
    ASSERT_TRUE (media[0].exists() && media[1].exists());

    orvatest::JackDummyServer server (serverRate, serverBlock, 6, 2);
    ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();

    auto* io = AudioIO::getInstance();
    ASSERT_NE (io, nullptr);
    auto& manager = io->getAudioDeviceManager();
    ASSERT_EQ (orvatest::openJackDevice (manager, serverRate, serverBlock, 6), "");
    ASSERT_NE (io->getCurrentDevice(), nullptr);

    KestruneSettingsProvider provider;
    SettingsManager settings;
    settings.registerSettings (provider);
    settings.setValueOf (4, PropertyValue (externalMixerPreset), true);

    {
        SessionComponent session (&settings);
        auto& previewer = session.getSessionAudioProcessor().getTrackPreviewer();
        CueProbe probe (session.getVirtualAudioIO(), previewer);
        io->setOtherAudioIODeviceCallback (nullptr);
        io->setOtherAudioIODeviceCallback (&probe);
        ASSERT_TRUE (runUntil ([&] { return probe.blocks.load() > 10; })) << "the device ran no block";

        auto* player = getPreviewPlayer();
        ASSERT_EQ (player, &session.getPreviewPlayer());
        DeliveryCounter deliveries;
        FocusedMedia::getInstance()->addListener (&deliveries);

        const auto focus = [&] (MediaReference* medium)
        {
            const int before = deliveries.count;
            if (medium != nullptr)
                FocusedMedia::getInstance()->sendListenerFocusedMediaChanged ({ medium });
            else
                FocusedMedia::getInstance()->sendListenerNoMediaFocused();
            return runUntil ([&] { return deliveries.count > before; });
        };

        ASSERT_TRUE (focus (&media[0]));
        player->play();
        ASSERT_TRUE (runUntil ([&] { return probe.cueLevel.load() > 0.4f; }));
        previewer.setStartPosition (0.5);
        // The player follows the position while the preview plays.
        ASSERT_TRUE (runUntil ([&] { return player->getRelativePosition() >= 0.5; }));
        const double frame = 1.0 / previewer.getTotalLength();

        for (int trial = 0; trial < 5; ++trial)
        {
            SCOPED_TRACE (trial);
            // Focusing nothing stops the preview and leaves it on.
            ASSERT_TRUE (focus (nullptr));
            ASSERT_TRUE (runUntil ([&] { return probe.cueLevel.load() == 0.0f && ! previewer.isPlaying(); }));
            runFor (50);
            ASSERT_EQ (probe.cueLevel.load(), 0.0f);

            probe.arm();
            int blocksAtFocus = 0;
            double carried = -1.0, stood = -1.0;
            deliveries.onDelivery = [&]
            {
                blocksAtFocus = probe.blocks.load();
                carried = player->getRelativePosition();
                stood = previewer.getPosition();
            };
            const auto& track = tracks[(trial + 1) % 2];
            ASSERT_TRUE (focus (&media[(trial + 1) % 2]));
            deliveries.onDelivery = nullptr;
            // A deadline only a hang misses: the goal is 100 ms.
            ASSERT_TRUE (runUntil ([&] { return ! probe.isArmed(); })) << "the focused track never sounded";
            EXPECT_EQ (previewer.getCurrentFile(), track.getFullPathName());

            // The player carries the position it last saw of the previous track, which
            // never runs ahead of it.
            EXPECT_GE (carried, 0.5);
            EXPECT_LE (carried, stood + std::numeric_limits<double>::epsilon());
            // The new track is heard from there: not before, and no further on than the
            // blocks the device ran since the focus could have played.
            const double heardAt = probe.positionAtFirstSound.load();
            const int blocksSince = probe.blocksAtFirstSound.load() - blocksAtFocus;
            EXPECT_GE (heardAt, carried - frame);
            // The position read is the transport's source's, which the framework's resampler
            // has read up to 3 samples beyond what it has played: one frame of rounding and
            // those 3 frames over what the blocks played.
            EXPECT_LE (heardAt, carried + (blocksSince * serverBlock + 1 + resamplerLookAhead) * frame)
                << blocksSince << " blocks, heard " << (heardAt - carried) / frame << " frames after the carried position";
        }

        FocusedMedia::getInstance()->removeListener (&deliveries);
        // The decks' outputs never carried the preview: nothing above -120 dB.
        EXPECT_LT (probe.deckLevel.load(), 1.0e-6f);

        // Stopped while the device runs: the framework's transport waits for a block.
        player->switchOff();
        io->setOtherAudioIODeviceCallback (nullptr);
    }

    manager.closeAudioDevice();
}

INSTANTIATE_TEST_SUITE_P (Formats, PreviewOnJack, testing::Values ("mp3", "flac"));
