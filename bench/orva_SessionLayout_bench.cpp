// The window's layout from the recipes: building the whole session (both decks with
// their controller sections, both mixer variants in their holders with the recorder,
// the beat-matcher bar with its panel, an empty widget in every slot; goal: under
// 30 ms), its first offscreen paint at 1280 x 500 (goal: under 15 ms) and a second
// paint with nothing changed (goal: under 3 ms).

#include "OrvaImages.h"
#include "orva/ui/utility/orva_Box.h"
#include "orva/ui/utility/orva_BoxBuilder.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** Puts a plain component into every empty slot (as the panels put their widgets). */
int fill (orva::ComponentBox& tree)
{
    int filled = 0;
    for (const auto& name : tree.getSlots())
        if (tree.findComponent (name) == nullptr && tree.insertComponent (new juce::Component(), name))
            ++filled;
    return filled;
}

/** A deck panel: the deck tree above its 45-pixel controller section. */
struct DeckPanel : juce::Component
{
    explicit DeckPanel (bool regular)
        : deck (orva::BoxBuilder::createPlayer (juce::Colours::orange, regular)),
          controls (orva::BoxBuilder::createOrvan (juce::Colours::orange, regular))
    {
        widgets = fill (*deck) + fill (*controls);
        addAndMakeVisible (*deck);
        addAndMakeVisible (*controls);
    }
    void resized() override
    {
        deck->setBounds (0, 0, getWidth(), getHeight() - 45);
        controls->setBounds (0, getHeight() - 45, getWidth(), 45);
    }
    std::unique_ptr<orva::ComponentBox> deck, controls;
    int widgets = 0;
};

/** The bar above the session, 98 high, the session below it. */
struct Window : juce::Component
{
    Window()
        : bar (orva::BoxBuilder::createBeatMatcherBar()), session (orva::BoxBuilder::createSession())
    {
        auto* matcher = orva::BoxBuilder::createBeatMatcher (juce::Colours::orange);
        widgets += fill (*matcher);
        bar->insertComponent (matcher, "beatMatcher");
        widgets += fill (*bar);

        auto* mixer = new orva::Box (orva::BoxBuilder::createMixer (false), orva::BoxBuilder::createMixer (true), 280);
        widgets += fill (*mixer->getNormalBox());
        auto* recorder = new orva::Box (orva::BoxBuilder::createRecorder(), orva::BoxBuilder::createRecorder(), 24);
        widgets += fill (*recorder->getNormalBox());
        auto* zone = new orva::Box (orva::BoxBuilder::createCenterZone (false, true), orva::BoxBuilder::createCenterZone (true, true), 335);
        zone->getNormalBox()->insertComponent (mixer, "mixerZone");
        zone->getNormalBox()->insertComponent (recorder, "recordZone");
        session->insertComponent (zone, "mixer");
        for (auto [slot, regular] : { std::pair { "playerA", true }, std::pair { "playerB", false } })
        {
            auto* deck = new DeckPanel (regular);
            widgets += deck->widgets;
            session->insertComponent (deck, slot);
        }
        addAndMakeVisible (*bar);
        addAndMakeVisible (*session);
    }
    void resized() override
    {
        bar->setBounds (0, 0, getWidth(), 98);
        session->setBounds (0, 98, getWidth(), getHeight() - 98);
    }
    std::unique_ptr<orva::ComponentBox> bar, session;
    int widgets = 0;
};

// Widgets the trees take: bar 2 + matcher 3, full mixer 28, recorder 6, both decks
// (26 + 16) each.
constexpr int expectedWidgets = 2 + 3 + 28 + 6 + 2 * (26 + 16);

void BM_SessionBuild (benchmark::State& state)
{
    int built = 0;
    for (auto _ : state)
    {
        auto window = std::make_unique<Window>();
        window->setSize (1280, 500);
        built += window->widgets == expectedWidgets ? 1 : 0;
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    if (built != (int) state.iterations())
        state.SkipWithError ("the session did not get a widget in every slot");
}

/** Whether the paint shows the mixer's background at its top-left corner. */
bool showsMixer (const juce::Image& image, const Window& window)
{
    const auto background = juce::ImageCache::getFromMemory (OrvaResources::mixer_png, OrvaResources::mixer_pngSize);
    auto* mixerSlot = window.session->findSlot ("mixer");
    const auto origin = window.getLocalArea (mixerSlot, mixerSlot->getLocalBounds()).getPosition();
    // The recorder strip takes the top 26 pixels of the column, the mixer the rest.
    return image.getPixelAt (origin.x, origin.y + 26) == background.getPixelAt (0, 0);
}

void BM_SessionFirstPaint (benchmark::State& state)
{
    int painted = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        window->setSize (1280, 500);
        juce::Image image (juce::Image::ARGB, 1280, 500, true);
        state.ResumeTiming();
        {
            juce::Graphics g (image);
            window->paintEntireComponent (g, true);
        }
        state.PauseTiming();
        painted += showsMixer (image, *window) ? 1 : 0;
        window.reset();
        state.ResumeTiming();
    }
    if (painted != (int) state.iterations())
        state.SkipWithError ("the paint does not show the mixer");
}

void BM_SessionRepaintUnchanged (benchmark::State& state)
{
    Window window;
    window.setSize (1280, 500);
    juce::Image image (juce::Image::ARGB, 1280, 500, true);
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, true);
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, true);
    }
    if (! showsMixer (image, window))
        state.SkipWithError ("the paint does not show the mixer");
}
} // namespace

BENCHMARK (BM_SessionBuild)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
BENCHMARK (BM_SessionFirstPaint)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
BENCHMARK (BM_SessionRepaintUnchanged)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
