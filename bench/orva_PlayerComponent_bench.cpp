// The deck panels: building deck A's and deck B's panels from one skin (every widget,
// both layouts, the waveform and the overview; goal: under 50 ms for the two), and one
// frame of deck A's panel at 800 x 400 with a loaded track playing on: the frame
// scheduler's pass after the position moved by a second (the waveform slides 100 px at
// 10 ms a pixel), then the whole panel painted offscreen (goal: under 4 ms).

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/player/orva_DefaultPlayerSkin.h"
#include "orva/ui/player/orva_PeakView.h"
#include "orva/ui/player/orva_PlayerComponent.h"
#include "orva/ui/player/orva_WaveformView.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "orva/ui/utility/orva_RefreshManager.h"

#include "PacedDeviceBenchSupport.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 44100.0;

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        pump (5);
    }
    return true;
}

/** The session's decks (the one another benchmark made, or an own one) and a track
    struck at 120 BPM, so its waveform has shape. Made once; gone when the framework ends. */
class PanelBench
{
public:
    PanelBench()
    {
        folder = orvabench::scratchFolder().getChildFile ("deck-panels");
        folder.createDirectory();
        if (orva::getSessionComponent() == nullptr)
        {
            ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
            ownSession = std::make_unique<orva::SessionComponent>();
        }
    }

    ~PanelBench()
    {
        paced.stop();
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

    /** Deck A with the track loaded and analysed; false when that failed. */
    bool loadDeckA()
    {
        if (loaded)
            return true;
        const auto file = folder.getChildFile ("struck.wav");
        const double seconds = orvabench::sized (180.0, 20.0);
        if (! file.existsAsFile() && ! write (file, seconds))
            return false;

        paced.attach (*orva::AudioIO::getInstance());
        const orvabench::PacedDevice::Running blocks (paced);
        auto* deck = orva::getPlayer (0);
        if (deck == nullptr || ! deck->open (file.getFullPathName(), true, true))
            return false;
        loaded = pumpUntil ([deck] { return deck->getMediaSource() != nullptr && deck->getMediaSource()->isPeakComplete(); }, 60000);
        pump (300);
        return loaded;
    }

    orva::PlayerComponent* deckAPanel() const
    {
        auto* session = orva::getSessionComponent();
        return session != nullptr ? dynamic_cast<orva::PlayerComponent*> (session->getSessionBox().findComponent ("playerA")) : nullptr;
    }

private:
    static bool write (const juce::File& file, double seconds)
    {
        const int length = static_cast<int> (seconds * sampleRate);
        juce::AudioSampleBuffer music (2, length);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            const double strike = std::exp (-8.0 * (t * 2.0 - std::floor (t * 2.0)));
            for (int c = 0; c < 2; ++c)
                music.setSample (c, i, (float) (0.6 * strike * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * (c + 1) * t)));
        }
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (music, 0, length);
    }

    juce::File folder;
    std::unique_ptr<orva::SessionComponent> ownSession;
    orvabench::PacedDevice paced;
    bool loaded = false;
};

PanelBench& bench()
{
    static PanelBench* instance = []
    {
        auto* made = new PanelBench();
        orvabench::atFrameworkShutdown ([made] { delete made; });
        return made;
    }();
    return *instance;
}

// The session holds its own panels on channels 2 and 3; these two are extra widgets on
// the same decks, which the command registry keeps for the first (the session's).
void BM_DeckPanelsBuild (benchmark::State& state)
{
    bench();
    auto* deckA = orva::getPlayer (0);
    auto* deckB = orva::getPlayer (1);
    int complete = 0;
    for (auto _ : state)
    {
        const orva::DefaultPlayerSkin skin;
        auto a = std::make_unique<orva::PlayerComponent> (deckA, 2, orva::ksYellow(), "Player A", skin);
        auto b = std::make_unique<orva::PlayerComponent> (deckB, 3, orva::ksRed(), "Player B", skin);
        a->setSize (468, 250);
        b->setSize (468, 250);
        state.PauseTiming();
        for (auto* panel : { a.get(), b.get() })
            complete += panel->getPlayPauseButton() != nullptr && panel->getPitchSlider() != nullptr
                        && panel->getWaveformView() != nullptr && panel->getPeakView() != nullptr;
        a.reset();
        b.reset();
        state.ResumeTiming();
    }
    if (complete != 2 * (int) state.iterations())
        state.SkipWithError ("a panel lacks its widgets");
    state.counters["goal_ms"] = 50.0;
}

/** Pixels of the missing colour (what no look and feel answered) in the picture. */
int missingColourPixels (const juce::Image& image)
{
    int count = 0;
    const juce::Colour missing (orva::OrvaLookAndFeel::missingColour);
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            count += image.getPixelAt (x, y) == missing;
    return count;
}

bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

void BM_DeckPanelFrame (benchmark::State& state)
{
    auto& b = bench();
    if (! b.loadDeckA())
    {
        state.SkipWithError ("deck A could not load its track");
        return;
    }
    auto* panel = b.deckAPanel();
    auto* deck = orva::getPlayer (0);
    if (panel == nullptr || panel->getWaveformView() == nullptr || panel->getPeakView() == nullptr)
    {
        state.SkipWithError ("the session has no deck panel for deck A");
        return;
    }
    auto* refresh = orva::RefreshManager::getInstance();
    refresh->stopFrameTimer();
    const auto savedBounds = panel->getBounds();
    panel->setBounds (0, 0, 800, 400);

    auto* waveform = panel->getWaveformView();
    auto* overview = panel->getPeakView();
    const double length = deck->getMediaLengthInMilliseconds();
    double t = 5000.0;
    auto moveTo = [&] (double ms)
    {
        // What the deck's position notification does to its three listeners.
        panel->positionChanged (deck, ms);
        waveform->positionChanged (deck, ms);
        overview->positionChanged (deck, ms);
        refresh->refreshNow();
    };

    juce::Image canvas (juce::Image::ARGB, 800, 400, true), previous (juce::Image::ARGB, 800, 400, true);
    moveTo (t);
    {
        juce::Graphics g (previous);
        panel->paintEntireComponent (g, false);
    }
    for (auto _ : state)
    {
        t += 1000.0;
        if (t > length - 5000.0)
            t = 5000.0;
        moveTo (t);
        juce::Graphics g (canvas);
        panel->paintEntireComponent (g, false);
    }

    // The check, outside the timing: one more second moves the waveform, and nothing is
    // drawn in the missing colour.
    {
        juce::Graphics g (previous);
        panel->paintEntireComponent (g, false);
    }
    moveTo (t + 1000.0 > length - 5000.0 ? 5000.0 : t + 1000.0);
    {
        juce::Graphics g (canvas);
        panel->paintEntireComponent (g, false);
    }
    const auto waveArea = panel->getLocalArea (waveform->getParentComponent(), waveform->getBounds());
    if (sameArea (canvas, previous, waveArea))
        state.SkipWithError ("the waveform did not move");
    else if (missingColourPixels (canvas) > 0)
        state.SkipWithError ("the panel shows the missing colour");
    state.counters["goal_ms"] = 4.0;

    panel->setBounds (savedBounds);
    refresh->restartFrameTimer();
}
} // namespace

BENCHMARK (BM_DeckPanelsBuild)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
BENCHMARK (BM_DeckPanelFrame)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
