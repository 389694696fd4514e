// One layout pass of a 300-box tree of depth 6 at 1280 x 800 (goal: under 1 ms), and
// the sliced drawing of a 282 x 300 image into 286 x 600 (goal: under 0.5 ms).

#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/ui/utility/orva_DrawableSlicedImage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
/** A tree of flat, dual and butterfly boxes filled breadth first, three children per
    box, slots at the leaves, until it holds the given number of boxes. */
std::unique_ptr<orva::ComponentBox> buildTree (int boxes, int& depth)
{
    auto root = std::make_unique<orva::FlatBox> (0.01f);
    std::vector<std::pair<orva::ComponentBox*, int>> level { { root.get(), 1 } };
    int made = 1;
    depth = 1;
    size_t next = 0;
    while (made < boxes && next < level.size())
    {
        auto [parent, parentDepth] = level[next++];
        for (int i = 0; i < 3 && made < boxes; ++i, ++made)
        {
            orva::ComponentBox* child = nullptr;
            switch (made % 4)
            {
                case 0: child = new orva::FlatBox (0.02f); break;
                case 1: child = new orva::ButterflyBox (0.3f, 0.01f); break;
                case 2: child = new orva::DualBox (0.4f, 0.0f); break;
                default: child = new orva::ComponentSlot ("slot" + juce::String (made)); break;
            }
            child->setAttitude ((parentDepth + i) % 2);
            parent->addAndMakeVisible (child);
            level.push_back ({ child, parentDepth + 1 });
            depth = juce::jmax (depth, parentDepth + 1);
        }
    }
    return root;
}

int countBoxes (const juce::Component& c)
{
    int n = dynamic_cast<const orva::ComponentBox*> (&c) != nullptr ? 1 : 0;
    for (auto* child : c.getChildren())
        n += countBoxes (*child);
    return n;
}

void BM_ComponentBoxLayoutPass (benchmark::State& state)
{
    int depth = 0;
    auto root = buildTree (300, depth);
    if (countBoxes (*root) != 300 || depth != 6)
    {
        state.SkipWithError ("the tree is not 300 boxes of depth 6");
        return;
    }
    root->setSize (1280, 800);
    auto* deepest = root.get();
    while (deepest->getNumChildComponents() > 0)
        deepest = dynamic_cast<orva::ComponentBox*> (deepest->getChildComponent (0));

    // Timed: the pass from another size to 1280 x 800, which lays out the whole tree.
    int changes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        root->setSize (640, 400);
        const auto before = deepest->getBounds();
        state.ResumeTiming();
        root->setSize (1280, 800);
        changes += deepest->getBounds() != before ? 1 : 0;
    }
    if (changes != (int) state.iterations())
        state.SkipWithError ("the layout passes did not reach the leaves");
}

void BM_DrawSlices (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 282, 300, false);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 282; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, 255));
    orva::DrawableSlicedImage drawable;
    drawable.setImage (image);
    drawable.setTargetSize (286, 600);
    drawable.setSlices (150, 141);

    juce::Image canvas (juce::Image::ARGB, 286, 600, true);
    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        drawable.drawSlices (g, {}, false);
    }
    if (canvas.getPixelAt (285, 599) != juce::Colour ((juce::uint8) 281, (juce::uint8) 299, 255)
        || canvas.getPixelAt (143, 400) != juce::Colour ((juce::uint8) 141, (juce::uint8) 150, 255))
        state.SkipWithError ("the sliced image was not drawn");
}
} // namespace

BENCHMARK (BM_ComponentBoxLayoutPass)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DrawSlices)->Unit (benchmark::kMicrosecond);
