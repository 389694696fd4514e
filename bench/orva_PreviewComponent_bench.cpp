// The preview strip over the session's previewer, heard on the cue bus (routing "Simple
// Stereo", which sums the cue bus onto outputs 1-2 of the paced device; the decks are
// silent): with a five-minute MP3 focused and delivered, the strip's ON click to the
// first audible block (arg 0), and with the preview on, the focus delivery of the other
// track to its first audible block (arg 1). Goal: 50 ms after the click or the delivery.

#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/ui/media/orva_PreviewComponent.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "PacedDeviceBenchSupport.h"
#include "BenchSupport.h"
#include "SessionBenchSupport.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace
{
constexpr int routingModeSetting = 4;
constexpr int simpleStereo = 0;

bool runTool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    return process.start (arguments, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

bool pumpUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return condition();
}

/** Stamps the focus broadcaster's deliveries; added after the preview player, so it is
    called before it. */
struct DeliveryStamp : orva::FocusedMediaListener
{
    void focusedMediaChanged (juce::Array<orva::MediaReference*>) override { stamp(); }
    void focusingNothing() override { stamp(); }
    void stamp()
    {
        at = juce::Time::getMillisecondCounterHiRes();
        ++deliveries;
    }

    double at = 0.0;
    int deliveries = 0;
};

class StripBench
{
public:
    StripBench() { paced.attach (*orva::AudioIO::getInstance()); }
    ~StripBench() { paced.stop(); }

    /** Two five-minute MP3 tones (seconds in the smoke run) in the collection; false when
        a tool or the import failed. */
    bool makeTracks()
    {
        if (media[0].exists() && media[1].exists())
            return true;
        const double seconds = orvabench::sized (300.0, 8.0);
        for (int i = 0; i < 2; ++i)
        {
            const auto wav = folder.getChildFile ("tone.wav");
            tracks[i] = folder.getChildFile ("tone-" + juce::String (i) + ".mp3");
            if (! runTool ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav.getFullPathName(), "synth",
                             juce::String (seconds), "sine", juce::String (440 + 220 * i), "vol", "0.5" })
                || ! runTool ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), tracks[i].getFullPathName() }))
                return false;
            media[i] = orva::MediaReference (orva::OrvaMediaLibrary::getInstance()->importMediaFile (tracks[i].getFullPathName()));
        }
        return media[0].exists() && media[1].exists();
    }

    // Under the process's scratch folder, which goes at the end of main.
    const juce::File folder = [] {
        auto made = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-preview-strip", {}, false);
        made.createDirectory();
        return made;
    }();
    orvabench::SessionForBench session { folder };
    orvabench::PacedDevice paced;
    juce::File tracks[2];
    orva::MediaReference media[2];
};

void BM_PreviewStripOnToCueSound (benchmark::State& state)
{
    auto& b = orvabench::madeOnceUntilShutdown<StripBench>();
    const bool switchingOn = state.range (0) == 0;
    auto* settings = orva::getSettingsManager();
    const auto routing = settings != nullptr ? settings->getValueOf (routingModeSetting) : orva::PropertyValue();
    if (settings != nullptr)
        settings->setValueOf (routingModeSetting, orva::PropertyValue (simpleStereo), true);

    auto* player = orva::getPreviewPlayer();
    if (! b.makeTracks() || player == nullptr)
    {
        state.SkipWithError ("no session, or the tracks could not be made or imported");
        return;
    }

    // Made here, so it never outlives the session it shows.
    orva::PreviewComponent strip (player, false);
    strip.setBounds (0, 0, 60, 300);
    const auto click = [&strip]
    {
        auto& button = strip.getOnOffButton();
        button.setNextState (false); // a left click's step
        strip.buttonClicked (&button);
    };
    const orvabench::PacedDevice::Running blocks (b.paced);
    auto& previewer = player->getPreviewer();
    auto* focus = orva::FocusedMedia::getInstance();
    DeliveryStamp delivered;
    focus->addListener (&delivered);
    const auto deliver = [&] (orva::MediaReference* medium)
    {
        const int before = delivered.deliveries;
        if (medium != nullptr)
            focus->sendListenerFocusedMediaChanged ({ medium });
        else
            focus->sendListenerNoMediaFocused();
        return pumpUntil ([&] { return delivered.deliveries > before; }, 5000.0);
    };
    // A click from state 1 or 2 switches off, from 0 on.
    const auto switchTo = [&] (bool on)
    {
        if (player->isOn() != on)
            click();
    };

    for (auto _ : state)
    {
        // The other track: focusing the one the previewer holds would only resume it.
        const int next = player->getPreviewedMedium().getID() == b.media[0].getID() ? 1 : 0;
        // Silent first: off, or on with nothing focused.
        switchTo (! switchingOn);
        if ((! switchingOn && ! deliver (nullptr)) || ! pumpUntil ([&] { return ! previewer.isPlaying(); }, 5000.0))
        {
            state.SkipWithError ("the preview did not stop");
            break;
        }
        double start = 0.0;
        if (switchingOn && ! deliver (&b.media[next]))
        {
            state.SkipWithError ("the focus was not delivered");
            break;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // a few silent blocks
        b.paced.audibleAt = 0.0;
        b.paced.armed = true;
        if (switchingOn)
        {
            start = juce::Time::getMillisecondCounterHiRes();
            click();
        }
        else if (! deliver (&b.media[next]))
        {
            state.SkipWithError ("the focus was not delivered");
            break;
        }
        if (! switchingOn)
            start = delivered.at;

        if (! pumpUntil ([&] { return ! b.paced.armed.load(); }, 5000.0) || previewer.getCurrentFile() != b.tracks[next].getFullPathName())
        {
            b.paced.armed = false;
            state.SkipWithError ("the focused track was not heard");
            break;
        }
        state.SetIterationTime ((b.paced.audibleAt.load() - start) / 1000.0);
    }

    focus->removeListener (&delivered);
    switchTo (false);
    if (settings != nullptr)
        settings->setValueOf (routingModeSetting, routing, true);
    state.counters["goal_ms"] = 50.0;
}
} // namespace

BENCHMARK (BM_PreviewStripOnToCueSound)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10));
