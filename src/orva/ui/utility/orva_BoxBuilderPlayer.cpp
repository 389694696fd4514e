// The recipes of a deck panel: the deck tree with its sections and the controller
// section. Each position table gives the regular (left deck) and the mirrored layout.

#include "orva/ui/utility/orva_BoxBuilder.h"

#include "OrvaImages.h"

namespace orva
{
namespace
{
using B = BoxBuilder;

// The limits bind the first child of a ConstrainingBox, not the box itself. For another box type
// the cast gives null and nothing happens. The two false flags switch centring off, so a child
// smaller than its box stays at the top-left corner.
void setLimits (ComponentBox* box, int minW, int minH, int maxW, int maxH)
{
    if (auto* constraining = dynamic_cast<orva::ConstrainingBox*> (box))
        constraining->setSizeLimits (minW, minH, maxW, maxH, false, false);
}

// The first box pushed becomes the root of the tree. It is returned as well so that its limits can
// be set while the builder still holds it open.
ComponentBox* startTree (BoxBuilder& builder, B::BoxType type)
{
    auto* root = BoxBuilder::createBox (type, 0.0f, {});
    builder.push (root);
    return root;
}

const char* pick (bool regular, const char* regularPosition, const char* mirroredPosition)
{
    return regular ? regularPosition : mirroredPosition;
}

// The builder works as a stack: a pushed box stays open and takes what follows until its pop,
// while slots and images are leaves that need no pop. The pops must balance, because the last one
// has to return the root. Both layouts use the same slot names, so code that fills a deck by name
// need not know which side it is on.
ComponentBox* createDeck (bool regular)
{
    BoxBuilder b;
    setLimits (startTree (b, B::ConstrainingBox), 308, 184, 2048, 400);
    // Two layers share the full area. The second is drawn in front, yet clicks on its empty parts
    // still reach the first, because boxes let clicks through to what is behind them.
    b.pushBox (B::StackBox, 0.0f, {});

    b.pushBox (B::PositioningBox, 0.0f, {});
    // The values are left, top, width and height. M means the parent's size less that number, and
    // Rr measures from the parent's right or bottom edge to the child's own. Here a left of 2 with
    // a width of 4M leaves 2 pixels on both sides.
    b.pushPositionedSlot ("2 0 4M 28", "headerSection");
    b.pushPositionedSlot (pick (regular, "2 30 78M 118M", "2Rr 30 78M 118M"), "waveSection");
    b.pushPositionedSlot (pick (regular, "4Rr 30 74 118M", "4 30 74 118M"), "pitchSection");

    // The three large button slots of the second layer need 3 * 72 + 2 * 2 = 220 pixels beside
    // this box. Taking 224 off the width leaves room for them plus a 2-pixel margin on either side
    // of the box.
    b.pushPositionedBox (pick (regular, "2 2Rr 224M 46", "2Rr 2Rr 224M 46"), B::PositioningBox, 0.0f, {});
    // The two image boxes are 23 high and together fill the 46 pixels. Both leave 36 pixels free
    // at one end for the seek slots.
    b.pushPositionedBox (pick (regular, "0 0 36M 23", "36 0 36M 23"), B::FlatBox, 0.0f, {});
    b.pushOpaqueImage (OrvaResources::song_top_png, OrvaResources::song_top_pngSize, 213, 23);
    b.pop();
    b.pushPositionedBox (pick (regular, "0 0Rr 36M 23M", "36 0Rr 36M 23M"), B::FlatBox, 0.0f, {});
    b.pushOpaqueImage (OrvaResources::song_bottom_png, OrvaResources::song_bottom_pngSize, 213, 23);
    b.pop();
    b.pushPositionedSlot (pick (regular, "2 2Rr 40M 42", "38 2Rr 40M 42"), "peakview");
    // In the regular layout the two seek slots cover 33 to 18 and 16 to 1 pixels from the right
    // edge, inside the free 36. They start at 46 - 35 = 11, just under seekLength, which ends at
    // 10.
    b.pushPositionedSlot (pick (regular, "18Rr 0Rr 15 35", "1 0Rr 15 35"), "seekBackward");
    b.pushPositionedSlot (pick (regular, "1Rr 0Rr 15 35", "18 0Rr 15 35"), "seekForward");
    b.pushPositionedSlot (pick (regular, "2Rr 36Rr 30 10", "1 0 30 10"), "seekLength");
    b.pop();
    b.pop();

    b.pushBox (B::PositioningBox, 0.0f, {});
    auto timeLabel = [&b] (const char* position) {
        b.pushPositionedBox (position, B::StackBox, 0.0f, {});
        b.pushImage (OrvaResources::text_time_png, OrvaResources::text_time_pngSize, -1, -1);
        b.pop();
    };
    auto remainLabel = [&b] (const char* position) {
        b.pushPositionedBox (position, B::StackBox, 0.0f, {});
        b.pushImage (OrvaResources::text_remain_png, OrvaResources::text_remain_pngSize, -1, -1);
        b.pop();
    };
    // The widths must add up to 100% in both branches: 35 + 35 + 20 + 10. A label is pushed right
    // after its display so that it is drawn over it: its 7 rows lie 82 to 75 pixels above the
    // bottom, and the display covers 86 to 48.
    if (regular)
    {
        b.pushPositionedSlot ("0 48Rr 35% 38", "elapsedTime");
        timeLabel ("30%Rr 75Rr 23 7");
        b.pushPositionedSlot ("35% 48Rr 35% 38", "remainingTime");
        remainLabel ("68%Rr 75Rr 35 7");
        b.pushPositionedSlot ("70% 48Rr 20% 38", "bpmDisplay");
        b.pushPositionedSlot ("90% 48Rr 10% 38", "pitchDisplay");
        b.pushPositionedSlot ("0Rr 2Rr 72 46", "playPauseSlot");
        b.pushPositionedSlot ("74Rr 2Rr 72 46", "cuePlaySlot");
        b.pushPositionedSlot ("148Rr 2Rr 72 46", "cuePauseSlot");
    }
    else
    {
        b.pushPositionedSlot ("65% 48Rr 35% 38", "remainingTime");
        remainLabel ("10Rr 75Rr 35 7");
        b.pushPositionedSlot ("30% 48Rr 35% 38", "elapsedTime");
        timeLabel ("65%Rr 75Rr 23 7");
        b.pushPositionedSlot ("10% 48Rr 20% 38", "bpmDisplay");
        b.pushPositionedSlot ("0 48Rr 10% 38", "pitchDisplay");
        b.pushPositionedSlot ("0 2Rr 72 46", "cuePauseSlot");
        b.pushPositionedSlot ("74 2Rr 72 46", "cuePlaySlot");
        b.pushPositionedSlot ("148 2Rr 72 46", "playPauseSlot");
    }
    b.pop();
    b.pop();

    auto* root = b.pop();
    // These names must match the slots pushed above, since insertComponent deletes a component
    // whose slot it cannot find.
    root->insertComponent (BoxBuilder::createHeaderSection (regular), "headerSection");
    root->insertComponent (BoxBuilder::createWaveSection (regular), "waveSection");
    root->insertComponent (BoxBuilder::createPitchSection (regular), "pitchSection");
    return root;
}
} // namespace

// The two sides share one recipe, so a new slot has to be placed for both in createDeck.
ComponentBox* BoxBuilder::createPlayer (juce::Colour colour, bool regular)
{
    return regular ? createRegularPlayer (colour) : createGoofyPlayer (colour);
}

ComponentBox* BoxBuilder::createRegularPlayer (juce::Colour) { return createDeck (true); }
ComponentBox* BoxBuilder::createGoofyPlayer (juce::Colour) { return createDeck (false); }

// The two mode slots swap ends, while the middle stays put: 70 pixels at either end hold a
// 66-pixel slot and a gap of 4. The info slot gets the height that remains under the 10-pixel
// reset row.
ComponentBox* BoxBuilder::createHeaderSection (bool regular)
{
    BoxBuilder b;
    startTree (b, PositioningBox);
    b.pushPositionedSlot (pick (regular, "0 50%c 66 28", "0Rr 50%c 66 28"), "scratchMode");
    b.pushPositionedSlot ("70 0 140M 10", "resetSlot");
    b.pushPositionedSlot ("70 10 140M 10M", "infoSlot");
    b.pushPositionedSlot (pick (regular, "0Rr 50%c 66 28", "0 50%c 66 28"), "pitchMode");
    return b.pop();
}

ComponentBox* BoxBuilder::createWaveSection (bool regular)
{
    BoxBuilder b;
    // In a deck 400 high the wave slot is 400 - 118 = 282 high, but the content stops at 230 and
    // stays at the top.
    setLimits (startTree (b, ConstrainingBox), 10, 10, 2048, 230);
    b.pushBox (PositioningBox, 0.0f, {});
    // Pushed first, so the two background images lie behind the waveform and its controls.
    b.pushPositionedInvertedBox ("0 0 0M 0M", FlatBox, 0.0f, {});
    b.pushOpaqueImage (OrvaResources::wave_top_png, OrvaResources::wave_top_pngSize, 67, 100);
    b.pushOpaqueImage (OrvaResources::wave_bottom_png, OrvaResources::wave_bottom_pngSize, 0, 100);
    b.pop();
    b.pushPositionedSlot ("1 3 2M 5M", "waveform");
    // The height of 100 fits createWaveSideSection, whose last slot ends at 80 + 20.
    b.pushPositionedSlot (pick (regular, "2 50%c 20 100", "2Rr 50%c 20 100"), "waveformControls");
    b.pop();
    auto* root = b.pop();
    root->insertComponent (createWaveSideSection(), "waveformControls");
    return root;
}

ComponentBox* BoxBuilder::createWaveSideSection()
{
    BoxBuilder b;
    startTree (b, PositioningBox);
    b.pushPositionedSlot ("50%c 0 20 20", "zoomIn");
    b.pushPositionedSlot ("50%c 20 20 20", "zoomReset");
    b.pushPositionedSlot ("50%c 41 20 20", "zoomOut");
    b.pushPositionedSlot ("50%c 80 20 20", "scrollMode");
    return b.pop();
}

// The section is split into halves. In the deck's 74-pixel slot a half is 37 wide, which is
// exactly the width of the slider slot.
ComponentBox* BoxBuilder::createPitchSection (bool regular)
{
    BoxBuilder b;
    setLimits (startTree (b, ConstrainingBox), 10, 10, 2048, 230);
    b.pushBox (PositioningBox, 0.0f, {});
    // Five slots of 20 run from 20 to 120, which leaves 20 pixels above and below in the 140-pixel
    // box and keeps pitchReset at its centre.
    auto buttons = [&b] (const char* position) {
        b.pushPositionedBox (position, PositioningBox, 0.0f, {});
        b.pushPositionedSlot ("50%c 20 26 20", "bendDown");
        b.pushPositionedSlot ("50%c 40 26 20", "finePitchDown");
        b.pushPositionedSlot ("50%c 60 26 20", "pitchReset");
        b.pushPositionedSlot ("50%c 80 26 20", "finePitchUp");
        b.pushPositionedSlot ("50%c 100 26 20", "bendUp");
        b.pop();
    };
    auto slider = [&b] (const char* position) {
        b.pushPositionedBox (position, PositioningBox, 0.0f, {});
        b.pushPositionedSlot ("50%c 1 37 2M", "pitchSlider");
        b.pop();
    };
    if (regular)
    {
        buttons ("0 50%c 50% 140");
        slider ("0Rr 0 50% 0M");
    }
    else
    {
        slider ("0 0 50% 0M");
        buttons ("0Rr 50%c 50% 140");
    }
    b.pop();
    return b.pop();
}

ComponentBox* BoxBuilder::createOrvan (juce::Colour, bool regular)
{
    BoxBuilder b;
    startTree (b, StackBox);
    // The image goes in before the slot layer, so it forms the background.
    if (regular)
        b.pushOpaqueImage (OrvaResources::l_orvan_png, OrvaResources::l_orvan_pngSize, 22, 249);
    else
        b.pushOpaqueImage (OrvaResources::r_orvan_png, OrvaResources::r_orvan_pngSize, 22, 249);
    b.pushBox (PositioningBox, 0.0f, {});
    // The loop slot ends at 2 + 219 = 221 and the locator slot takes 100 at the far end, so the
    // middle slot gives up 221 + 100 = 321. A change to one width must be carried into the other
    // strings.
    b.pushPositionedSlot (pick (regular, "2 2 219 4M", "2Rr 2 219 4M"), "loopSection");
    b.pushPositionedSlot (pick (regular, "221 2 321M 4M", "221Rr 2 321M 4M"), "miscSection");
    b.pushPositionedSlot (pick (regular, "0Rr 1 100 2M", "0 1 100 2M"), "locsSection");
    b.pop();
    auto* root = b.pop();
    root->insertComponent (createLoopSection (regular), "loopSection");
    root->insertComponent (createOrvanMiscSection (regular), "miscSection");
    root->insertComponent (createOrvanLocSection(), "locsSection");
    return root;
}

// The two inner trees are finished first and then inserted by name. Only their places are
// mirrored, so decrement stays left of increment on both sides. The automatic part needs 16 + 120
// + 16 = 152 pixels, and the manual part follows after a gap of 2.
ComponentBox* BoxBuilder::createLoopSection (bool regular)
{
    BoxBuilder manual;
    startTree (manual, PositioningBox);
    manual.pushPositionedSlot ("0 0 31 20", "loopIn");
    manual.pushPositionedSlot ("31 0 31 20", "loopOut");
    manual.pushPositionedSlot ("0 0Rr 63 20", "loopOnOff");
    auto* manualBox = manual.pop();

    BoxBuilder automatic;
    startTree (automatic, PositioningBox);
    automatic.pushPositionedSlot ("0 50%c 16 41", "autoLoopDecrementButton");
    automatic.pushPositionedSlot ("16 50%c 120 40", "beatButtons");
    automatic.pushPositionedSlot ("0Rr 50%c 16 41", "autoLoopIncrementButton");
    auto* automaticBox = automatic.pop();

    BoxBuilder b;
    startTree (b, PositioningBox);
    b.pushPositionedSlot (pick (regular, "0 50%c 152 40", "0Rr 50%c 152 40"), "autoLoop");
    b.pushPositionedSlot (pick (regular, "154 50%c 63 40", "154Rr 50%c 63 40"), "manualLoop");
    auto* root = b.pop();
    root->insertComponent (manualBox, "manualLoop");
    root->insertComponent (automaticBox, "autoLoop");
    return root;
}

ComponentBox* BoxBuilder::createOrvanMiscSection (bool regular)
{
    BoxBuilder sync;
    startTree (sync, PositioningBox);
    sync.pushPositionedBox ("50%c 50%c 84 41", PositioningBox, 0.0f, {});
    sync.pushPositionedSlot (pick (regular, "0 50%c 42 41", "0Rr 50%c 42 41"), "match");
    sync.pushPositionedSlot (pick (regular, "0Rr 50%c 42 41", "0 50%c 42 41"), "sync");
    sync.pop();
    auto* syncBox = sync.pop();

    BoxBuilder reverse;
    startTree (reverse, PositioningBox);
    reverse.pushPositionedBox ("50%c 1 18 7", FlatBox, 0.0f, {});
    reverse.pushImage (OrvaResources::text_reverse_png, OrvaResources::text_reverse_pngSize, -1, -1);
    reverse.pop();
    reverse.pushPositionedSlot ("0 0Rr 35 27", "reverse");
    auto* reverseBox = reverse.pop();

    BoxBuilder range;
    startTree (range, PositioningBox);
    range.pushPositionedBox ("50%c 1 53 7", FlatBox, 0.0f, {});
    range.pushImage (OrvaResources::text_pitchrange_png, OrvaResources::text_pitchrange_pngSize, -1, -1);
    range.pop();
    range.pushPositionedSlot ("0 0Rr 55 27", "pitchRangeSelector");
    auto* rangeBox = range.pop();

    // The three parts, 84 + 35 + 55 = 174 pixels wide, are centred as one block. Their offsets are
    // running sums: 0, 84 and 119.
    BoxBuilder b;
    startTree (b, PositioningBox);
    b.pushPositionedBox ("50%c 50%c 174 0M", PositioningBox, 0.0f, {});
    b.pushPositionedSlot (pick (regular, "0 50%c 84 41", "0Rr 50%c 84 41"), "syncSection");
    b.pushPositionedSlot (pick (regular, "84 50%c 35 37", "84Rr 50%c 35 37"), "reverseSection");
    b.pushPositionedSlot (pick (regular, "119 50%c 55 37", "119Rr 50%c 55 37"), "pitchRangeSection");
    b.pop();
    auto* root = b.pop();
    root->insertComponent (syncBox, "syncSection");
    root->insertComponent (reverseBox, "reverseSection");
    root->insertComponent (rangeBox, "pitchRangeSection");
    return root;
}

ComponentBox* BoxBuilder::createOrvanLocSection()
{
    BoxBuilder b;
    startTree (b, PositioningBox);
    // The first column leaves exactly the 20 pixels that the second one takes. Both are 42 high
    // and centred, so each locator lines up with the delocator of the same number.
    b.pushPositionedInvertedBox ("0 50%c 20M 42", FlatBox, 0.0f, {});
    for (auto* name : { "locator1", "locator2", "locator3" })
        b.pushSlot (name);
    b.pop();
    b.pushPositionedInvertedBox ("0Rr 50%c 20 42", FlatBox, 0.0f, {});
    for (auto* name : { "delocator1", "delocator2", "delocator3" })
        b.pushSlot (name);
    b.pop();
    return b.pop();
}
} // namespace orva
