// The track overview's costs on a six-minute track's envelope (5 ms grains): resampling
// the whole track to one value per column (goal: under 0.5 ms), and painting the 536 x 42
// overview.

#include "orva/ui/player/orva_PeakTimeLine.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int overviewWidth = 536, overviewHeight = 42;
constexpr double grainMs = 5.0;

/** A beating envelope over the track's grains: level and onsets. */
orva::SampleBuffer<unsigned char>& sixMinuteEnvelope (int& grains)
{
    static int count = orvabench::sized (static_cast<int> (6 * 60 * 1000 / grainMs), 2000);
    static orva::SampleBuffer<unsigned char> buffer (2, count);
    static const bool filled = []
    {
        for (int i = 0; i < count; ++i)
        {
            const double beat = std::fmod (i * grainMs, 500.0) / 500.0;
            buffer.getWritePointer (0)[i] = static_cast<unsigned char> (60 + 150 * (1.0 - beat) * (0.6 + 0.4 * std::sin (i * 0.001)));
            buffer.getWritePointer (1)[i] = static_cast<unsigned char> (beat < 0.02 ? 200 : 5);
        }
        return true;
    }();
    (void) filled;
    grains = count;
    return buffer;
}

void prepareOverview (orva::PeakTimeLine& layer, int& grains, bool showRise = false)
{
    auto& buffer = sixMinuteEnvelope (grains);
    const double length = grains * grainMs;
    layer.setAlignment (false, false);
    layer.setCurvesShown (true, showRise);
    layer.setRedrawStep (2);
    layer.changeScale (length / overviewWidth);
    layer.setMediaLength (length);
    layer.setGrainLength (grainMs);
    layer.setPeakBuffer (nullptr, 0);
    layer.setPeakBuffer (&buffer, grains);
}
} // namespace

// The whole track resampled to the overview's columns: the level it shows (0), or the
// level and the rise, as a layer showing both curves does (1).
static void BM_PeakUpdateDisplayTabsWholeTrack (benchmark::State& state)
{
    const bool showRise = state.range (0) == 1;
    orva::PeakTimeLine layer;
    int grains = 0;
    prepareOverview (layer, grains, showRise);
    for (auto _ : state)
    {
        orva::IntRange columns (0, overviewWidth);
        benchmark::DoNotOptimize (layer.updateDisplayTabs (columns, overviewWidth));
    }
    if (layer.getLevelValues().size() != static_cast<size_t> (overviewWidth) || layer.getLevelMaximum() <= 0.0f
        || (showRise && layer.getRiseMaximum() <= 0.0f))
        state.SkipWithError ("the columns were not filled");
    state.SetLabel (showRise ? "level and rise" : "level (the overview)");
    state.counters["grains"] = grains;
}
BENCHMARK (BM_PeakUpdateDisplayTabsWholeTrack)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// One paint of the overview's curve, the whole track in view.
static void BM_PeakOverviewPaint (benchmark::State& state)
{
    orva::PeakTimeLine layer;
    int grains = 0;
    prepareOverview (layer, grains);
    juce::Image image (juce::Image::ARGB, overviewWidth, overviewHeight, true);
    juce::Graphics g (image);
    for (auto _ : state)
    {
        g.fillAll (juce::Colours::black);
        layer.paint (g, image.getBounds(), 0.0, grains * grainMs);
    }
    int painted = 0;
    for (int x = 0; x < overviewWidth; ++x)
        painted += image.getPixelAt (x, overviewHeight / 2) != juce::Colour (juce::Colours::black);
    if (painted < overviewWidth / 2)
        state.SkipWithError ("the curve was not painted");
}
BENCHMARK (BM_PeakOverviewPaint)->Unit (benchmark::kMicrosecond);
