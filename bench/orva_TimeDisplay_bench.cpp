// One deck's display work in one frame: its time display moves by a millisecond, so one
// digit cell changes, the frame redraws that cell, and the display is painted offscreen
// (the unchanged cells come from their buffers). The goal is under 0.1 ms.

#include "orva/ui/components/orva_TimeDisplay.h"
#include "orva/ui/utility/orva_RefreshManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_TimeDisplayFrame (benchmark::State& state)
{
    auto* manager = orva::RefreshManager::getInstance();
    manager->stopFrameTimer(); // frames are run here, not by the message loop

    orva::TimeDisplay display;
    display.setKindFont (orva::Typeset::mainFontKind, juce::Font ("DejaVu Sans", 20.0f, juce::Font::bold));
    display.setKindColour (orva::mainColourKind, juce::Colours::orange);
    display.setBounds (0, 0, 160, 40); // a deck's elapsed-time slot
    juce::Image canvas (juce::Image::ARGB, 160, 40, true);

    const double start = 207.25;
    auto paintFrame = [&] (double seconds)
    {
        display.setCurrentTime (juce::RelativeTime (seconds));
        manager->refreshNow();
        juce::Graphics g (canvas);
        display.paintEntireComponent (g, false);
    };
    paintFrame (start);
    paintFrame (start); // the first frame has frame time 0 and redraws nobody

    const juce::String leftBefore = display.getLeftDigits().getDigits();
    long frames = 0;
    for (auto _ : state)
    {
        // 3:27.250 and 3:27.251 in turn: only the last millisecond digit changes.
        paintFrame (start + (++frames % 2) * 0.001);
    }

    const juce::String expectedRight = frames % 2 == 1 ? ":251" : ":250";
    if (display.getRightDigits().getDigits() != expectedRight || display.getLeftDigits().getDigits() != leftBefore
        || leftBefore != " 03:27")
        state.SkipWithError ("the display does not show the time it was given");

    int lit = 0;
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            lit += canvas.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    if (lit == 0)
        state.SkipWithError ("nothing was painted");

    manager->restartFrameTimer();
}
} // namespace

BENCHMARK (BM_TimeDisplayFrame)->Unit (benchmark::kMicrosecond);
