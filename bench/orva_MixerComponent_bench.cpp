// One frame of the mixer panel at 286 x 360 while its three VU displays change at 30
// frames per second. A whole frame paints the panel offscreen: goal under 2 ms. A frame
// where only the displays are dirty paints the three of them: goal under 0.3 ms.

#include "orva/ui/mixer/orva_ContinuousStereoClippingVuMeter.h"
#include "orva/ui/mixer/orva_DefaultMixerSkin.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "orva/ui/utility/orva_RefreshManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** The displays' new levels for frame k: what a meter pushes between two frames. */
void pushLevels (orva::MixerComponent& panel, long k)
{
    for (int meter : { -1, 1, 2 })
        for (int c = 0; c < 2; ++c)
        {
            const float level = 0.5f + 0.45f * (float) std::sin (0.37 * (double) k + meter + c);
            panel.getDisplay (meter)->setValue (c, level, level + 0.04f, 0.5f, level > 0.9f);
        }
}

/** Lit rows of channel A's meter, read from the canvas, as a check that it was painted. */
int litRows (const juce::Image& canvas, juce::Rectangle<int> meter)
{
    int rows = 0;
    for (int y = meter.getY(); y < meter.getBottom(); ++y)
        rows += canvas.getPixelAt (meter.getX() + 1, y).getRed() > 100;
    return rows;
}

void BM_MixerPanelFrame (benchmark::State& state)
{
    const bool onlyDisplays = state.range (0) != 0;
    orva::RefreshManager::getInstance()->stopFrameTimer();
    orva::MixerComponent panel (nullptr, 1, orva::DefaultMixerSkin());
    panel.setBounds (0, 0, 286, 360);
    juce::Image canvas (juce::Image::ARGB, 286, 360, true);
    {
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, false);
    }

    auto areaOf = [&panel] (juce::Component* c) { return panel.getLocalArea (c->getParentComponent(), c->getBounds()); };
    const auto meterA = areaOf (panel.getDisplay (1));
    long k = 0;
    for (auto _ : state)
    {
        pushLevels (panel, ++k);
        juce::Graphics g (canvas);
        if (onlyDisplays)
        {
            for (int meter : { -1, 1, 2 })
            {
                auto* display = panel.getDisplay (meter);
                const auto area = areaOf (display);
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (area);
                g.setOrigin (area.getPosition());
                display->paintEntireComponent (g, false);
            }
        }
        else
            panel.paintEntireComponent (g, false);
    }

    const float level = 0.5f + 0.45f * (float) std::sin (0.37 * (double) k + 1 + 0);
    const int expected = juce::roundToInt (level * (float) meterA.getHeight());
    if (std::abs (litRows (canvas, meterA) - expected) > 2)
        state.SkipWithError ("channel A's meter does not show the level pushed last");
    // The benchmarks after this one (the preview's poll among them) run on the frames.
    orva::RefreshManager::getInstance()->restartFrameTimer();
}
} // namespace

BENCHMARK (BM_MixerPanelFrame)->Arg (0)->Arg (1)->ArgName ("onlyDisplays")->Unit (benchmark::kMicrosecond)->MinTime (orvabench::minTime (0.5));
