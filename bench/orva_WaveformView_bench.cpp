// One frame of the two decks' views at the 800-pixel deck's sizes (goal: under 6 ms): both
// scrolling waveforms (720 x 225, sliding, their windows read) and both track overviews
// (536 x 42) over six-minute tracks the decks have analysed. A frame moves each view's
// time on by 1/60 s, applies it as the frame scheduler does and paints each view whole.

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/player/orva_PeakView.h"
#include "orva/ui/player/orva_WaveformView.h"

#include "../tests/support/analysis_MusicGenerator.h"
#include "BenchSupport.h"
#include "PacedDeviceBenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace
{
constexpr int waveformWidth = 720, waveformHeight = 225;
constexpr int overviewWidth = 536, overviewHeight = 42;
constexpr double frameMs = 1000.0 / 60.0;

void pumpUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}

/** A deck's two views, as the deck panel holds them, each with the image it paints into. */
struct DeckViews
{
    DeckViews (orva::Player* d, juce::Colour colour)
        : deck (d), waveform (d, colour), overview (d, colour),
          waveformImage (juce::Image::ARGB, waveformWidth, waveformHeight, true),
          overviewImage (juce::Image::ARGB, overviewWidth, overviewHeight, true)
    {
        waveform.setBounds (0, 0, waveformWidth, waveformHeight);
        overview.setBounds (0, 0, overviewWidth, overviewHeight);
        deck->addListener (&overview);
    }

    ~DeckViews() { deck->removeListener (&overview); }

    /** The frame: both views at the time, applied and painted. */
    void frame (double ms, double frameTime)
    {
        for (auto* player : { &waveform.getTimeLinePlayer(), &overview.getTimeLinePlayer() })
        {
            player->setCurrentTime (ms);
            player->refreshNow (frameTime);
        }
        paint (waveform, waveformImage);
        paint (overview, overviewImage);
    }

    static void paint (juce::Component& view, juce::Image& image)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        view.paintEntireComponent (g, false);
    }

    bool isWindowRead()
    {
        const auto& reader = waveform.getLayers().getWaveform().getReader();
        return ! reader.isReadInFlight() && reader.getUnreadRange().isEmpty();
    }

    /** Columns whose middle row the last frame painted. */
    static int paintedColumns (const juce::Image& image)
    {
        int painted = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            painted += image.getPixelAt (x, image.getHeight() / 2) != juce::Colour (juce::Colours::black);
        return painted;
    }

    orva::Player* deck;
    orva::WaveformView waveform;
    orva::PeakView overview;
    juce::Image waveformImage, overviewImage;
};

/** The session (the one running, or one of its own) and two copies of a track, six
    minutes long (ten seconds in the smoke run), made once; deleted when the framework ends. */
class ViewsBench
{
public:
    ViewsBench()
    {
        folder = orvabench::scratchFolder().getChildFile ("deck-views");
        folder.createDirectory();
        if (orva::getSessionComponent() == nullptr)
        {
            ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
            ownSession = std::make_unique<orva::SessionComponent>();
        }
    }

    ~ViewsBench()
    {
        paced.stop();
        views[0].reset(); // before the decks
        views[1].reset();
        if (ownSession != nullptr)
        {
            if (auto* io = orva::AudioIO::getInstanceIfMade())
                io->audioDeviceStopped();
            ownSession.reset();
            orva::Recorder::deleteInstance();
            orva::AudioIO::deleteInstance();
            orva::MediaFormatManager::deleteInstance();
        }
    }

    /** "media://" locators of the two copies; empty when they could not be made. */
    juce::StringArray tracks()
    {
        if (locators.size() == 2)
            return locators;

        // Music-like, so that the envelope beats: a 30-s phrase written twelve times over.
        analysis::MusicStyle style;
        style.seconds = orvabench::sized (30.0, 10.0);
        const auto phrase = analysis::renderMusic (style);
        const int repeats = orvabench::sized (12, 1);
        const auto first = folder.getChildFile ("six-minutes-a.wav");
        {
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (new juce::FileOutputStream (first), style.sampleRate, 2, 16, {}, 0));
            if (writer == nullptr)
                return {};
            for (int i = 0; i < repeats; ++i)
                if (! writer->writeFromAudioSampleBuffer (phrase, 0, phrase.getNumSamples()))
                    return {};
        }
        const auto second = folder.getChildFile ("six-minutes-b.wav");
        if (! first.copyFileTo (second))
            return {};

        for (const auto& file : { first, second })
        {
            const int id = orva::OrvaMediaLibrary::getInstance()->importMediaFile (file.getFullPathName());
            if (id == 0)
                return {};
            locators.add (orva::mediaLocatorString + juce::String (id));
        }
        return locators;
    }

    /** Once: the views on both decks, each deck with its analysed track, and both
        waveforms' windows mid-track, a frame apart, read. An error, or empty. */
    juce::String prepare()
    {
        if (prepared)
            return error;
        prepared = true;

        const auto locators = tracks();
        std::array<orva::Player*, 2> decks { orva::getPlayer (0), orva::getPlayer (1) };
        if (locators.size() != 2 || decks[0] == nullptr || decks[1] == nullptr)
            return error = "the tracks or the decks could not be made";

        // The views first: they learn of the tracks and their envelopes from the decks.
        for (size_t i = 0; i < 2; ++i)
        {
            decks[i]->pause();
            views[i] = std::make_unique<DeckViews> (decks[i], i == 0 ? juce::Colour (240, 140, 40) : juce::Colour (60, 170, 240));
            if (! decks[i]->open (locators[static_cast<int> (i)], true, true))
                return error = "a deck refused its track";
        }

        // The decks' analysis fills the envelopes; a hang-only deadline.
        pumpUntil ([&]
                   {
                       for (auto* deck : decks)
                           if (deck->getMediaSource() == nullptr || ! deck->getMediaSource()->isPeakComplete())
                               return false;
                       return true;
                   },
                   600000.0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        for (size_t i = 0; i < 2; ++i)
        {
            if (decks[i]->getMediaSource() == nullptr || ! decks[i]->getMediaSource()->isPeakComplete())
                return error = "the decks' analysis never ended";
            views[i]->overview.peakBufferChanged (decks[i], 1.0f);
        }

        middle = decks[0]->getMediaLengthInMilliseconds() / 2.0;
        for (const double at : { middle, middle + frameMs })
            pumpUntil ([&]
                       {
                           frameTime += frameMs;
                           for (auto& v : views)
                               v->frame (at, frameTime);
                           return views[0]->isWindowRead() && views[1]->isWindowRead();
                       },
                       120000.0);
        if (! views[0]->isWindowRead() || ! views[1]->isWindowRead())
            return error = "the waveforms' windows were never read";
        return {};
    }

    /** The device runs while a benchmark holds one. */
    struct Running
    {
        explicit Running (ViewsBench& b) : bench (b)
        {
            bench.paced.attach (*orva::AudioIO::getInstance());
            bench.paced.start();
        }
        ~Running() { bench.paced.stop(); }
        ViewsBench& bench;
    };

    juce::File folder;
    std::unique_ptr<orva::SessionComponent> ownSession;
    juce::StringArray locators;
    orvabench::PacedDevice paced;
    std::array<std::unique_ptr<DeckViews>, 2> views;
    double middle = 0.0, frameTime = 0.0;
    bool prepared = false;
    juce::String error;
};

ViewsBench& bench()
{
    static ViewsBench* instance = []
    {
        auto* made = new ViewsBench();
        orvabench::atFrameworkShutdown ([made] { delete made; });
        return made;
    }();
    return *instance;
}

} // namespace

static void BM_DeckViewsFrame (benchmark::State& state)
{
    auto& b = bench();
    const ViewsBench::Running device (b);
    const auto error = b.prepare();
    if (error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    auto& views = b.views;
    int frames = 0;
    for (auto _ : state)
    {
        b.frameTime += frameMs;
        const double at = b.middle + (frames++ % 2) * frameMs;
        for (auto& v : views)
            v->frame (at, b.frameTime);
    }

    for (auto& v : views)
    {
        const int waveformColumns = DeckViews::paintedColumns (v->waveformImage);
        const int overviewColumns = DeckViews::paintedColumns (v->overviewImage);
        if (waveformColumns < waveformWidth / 2 || overviewColumns < overviewWidth / 2
            || v->overview.getPeakLayer().getLevelMaximum() <= 0.0f)
        {
            static std::string message;
            message = ("too little was painted: " + juce::String (waveformColumns) + " waveform columns, "
                       + juce::String (overviewColumns) + " overview columns")
                          .toStdString();
            state.SkipWithError (message.c_str());
            break;
        }
    }
    state.counters["goal_ms"] = 6.0;
    state.counters["overview_grains"] = views[0]->overview.getComputedPeakSize();
}
BENCHMARK (BM_DeckViewsFrame)->Unit (benchmark::kMillisecond);
