/*
 * Checks the deck and its controller section in the regular and the mirrored layout. Tables pair a
 * layout, and for decks a size, with a slot and its expected rectangle; for each row a new tree is
 * built, sized and measured from its root. Two further tests look at what no slot exposes: the
 * content boxes and label pictures found by walking the tree, and the painted backgrounds compared
 * with their source images. The mirrored numbers are listed on their own because some groups are
 * shifted rather than reflected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "OrvaImages.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_DrawableSlicedImage.h"
#include "support/ui_RecipeTools.h"

using namespace orva;
using juce::Rectangle;

namespace
{
// One expectation: a deck of w x h in the given layout must have this slot at this area. The size
// is the one asked for, which may lie outside the deck's limits.
struct DeckCase
{
    bool regular;
    int w, h;
    const char* slot;
    Rectangle<int> area;
};

// Worked from the position texts by hand: the song area is 224 narrower than the deck,
// the sections 118 lower, and the deck is clamped into 308..2048 x 184..400.
const DeckCase deckCases[] = {
    { true, 800, 400, "playPauseSlot", { 728, 352, 72, 46 } },
    { true, 800, 400, "cuePlaySlot", { 654, 352, 72, 46 } },
    { true, 800, 400, "cuePauseSlot", { 580, 352, 72, 46 } },
    { true, 800, 400, "elapsedTime", { 0, 314, 280, 38 } },
    { true, 800, 400, "remainingTime", { 280, 314, 280, 38 } },
    { true, 800, 400, "bpmDisplay", { 560, 314, 160, 38 } },
    { true, 800, 400, "pitchDisplay", { 720, 314, 80, 38 } },
    { true, 800, 400, "headerSection", { 2, 0, 796, 28 } },
    { true, 800, 400, "waveSection", { 2, 30, 722, 282 } },
    { true, 800, 400, "pitchSection", { 722, 30, 74, 282 } },
    { true, 800, 400, "peakview", { 4, 354, 536, 42 } },
    { true, 800, 400, "seekBackward", { 545, 363, 15, 35 } },
    { true, 800, 400, "seekForward", { 562, 363, 15, 35 } },
    { true, 800, 400, "seekLength", { 546, 352, 30, 10 } },
    { true, 800, 400, "scratchMode", { 2, 0, 66, 28 } },
    { true, 800, 400, "pitchMode", { 732, 0, 66, 28 } },
    { true, 800, 400, "waveform", { 3, 33, 720, 225 } },
    { true, 800, 400, "zoomIn", { 4, 95, 20, 20 } },
    { true, 800, 400, "pitchSlider", { 759, 31, 37, 228 } },
    { true, 800, 400, "bendDown", { 728, 95, 26, 20 } },
    { false, 800, 400, "playPauseSlot", { 148, 352, 72, 46 } },
    { false, 800, 400, "cuePlaySlot", { 74, 352, 72, 46 } },
    { false, 800, 400, "cuePauseSlot", { 0, 352, 72, 46 } },
    { false, 800, 400, "elapsedTime", { 240, 314, 280, 38 } },
    { false, 800, 400, "remainingTime", { 520, 314, 280, 38 } },
    { false, 800, 400, "pitchDisplay", { 0, 314, 80, 38 } },
    { false, 800, 400, "waveSection", { 76, 30, 722, 282 } },
    { false, 800, 400, "pitchSection", { 4, 30, 74, 282 } },
    { false, 800, 400, "peakview", { 260, 354, 536, 42 } },
    { false, 800, 400, "seekBackward", { 223, 363, 15, 35 } },
    { false, 800, 400, "seekForward", { 240, 363, 15, 35 } },
    { false, 800, 400, "seekLength", { 223, 352, 30, 10 } },
    { false, 800, 400, "zoomIn", { 776, 95, 20, 20 } },
    { false, 800, 400, "pitchSlider", { 4, 31, 37, 228 } },
    { true, 308, 184, "playPauseSlot", { 236, 136, 72, 46 } },
    { true, 308, 184, "waveSection", { 2, 30, 230, 66 } },
    { true, 308, 184, "pitchSection", { 230, 30, 74, 66 } },
    { true, 308, 184, "elapsedTime", { 0, 98, 108, 38 } },
    { false, 308, 184, "waveSection", { 76, 30, 230, 66 } },
    { false, 308, 184, "pitchSection", { 4, 30, 74, 66 } },
    { false, 308, 184, "playPauseSlot", { 148, 136, 72, 46 } },
    // Outside the limits: never taller than 400, never smaller than 308 x 184.
    { true, 900, 600, "playPauseSlot", { 828, 352, 72, 46 } },
    { true, 200, 100, "playPauseSlot", { 236, 136, 72, 46 } },
};
} // namespace

// Sections are reflected: the wave section at 2, 722 wide, moves to 800 - 2 - 722 = 76. The
// transport buttons are only shifted: each moves left by 580, from 728, 654 and 580 to 148, 74 and
// 0, and so they keep their order from left to right. The time displays and the seek buttons keep
// theirs too.
TEST (DeckRecipes, SlotsSitWhereTheirPositionsPutThemInBothLayouts)
{
    for (const auto& c : deckCases)
    {
        std::unique_ptr<ComponentBox> deck (BoxBuilder::createPlayer (juce::Colours::orange, c.regular));
        // At 900 x 600 the deck grows in width only, so the play button moves right by 100 and
        // keeps its y of 352. At 200 x 100 it sits where a deck of 308 x 184 puts it, outside the
        // size asked for.
        deck->setSize (c.w, c.h);
        EXPECT_EQ (uitest::slotArea (*deck, c.slot), c.area)
            << (c.regular ? "regular " : "mirrored ") << c.w << "x" << c.h << " " << c.slot;
    }
}

TEST (DeckRecipes, TheSectionsContentStopsAt230AndTheTimeLabelsSitAboveTheirDisplays)
{
    for (bool regular : { true, false })
    {
        std::unique_ptr<ComponentBox> deck (BoxBuilder::createPlayer (juce::Colours::orange, regular));
        // The section is the deck's height less 118: 66 at 184, where the content fills it, and
        // 282 at 400, where the content stops at 230.
        for (const auto& [h, content] : { std::pair { 184, 66 }, std::pair { 400, 230 } })
        {
            deck->setSize (800, h);
            for (auto* section : { "waveSection", "pitchSection" })
            {
                auto* holder = deck->findComponent (section);
                ASSERT_NE (holder, nullptr);
                auto* inner = holder->getChildComponent (0);
                ASSERT_NE (inner, nullptr);
                EXPECT_EQ (inner->getBounds(), Rectangle<int> (0, 0, holder->getWidth(), content)) << section << " " << h;
            }
        }

        // The pictures are boxes of the tree, not slots: found by their images.
        deck->setSize (800, 400);
        std::vector<Rectangle<int>> labels;
        // A std::function and not a plain lambda, because the walk has to call itself by name.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
            // An image height of 7 is the only mark used to recognise the label pictures. Another
            // picture of that height in the deck would break the count below.
            if (auto* layer = dynamic_cast<SlicedImageLayer*> (&c); layer != nullptr && layer->getSlicedImage().getImage().getHeight() == 7)
                labels.push_back (uitest::areaIn (*deck, c));
            for (auto* child : c.getChildren())
                walk (*child);
        };
        walk (*deck);
        // Has to stop the test, since both entries are indexed next.
        ASSERT_EQ (labels.size(), 2u);
        // The walk meets the labels in tree order, and the mirrored deck holds them the other way
        // round.
        const auto time = regular ? labels[0] : labels[1];
        const auto remain = regular ? labels[1] : labels[0];
        // The labels are not reflected either. In the regular deck they end 40 and 16 short of
        // their displays' right edges, in the mirrored one 0 and 10, so each layout needs its own
        // numbers.
        EXPECT_EQ (time, regular ? Rectangle<int> (217, 318, 23, 7) : Rectangle<int> (497, 318, 23, 7));
        EXPECT_EQ (remain, regular ? Rectangle<int> (509, 318, 35, 7) : Rectangle<int> (755, 318, 35, 7));
    }
}

TEST (DeckRecipes, TheControllerSectionMirrorsItsSectionsButKeepsTheLocatorColumn)
{
    // At a width of 500 the loop section moves from 2 to 500 - 2 - 219 = 279. The match button is
    // one pixel off a plain reflection: 500 - 223 - 42 gives 235, and the layout puts it at 234.
    // The locator buttons stay left of their delocators in both layouts, 80 pixels apart.
    const struct { bool regular; const char* slot; Rectangle<int> area; } cases[] = {
        { true, "loopSection", { 2, 2, 219, 41 } },
        { true, "miscSection", { 221, 2, 179, 41 } },
        { true, "locsSection", { 400, 1, 100, 43 } },
        { true, "autoLoop", { 2, 2, 152, 40 } },
        { true, "manualLoop", { 156, 2, 63, 40 } },
        { true, "loopOnOff", { 156, 22, 63, 20 } },
        { true, "beatButtons", { 18, 2, 120, 40 } },
        { true, "match", { 223, 2, 42, 41 } },
        { true, "sync", { 265, 2, 42, 41 } },
        { true, "reverse", { 307, 14, 35, 27 } },
        { true, "pitchRangeSelector", { 342, 14, 55, 27 } },
        { true, "locator1", { 400, 1, 80, 14 } },
        { true, "delocator3", { 480, 29, 20, 14 } },
        { false, "loopSection", { 279, 2, 219, 41 } },
        { false, "miscSection", { 100, 2, 179, 41 } },
        { false, "locsSection", { 0, 1, 100, 43 } },
        { false, "autoLoop", { 346, 2, 152, 40 } },
        { false, "manualLoop", { 281, 2, 63, 40 } },
        { false, "match", { 234, 2, 42, 41 } },
        { false, "sync", { 192, 2, 42, 41 } },
        { false, "locator1", { 0, 1, 80, 14 } },
        { false, "delocator1", { 80, 1, 20, 14 } },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<ComponentBox> section (BoxBuilder::createOrvan (juce::Colours::orange, c.regular));
        section->setSize (500, 45);
        EXPECT_EQ (uitest::slotArea (*section, c.slot), c.area) << (c.regular ? "regular " : "mirrored ") << c.slot;
    }

    std::unique_ptr<ComponentBox> section (BoxBuilder::createOrvan (juce::Colours::orange, true));
    int deaths = 0;
    struct Counted : juce::Component { int& n; explicit Counted (int& count) : n (count) {} ~Counted() override { ++n; } };
    EXPECT_FALSE (section->insertComponent (new Counted (deaths), "pitchRangeLabel"));
    EXPECT_EQ (deaths, 1) << "no caption slot: the label is deleted";
}

TEST (DeckRecipes, ADeckPaintsItsBackgroundsAroundItsWidgets)
{
    std::unique_ptr<ComponentBox> deck (BoxBuilder::createPlayer (juce::Colours::orange, true));
    deck->setSize (800, 400);
    uitest::fillEmptySlots (*deck);
    // At a scale of 1.0 a snapshot pixel is a component pixel, so it can be compared with the
    // picture directly.
    const auto snapshot = deck->createComponentSnapshot (deck->getLocalBounds(), true, 1.0f);
    const auto songTop = juce::ImageCache::getFromMemory (OrvaResources::song_top_png, OrvaResources::song_top_pngSize);
    const auto songBottom = juce::ImageCache::getFromMemory (OrvaResources::song_bottom_png, OrvaResources::song_bottom_pngSize);
    const auto waveTop = juce::ImageCache::getFromMemory (OrvaResources::wave_top_png, OrvaResources::wave_top_pngSize);
    const auto waveBottom = juce::ImageCache::getFromMemory (OrvaResources::wave_bottom_png, OrvaResources::wave_bottom_pngSize);
    // Song area at (2, 352), 576 x 46; its pictures end 36 short of it; only column 23 stretches.
    EXPECT_EQ (snapshot.getPixelAt (2, 352).getARGB(), songTop.getPixelAt (0, 0).getARGB());
    // Column 10 lies left of the stretched column and is not moved. Column 539 is the last one
    // painted, as 576 - 36 = 540, and shows picture column 236.
    EXPECT_EQ (snapshot.getPixelAt (2 + 10, 352).getARGB(), songTop.getPixelAt (10, 0).getARGB());
    EXPECT_EQ (snapshot.getPixelAt (2 + 539, 352 + 1).getARGB(), songTop.getPixelAt (236, 1).getARGB());
    EXPECT_EQ (snapshot.getPixelAt (2 + 300, 397).getARGB(), songBottom.getPixelAt (100, 22).getARGB());
    // Wave section at (2, 30), 722 x 230: two halves of 115; the seam rows are alike, and
    // a stretched band keeps its border pixels exact (no seam over the layer's backing).
    EXPECT_EQ (snapshot.getPixelAt (2, 30).getARGB(), waveTop.getPixelAt (0, 0).getARGB());
    // Each half is stretched in height to 115 rows. Row 114 ends the upper half and must show its
    // picture's row 67, and row 115 begins the lower picture at its row 0.
    EXPECT_EQ (snapshot.getPixelAt (2 + 721, 30 + 114).getARGB(), waveTop.getPixelAt (199, 67).getARGB());
    EXPECT_EQ (snapshot.getPixelAt (2 + 721, 30 + 115).getARGB(), waveBottom.getPixelAt (199, 0).getARGB());
    EXPECT_EQ (snapshot.getPixelAt (2 + 400, 30 + 229).getARGB(), waveBottom.getPixelAt (100, 66).getARGB());
}
