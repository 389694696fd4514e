// The recipes of the mixer panel (full and compact), its gain and equaliser cells, the
// centre zone and the recorder strip.

#include "orva/ui/utility/orva_BoxBuilder.h"

#include "OrvaImages.h"

namespace orva
{
namespace
{
using B = BoxBuilder;

// Starts a recipe: the root goes on the stack through push, since pushBox refuses an empty stack.
// The builder deletes nothing when it goes, so the root outlives it and is handed out by the
// recipe's last pop.
ComponentBox* startTree (BoxBuilder& builder, B::BoxType type, float value = 0.0f, const juce::String& name = {})
{
    auto* root = BoxBuilder::createBox (type, value, name);
    builder.push (root);
    return root;
}

// Puts a picture at a position inside a positioning box. pushImage adds a child without a
// position, so on its own it would break the pairing of the i-th position with the i-th child; the
// flat box takes the position and holds the image. The stack is the same afterwards.
void pushPicture (BoxBuilder& b, const char* position, const char* data, int size)
{
    b.pushPositionedBox (position, B::FlatBox, 0.0f, {});
    b.pushImage (data, size, -1, -1);
    b.pop();
}

ComponentBox* createMixerHeader()
{
    BoxBuilder b;
    startTree (b, B::ButterflyBox, 0.55f, "header");
    b.pushBox (B::PositioningBox, 0.0f, "monitorA");
    b.pushPositionedSlot ("2 2 61 29", "cueSwitchA");
    b.pop();
    b.pushBox (B::PositioningBox, 0.0f, {});
    b.pushPositionedBox ("50%c 50%c 141 39", B::PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("0 50%c 39 0M", "masterVolume");
    pushPicture (b, "31 1 61 17", OrvaResources::text_master_volume_png, OrvaResources::text_master_volume_pngSize);
    b.pushPositionedSlot ("0Rr 50%c 39 0M", "cueVolume");
    pushPicture (b, "31Rr 0Rr 61 17", OrvaResources::text_cue_monitor_png, OrvaResources::text_cue_monitor_pngSize);
    b.pop();
    b.pop();
    b.pushBox (B::PositioningBox, 0.0f, "monitorB");
    b.pushPositionedSlot ("2Rr 2 61 29", "cueSwitchB");
    b.pop();
    return b.pop();
}

// Lets a slot have a position where the parent is not a positioning box: the wrapper takes one
// child place in the parent, and the slot is its only child.
void pushPositionedSlotIn (BoxBuilder& b, const char* position, const char* slot)
{
    b.pushBox (B::PositioningBox, 0.0f, {});
    b.pushPositionedSlot (position, slot);
    b.pop();
}

// Stacks the three slots in a column and leaves the stack as it was. The names must be those given
// to insertComponent later.
void pushEqualiserColumn (BoxBuilder& b, const char* treble, const char* mid, const char* bass)
{
    b.pushInvertedBox (B::FlatBox, 0.0f, {});
    b.pushSlot (treble);
    b.pushSlot (mid);
    b.pushSlot (bass);
    b.pop();
}

// Builds channel A, the centre and channel B first, with empty slots for the cells, and inserts
// the cells once the stack is empty. Each branch on compact must leave as many boxes open as the
// other, because the pops after it are shared.
ComponentBox* createMixerBody (bool compact)
{
    BoxBuilder b;
    if (auto* root = dynamic_cast<orva::ConstrainingBox*> (startTree (b, B::ConstrainingBox)))
        root->setSizeLimits (10, 10, 800, 300, false, false);
    b.pushBox (B::ButterflyBox, -98.0f, "body");

    // Channel A: input selector above the gain (and equaliser) cells, meter on the centre side.
    b.pushInvertedBox (B::DualBox, compact ? 0.3f : -30.0f, {});
    pushPositionedSlotIn (b, "50%c 50%c 82 26", "inputModeSelectorAComponent");
    // Needed by the positioned push that follows; channel B has no such box, so it closes one box
    // fewer.
    b.pushBox (B::PositioningBox, 0.0f, {});
    if (compact)
        b.pushPositionedBox ("1 0 1M 0M", B::DualBox, 0.9f, {});
    else
        b.pushPositionedInvertedBox ("1 0 1M 0M", B::DualBox, 0.25f, {});
    b.pushSlot ("gainA");
    if (compact)
    {
        pushPositionedSlotIn (b, "0 10 0M 20M", "meterAView");
    }
    else
    {
        // The full cell nests a second dual box for the equaliser column and the meter; the
        // compact one puts the meter straight after the gain slot.
        b.pushBox (B::DualBox, 0.83f, {});
        pushEqualiserColumn (b, "trebleA", "midA", "bassA");
        pushPositionedSlotIn (b, "50%c 50%c 10 2M", "meterAView");
        b.pop();
    }
    // Closes the gain box, the positioning box around it and the channel, which leaves "body" on
    // top.
    b.pop();
    b.pop();
    b.pop();

    b.pushBox (B::ButterflyBox, -20.0f, "center");
    pushPositionedSlotIn (b, "50%c 8 37 10M", "faderA");
    pushPositionedSlotIn (b, "50%c 8 0M 10M", "masterMeterView");
    pushPositionedSlotIn (b, "50%c 8 37 10M", "faderB");
    b.pop();

    // Channel B mirrors A: meter on the centre side, left of its cells.
    b.pushInvertedBox (B::DualBox, compact ? 0.3f : -30.0f, {});
    pushPositionedSlotIn (b, "50%c 50%c 82 26", "inputModeSelectorBComponent");
    if (compact)
    {
        // The meter is pushed before the gain here and after it in channel A; that order makes the
        // mirror image.
        b.pushBox (B::DualBox, 0.11f, {});
        pushPositionedSlotIn (b, "0 10 0M 20M", "meterBView");
        b.pushSlot ("gainB");
    }
    else
    {
        b.pushInvertedBox (B::DualBox, 0.25f, {});
        b.pushSlot ("gainB");
        b.pushBox (B::DualBox, 0.17f, {});
        pushPositionedSlotIn (b, "50%c 50%c 10 2M", "meterBView");
        pushEqualiserColumn (b, "trebleB", "midB", "bassB");
        b.pop();
    }
    b.pop();
    b.pop();

    b.pop();
    auto* root = b.pop();

    // The slot names must match the ones pushed above. The first argument puts the knob on the
    // right: true for gain A and the equaliser of B, false for gain B and the equaliser of A.
    root->insertComponent (BoxBuilder::createEQSection (true, "gain", "muteA", "gainKnobA"), "gainA");
    root->insertComponent (BoxBuilder::createEQSection (false, "gain", "muteB", "gainKnobB"), "gainB");
    if (! compact)
    {
        root->insertComponent (BoxBuilder::createEQSection (false, "treble", "trebleKillA", "trebleKnobA"), "trebleA");
        root->insertComponent (BoxBuilder::createEQSection (false, "mid", "midKillA", "midKnobA"), "midA");
        root->insertComponent (BoxBuilder::createEQSection (false, "bass", "bassKillA", "bassKnobA"), "bassA");
        root->insertComponent (BoxBuilder::createEQSection (true, "treble", "trebleKillB", "trebleKnobB"), "trebleB");
        root->insertComponent (BoxBuilder::createEQSection (true, "mid", "midKillB", "midKnobB"), "midB");
        root->insertComponent (BoxBuilder::createEQSection (true, "bass", "bassKillB", "bassKnobB"), "bassB");
    }
    return root;
}

ComponentBox* createMixerFooter()
{
    BoxBuilder b;
    startTree (b, B::ButterflyBox, 0.8f, "footer");
    b.pushBox (B::PositioningBox, 0.0f, {});
    pushPicture (b, "50%c 50%c 22 23", OrvaResources::text_a_png, OrvaResources::text_a_pngSize);
    b.pop();
    pushPositionedSlotIn (b, "50%c 50%c 0M 37", "crossfader");
    b.pushBox (B::PositioningBox, 0.0f, {});
    pushPicture (b, "50%c 50%c 22 23", OrvaResources::text_b_png, OrvaResources::text_b_pngSize);
    b.pop();
    return b.pop();
}

// A picture's bytes and their count; the bytes stay in the embedded resources and are not owned
// here.
struct BandLabel
{
    const char* data;
    int size;
};

/** The caption of a cell: the "l" pictures on one side, the "r" ones on the other. */
bool findBandLabel (const juce::String& band, bool leftPicture, BandLabel& label)
{
    using namespace OrvaResources;
    const struct { const char* band; BandLabel left, right; } table[] = {
        { "gain", { text_l_gainmute_png, text_l_gainmute_pngSize }, { text_r_gainmute_png, text_r_gainmute_pngSize } },
        { "treble", { text_l_treb_png, text_l_treb_pngSize }, { text_r_treb_png, text_r_treb_pngSize } },
        { "mid", { text_l_mid_png, text_l_mid_pngSize }, { text_r_mid_png, text_r_mid_pngSize } },
        { "bass", { text_l_bass_png, text_l_bass_pngSize }, { text_r_bass_png, text_r_bass_pngSize } },
    };
    // The match is case-sensitive; an unknown band leaves the label untouched and gives false.
    for (const auto& row : table)
        if (band == row.band)
        {
            label = leftPicture ? row.left : row.right;
            return true;
        }
    return false;
}
} // namespace

ComponentBox* BoxBuilder::createEQSection (bool knobRight, const juce::String& band,
                                           const juce::String& buttonSlot, const juce::String& knobSlot)
{
    // Any other name gets the narrower equaliser layout, 71 instead of 82. An unknown band has no
    // caption but still gets its button and knob slots.
    const bool gain = band == "gain";
    BoxBuilder b;
    startTree (b, PositioningBox);
    b.pushPositionedBox (gain ? "50%c 50%c 82 41" : "50%c 50%c 71 41", PositioningBox, 0.0f, {});

    // The gain cell uses the "l" picture when its knob is on the right, the equaliser
    // cells the "r" one.
    BandLabel label {};
    // With "treble" and the knob on the left, gain and knobRight are both false, so they are equal
    // and text_l_treb_png is chosen; with the knob on the right it is text_r_treb_png.
    if (findBandLabel (band, gain == knobRight, label))
    {
        const char* position = gain ? (knobRight ? "0 0 54 17" : "1Rr 0 54 17")
                                    : (knobRight ? "0 0 40 17" : "0Rr 0 40 17");
        pushPicture (b, position, label.data, label.size);
    }
    const char* buttonPosition = gain ? (knobRight ? "0 0Rr 54 22" : "0Rr 0Rr 54 22")
                                      : (knobRight ? "0 0Rr 40 22" : "0Rr 0Rr 40 22");
    b.pushPositionedSlot (buttonPosition, buttonSlot);
    b.pushPositionedSlot (knobRight ? "0Rr 0 39 39" : "0 0 39 39", knobSlot);
    b.pop();
    return b.pop();
}

ComponentBox* BoxBuilder::createMixer (bool compact)
{
    BoxBuilder b;
    startTree (b, StackBox);
    // Must be the first child, so that it is drawn behind the boxes added after it.
    b.pushOpaqueImage (OrvaResources::mixer_png, OrvaResources::mixer_pngSize, 150, 141);
    b.pushInvertedBox (ButterflyBox, compact ? 0.6f : 0.7f, "mixer");
    b.pushSlot ("mixerHeader");
    b.pushSlot ("mixerBody");
    b.pushSlot ("mixerFooter");
    b.pop();
    auto* root = b.pop();
    root->insertComponent (createMixerHeader(), "mixerHeader");
    root->insertComponent (createMixerBody (compact), "mixerBody");
    root->insertComponent (createMixerFooter(), "mixerFooter");
    return root;
}

ComponentBox* BoxBuilder::createCenterZone (bool, bool withRecorder)
{
    BoxBuilder b;
    // The "recordZone" slot exists only with the recorder, so code that fills it must have asked
    // for one.
    if (withRecorder)
    {
        startTree (b, DualBox, -26.0f);
        invert (b.getTop());
        b.pushSlot ("recordZone");
    }
    else
    {
        startTree (b, FlatBox, 0.0f);
    }
    b.pushSlot ("mixerZone");
    return b.pop();
}

ComponentBox* BoxBuilder::createRecorder()
{
    BoxBuilder b;
    startTree (b, StackBox);
    b.pushOpaqueImage (OrvaResources::rec_background_png, OrvaResources::rec_background_pngSize, -1, -1);
    b.pushBox (PositioningBox, 0.0f, {});
    // The starts 2, 34 and 66 step by the slot width of 32, so the three slots touch; changing one
    // width means moving its neighbours.
    b.pushPositionedSlot ("2 50%c 32 24", "recordA");
    b.pushPositionedSlot ("34 50%c 32 24", "recordB");
    b.pushPositionedSlot ("66 50%c 32 24", "recordMix");
    b.pushPositionedSlot ("70%c 50%c 92 24", "recordTime");
    b.pushPositionedSlot ("50%c 50%c 92 24", "recordFormat");
    b.pushPositionedSlot ("2Rr 50%c 32 24", "toggleRecord");
    b.pop();
    return b.pop();
}
} // namespace orva
