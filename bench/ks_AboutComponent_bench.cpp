// Building the preferences' about page as the panel does on every selection: the three
// texts decoded, the three pictures decoded (the image cache emptied each time), the
// page laid out at its size in the preferences window. The goal is under 20 ms.

#include "kestrune/ui/ks_AboutComponent.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void BM_AboutPageBuild (benchmark::State& state)
{
    bool built = true;
    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        std::unique_ptr<juce::Component> page (kestrune::createAboutComponent());
        page->setBounds (0, 75, 450, 425);
        auto* about = dynamic_cast<kestrune::AboutComponent*> (page.get());
        built = built && about != nullptr && about->getPanel().getNumLinks() == 3
                && about->getPanel().getCredits().getTextHeight() > 303.0f
                && about->getPanel().getLink (2)->getButton().getNormalImage() != nullptr;
        benchmark::DoNotOptimize (page.get());
    }
    if (! built)
        state.SkipWithError ("the about page was not built with its text and three links");
}
} // namespace

BENCHMARK (BM_AboutPageBuild)->Unit (benchmark::kMillisecond);
