/*
 * Builds mixer, centre zone and recorder trees, gives them a size and compares the slots'
 * rectangles, measured from the tree's root, with numbers worked out by hand. Further tests put a
 * normal and a compact tree into one Box and follow the widgets as its height crosses the
 * threshold, insert components under names a tree lacks, and compare a painted mixer with its
 * background picture. A tree has to be sized before its areas are read, and its empty slots filled
 * before it is painted.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OrvaImages.h"
#include "orva/ui/utility/orva_Box.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "support/ui_RecipeTools.h"

using namespace orva;
using juce::Rectangle;

TEST (MixerRecipes, TheFullMixerPlacesItsCellsFromTheHeaderToTheCrossfader)
{
    // The recipe returns a raw pointer that the caller owns. The argument picks the tree: false
    // for the full mixer, true for the compact one.
    std::unique_ptr<ComponentBox> mixer (BoxBuilder::createMixer (false));
    mixer->setSize (282, 300);
    const struct { const char* slot; Rectangle<int> area; } cases[] = {
        { "mixerHeader", { 0, 0, 282, 45 } },
        { "mixerBody", { 0, 45, 282, 210 } },
        { "mixerFooter", { 0, 255, 282, 45 } },
        { "cueSwitchA", { 2, 2, 61, 29 } },
        { "masterVolume", { 70, 3, 39, 39 } },
        { "cueSwitchB", { 218, 2, 61, 29 } },
        { "inputModeSelectorAComponent", { 5, 47, 82, 26 } },
        { "faderA", { 93, 53, 37, 200 } },
        { "masterMeterView", { 131, 53, 20, 200 } },
        { "faderB", { 152, 53, 37, 200 } },
        { "crossfader", { 28, 259, 226, 37 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (uitest::slotArea (*mixer, c.slot), c.area) << c.slot;

    // Knobs on the side of the centre for gain, on the outer side for the equaliser.
    const auto gainA = uitest::slotArea (*mixer, "gainKnobA"), muteA = uitest::slotArea (*mixer, "muteA");
    const auto trebleA = uitest::slotArea (*mixer, "trebleKnobA"), killA = uitest::slotArea (*mixer, "trebleKillA");
    const auto gainB = uitest::slotArea (*mixer, "gainKnobB"), trebleB = uitest::slotArea (*mixer, "trebleKnobB");
    EXPECT_EQ (gainA.getWidth(), 39);
    EXPECT_GT (gainA.getX(), muteA.getX());
    EXPECT_LT (trebleA.getX(), killA.getX());
    EXPECT_LT (gainB.getX(), trebleB.getX());
    EXPECT_LT (uitest::slotArea (*mixer, "trebleA").getY(), uitest::slotArea (*mixer, "bassA").getY());
    EXPECT_LT (uitest::slotArea (*mixer, "meterBView").getX(), trebleB.getX()) << "B's meter on the centre side";
    EXPECT_GT (uitest::slotArea (*mixer, "meterAView").getX(), trebleA.getX()) << "A's meter on the centre side";

    // The body's content never exceeds 800 x 300, at the top left.
    mixer->setSize (1000, 1000);
    // The body takes 210 of 300 above, a share of 0.7, and therefore 700 of 1000, while the
    // content inside it stops at 300.
    EXPECT_EQ (mixer->findSlot ("mixerBody")->getHeight(), 700);
    EXPECT_EQ (mixer->findComponent ("mixerBody")->getChildComponent (0)->getBounds(), Rectangle<int> (0, 0, 800, 300));
}

TEST (MixerRecipes, TheHoldersSwitchAtTheirThresholdsAndTheWidgetsKeepTheirIdentity)
{
    // The third argument is the lowest height that still shows the normal tree: 280 gives tree 0
    // and 279 gives tree 1.
    Box mixer (BoxBuilder::createMixer (false), BoxBuilder::createMixer (true), 280);
    auto& full = *mixer.getNormalBox();
    EXPECT_EQ (uitest::fillEmptySlots (full), 28);
    auto* gainKnob = full.findComponent ("gainKnobA");
    auto* crossfader = full.findComponent ("crossfader");
    auto* trebleKnob = full.findComponent ("trebleKnobB");

    // The steps cross the threshold in both directions and end where they began, so a widget has
    // to survive several moves between the trees.
    const struct { int height; int tree; } steps[] = { { 280, 0 }, { 279, 1 }, { 281, 0 }, { 100, 1 }, { 280, 0 } };
    for (const auto& step : steps)
    {
        mixer.setSize (286, step.height);
        EXPECT_EQ (mixer.getShownTree(), step.tree) << step.height;
        // The knob and the crossfader are looked up in whichever tree is shown. Finding the same
        // pointers there proves that the widgets move and are not made anew.
        auto& shown = step.tree == 0 ? full : *mixer.getCompactBox();
        EXPECT_EQ (shown.findComponent ("gainKnobA"), gainKnob) << step.height;
        EXPECT_EQ (shown.findComponent ("crossfader"), crossfader) << step.height;
        EXPECT_EQ (full.findComponent ("trebleKnobB"), trebleKnob) << "the equaliser stays in the full tree";
        EXPECT_TRUE (shown.isParentOf (gainKnob));
    }

    Box zone (BoxBuilder::createCenterZone (false, true), BoxBuilder::createCenterZone (true, true), 335);
    auto* holder = new uitest::Placeholder();
    zone.getNormalBox()->insertComponent (holder, "mixerZone");
    for (const auto& [height, tree] : { std::pair { 335, 0 }, std::pair { 334, 1 }, std::pair { 336, 0 } })
    {
        zone.setSize (286, height);
        EXPECT_EQ (zone.getShownTree(), tree) << height;
        auto& shown = tree == 0 ? *zone.getNormalBox() : *zone.getCompactBox();
        EXPECT_EQ (shown.findComponent ("mixerZone"), holder);
        EXPECT_EQ (uitest::slotArea (shown, "recordZone"), Rectangle<int> (0, 0, 286, 26));
        // The record zone keeps 26 pixels and the mixer gets the rest: 309 of 335, 308 of 334.
        EXPECT_EQ (uitest::slotArea (shown, "mixerZone"), Rectangle<int> (0, 26, 286, height - 26));
    }

    // Both trees come from the same recipe, so only getShownTree can tell them apart.
    Box recorder (BoxBuilder::createRecorder(), BoxBuilder::createRecorder(), 24);
    for (const auto& [height, tree] : { std::pair { 24, 0 }, std::pair { 23, 1 }, std::pair { 25, 0 } })
    {
        recorder.setSize (282, height);
        EXPECT_EQ (recorder.getShownTree(), tree) << height;
    }
    // At 32 high the 24-high buttons are centred, (32 - 24) / 2 = 4, and the right one starts at
    // 282 - 2 - 32 = 248.
    recorder.setSize (282, 32);
    EXPECT_EQ (uitest::slotArea (*recorder.getNormalBox(), "recordA"), Rectangle<int> (2, 4, 32, 24));
    EXPECT_EQ (uitest::slotArea (*recorder.getNormalBox(), "toggleRecord"), Rectangle<int> (248, 4, 32, 24));
}

TEST (MixerRecipes, MissingSlotsDeleteWhatIsInsertedThere)
{
    // Adds one to the caller's counter when destroyed, so the test sees a deletion without
    // touching the dead component.
    struct Counted : juce::Component { int& n; explicit Counted (int& count) : n (count) {} ~Counted() override { ++n; } };
    int deaths = 0;
    std::unique_ptr<ComponentBox> compact (BoxBuilder::createMixer (true));
    // The compact tree has no equaliser slots. A failed insert returns false and has already
    // deleted the component, so the caller must not use or delete it afterwards.
    EXPECT_FALSE (compact->insertComponent (new Counted (deaths), "trebleKnobA"));
    std::unique_ptr<ComponentBox> zone (BoxBuilder::createCenterZone (false, false));
    EXPECT_FALSE (zone->insertComponent (new Counted (deaths), "recordZone"));
    std::unique_ptr<ComponentBox> cell (BoxBuilder::createEQSection (true, "air", "b", "k"));
    cell->setSize (100, 50);
    // The cell is centred in 100 x 50, from 14 to 85 across and from 4 down in whole pixels. The
    // 39-wide knob ends at its right edge: 46 + 39 = 85.
    EXPECT_EQ (uitest::slotArea (*cell, "k"), Rectangle<int> (46, 4, 39, 39)) << "a 71 x 41 cell without a caption";
    EXPECT_EQ (cell->getChildComponent (0)->getNumChildComponents(), 2);
    EXPECT_EQ (deaths, 2);
}

TEST (MixerRecipes, TheMixerBackgroundStretchesOnlyItsMiddleRowAndColumn)
{
    const auto picture = juce::ImageCache::getFromMemory (OrvaResources::mixer_png, OrvaResources::mixer_pngSize);
    for (const auto& [w, h] : { std::pair { 282, 300 }, std::pair { 320, 400 } })
    {
        std::unique_ptr<ComponentBox> mixer (BoxBuilder::createMixer (false));
        mixer->setSize (w, h);
        uitest::fillEmptySlots (*mixer);
        const auto snapshot = mixer->createComponentSnapshot (mixer->getLocalBounds(), true, 1.0f);
        // The surplus over the picture's own 282 x 300. At the first size both are 0 and the
        // picture must appear pixel for pixel.
        const int dx = w - 282, dy = h - 300;
        // Each entry pairs a mixer pixel with its picture pixel. At 320 x 400 the surplus is 38
        // and 100, so picture pixel (260, 290) appears at (298, 390), while column 160, inside the
        // stretched band, still shows picture column 141.
        const struct { int x, y, px, py; } points[] = {
            { 0, 0, 0, 0 }, { w - 1, h - 1, 281, 299 }, { 0, 150, 0, 150 }, { w - 1, 150 + dy / 2, 281, 150 },
            { 141 + dx / 2, 0, 141, 0 }, { 141 + dx, 150 + dy, 141, 150 }, { 260 + dx, 290 + dy, 260, 290 },
        };
        for (const auto& p : points)
            EXPECT_EQ (snapshot.getPixelAt (p.x, p.y).getARGB(), picture.getPixelAt (p.px, p.py).getARGB())
                << w << "x" << h << " at " << p.x << "," << p.y;
    }
}
