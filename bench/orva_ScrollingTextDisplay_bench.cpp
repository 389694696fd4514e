// One frame of 50 deck-style marquees, all scrolling: each one computes its position from
// the frame time and, when it moved, is painted offscreen from its rendered text image.
// The goal is under 0.5 ms.

#include "orva/ui/components/orva_ScrollingTextDisplay.h"
#include "orva/ui/utility/orva_RefreshManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void BM_ScrollingTextDisplayFrame (benchmark::State& state)
{
    auto* manager = orva::RefreshManager::getInstance();
    manager->stopFrameTimer(); // the frames' times are chosen here

    constexpr int count = 50;
    std::vector<std::unique_ptr<orva::ScrollingTextDisplay>> displays;
    for (int i = 0; i < count; ++i)
    {
        auto display = std::make_unique<orva::ScrollingTextDisplay>();
        display->setKindFont (orva::Typeset::mainFontKind, juce::Font ("DejaVu Sans", 14.0f, juce::Font::plain));
        display->setKindColour (orva::backgroundColourKind, juce::Colours::transparentBlack);
        display->setKindColour (orva::mainColourKind, juce::Colours::orange);
        display->setBounds (0, 0, 240, 20);
        display->setText ("Artist " + juce::String (i) + " - A title far longer than the deck's marquee can show at once");
        displays.push_back (std::move (display));
    }
    juce::Image canvas (juce::Image::ARGB, 240, 20, true);

    // Past the 1.5 s standstill; one 60 Hz frame later each time.
    double frameTime = manager->getLastFrameTime() + 2000.0;
    long moved = 0;
    for (auto _ : state)
    {
        frameTime += 1000.0 / 60.0;
        for (auto& display : displays)
        {
            const int before = display->getScrollOffset();
            display->refreshNow (frameTime);
            if (display->getScrollOffset() != before)
            {
                ++moved;
                juce::Graphics g (canvas);
                display->paintEntireComponent (g, false);
            }
        }
    }

    int lit = 0;
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            lit += canvas.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    if (moved == 0 || lit == 0 || ! displays.front()->isAnimated())
        state.SkipWithError ("the marquees did not scroll or paint");

    manager->restartFrameTimer();
}
} // namespace

BENCHMARK (BM_ScrollingTextDisplayFrame)->Unit (benchmark::kMicrosecond);
