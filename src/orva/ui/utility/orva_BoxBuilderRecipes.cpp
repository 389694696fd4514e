// The recipes of the application frame, the beat matcher, the device frames and the
// browser panels.

#include "orva/ui/utility/orva_BoxBuilder.h"

#include "OrvaImages.h"
#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

namespace orva
{
namespace
{
using B = BoxBuilder;

// With a centre flag set, a child that is smaller than its box because of the maximum is moved to
// the middle on that axis. Without it the child stays at the left or top.
void setLimits (ComponentBox* box, int minW, int minH, int maxW, int maxH, bool centreH, bool centreV)
{
    if (auto* constraining = dynamic_cast<orva::ConstrainingBox*> (box))
        constraining->setSizeLimits (minW, minH, maxW, maxH, centreH, centreV);
}

ComponentBox* startTree (BoxBuilder& builder, B::BoxType type, float value = 0.0f, const juce::String& name = {})
{
    auto* root = BoxBuilder::createBox (type, value, name);
    builder.push (root);
    return root;
}

// The box opened here is closed again, so the caller's box is still the open one and the next push
// lands in front of the background.
void pushLogoBackground (BoxBuilder& b)
{
    b.pushInvertedBox (B::DualBox, 0.5f, {});
    b.pushOpaqueImage (OrvaResources::logo_back_top_png, OrvaResources::logo_back_top_pngSize, -1, -1);
    b.pushOpaqueImage (OrvaResources::logo_back_bottom_png, OrvaResources::logo_back_bottom_pngSize, -1, -1);
    b.pop();
}
} // namespace

// The label is drawn once into an image and reused until it is repainted. The caller owns it until
// it is handed to a slot.
DeviceLabelComponent* createDeviceLabel (const juce::String& text, bool vertical)
{
    auto* label = new DeviceLabelComponent (text, vertical);
    label->setBufferedToImage (true);
    return label;
}

// The negative size fixes the middle cell at 286 pixels, and the two players share the rest: a
// width of 1286 gives 500, 286 and 500. The order of the cells is the order of the places. In a
// session 2086 wide a player's cell is 900, so the player stops at 800 and is centred with 50
// pixels on each side.
ComponentBox* BoxBuilder::createSession()
{
    BoxBuilder b;
    startTree (b, PositioningBox);
    b.pushPositionedBox ("0 0 0M 0M", ButterflyBox, -286.0f, "sessionButterfly");
    const struct { const char* slot; int maximumWidth; } cells[] = { { "playerA", 800 }, { "mixer", 320 }, { "playerB", 800 } };
    for (const auto& cell : cells)
    {
        setLimits (b.pushBox (ConstrainingBox, 0.0f, {}), 10, 10, cell.maximumWidth, 400, true, false);
        b.pushSlot (cell.slot);
        b.pop();
    }
    b.pop();
    return b.pop();
}

// Fixed ends of 101 pixels enclose a middle part of the width less 202, so the three parts meet
// without a gap. In each part the background is pushed before the slot and therefore lies behind
// it.
ComponentBox* BoxBuilder::createBeatMatcherBar()
{
    BoxBuilder b;
    startTree (b, PositioningBox);

    b.pushPositionedBox ("0 0 101 98", StackBox, 0.0f, {});
    pushLogoBackground (b);
    b.pushSlot ("logoComponent");
    b.pop();

    b.pushPositionedBox ("101Rr 0 202M 98", StackBox, 0.0f, {});
    b.pushInvertedBox (DualBox, 0.5f, {});
    b.pushOpaqueImage (OrvaResources::matcher_top_png, OrvaResources::matcher_top_pngSize, -1, 16);
    b.pushOpaqueImage (OrvaResources::matcher_bottom_png, OrvaResources::matcher_bottom_pngSize, -1, 16);
    b.pop();
    b.pushSlot ("beatMatcher");
    b.pop();

    b.pushPositionedBox ("0Rr 0 101 98", StackBox, 0.0f, {});
    pushLogoBackground (b);
    b.pushSlot ("systemMonitor");
    b.pop();

    return b.pop();
}

ComponentBox* BoxBuilder::createBeatMatcher (juce::Colour)
{
    // One per call, never deleted here: the framework deletes it at shutdown, after the
    // widgets that draw with it.
    auto* lookAndFeel = new OrvaLookAndFeelDeletedAtShutdown();
    // Images come from the framework's cache, so a further call can share the ones already
    // decoded.
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderBackground,
                           juce::ImageCache::getFromMemory (OrvaResources::slider_matcherzoom_png, OrvaResources::slider_matcherzoom_pngSize));
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderThumbOver,
                           juce::ImageCache::getFromMemory (OrvaResources::slider_matcherzoom_mobile_overoff_png,
                                                            OrvaResources::slider_matcherzoom_mobile_overoff_pngSize));
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderThumb,
                           juce::ImageCache::getFromMemory (OrvaResources::slider_matcherzoom_mobile_off_png,
                                                            OrvaResources::slider_matcherzoom_mobile_off_pngSize));

    BoxBuilder b;
    // Setting it on the root is enough: components inserted later use it too, unless they or a
    // parent in between have their own.
    startTree (b, PositioningBox)->setLookAndFeel (lookAndFeel);
    // Centred with 8 taken off both sizes, this leaves a 4-pixel border all round.
    b.pushPositionedBox ("50%c 50%c 8M 8M", StackBox, 0.0f, {});
    b.pushInvertedBox (DualBox, 0.5f, "mainBox");
    b.pushSlot ("waveFormA");
    b.pushSlot ("waveFormB");
    b.pop();
    b.pop();
    // The zoom slot and its icon come after the waveforms, so they lie over the right end. The
    // slot ends at 4 + 67 = 71 and the icon starts at 74.
    b.pushPositionedSlot ("8Rr 4 20 67", "zoomSelector");
    b.pushPositionedBox ("8Rr 74 20 21", FlatBox, 0.0f, {});
    b.pushImage (OrvaResources::wave_zoom_icon_png, OrvaResources::wave_zoom_icon_pngSize, -1, -1);
    b.pop();
    return b.pop();
}

// The content slot keeps 10 pixels at the sides, 40 at the top and 5 at the bottom. The info slot
// fits between the label, which ends at 75, and the reset slot, which starts 63 pixels from the
// right: it runs from 80 to 82 from the right. At the minimum width of 213 that leaves it 51
// pixels.
ComponentBox* BoxBuilder::createStandardDevice (juce::Colour, const juce::String& label)
{
    BoxBuilder b;
    setLimits (startTree (b, ConstrainingBox), 213, 160, 1024, 2048, false, false);
    b.pushBox (StackBox, 0.0f, {});
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("10 40 20M 45M", "contentSlot");
    b.pop();
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("80 12 162M 20", "infoSlot");
    b.pop();
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("27 9 48 18", "labelSlot");
    b.pushPositionedSlot ("23Rr 8 40 19", "resetSlot");
    b.pop();
    b.pop();
    auto* root = b.pop();
    root->insertComponent (createDeviceLabel (label, false), "labelSlot");
    return root;
}

// The header and footer are in a later layer than the body, so they are drawn in front of it. The
// body gives up 68 pixels of width for the two, which is 32 pixels of body at the minimum width of
// 100.
ComponentBox* BoxBuilder::createHorizontalDevice (juce::Colour colour, const juce::String& label)
{
    BoxBuilder b;
    setLimits (startTree (b, ConstrainingBox), 100, 100, 2048, 2048, false, false);
    b.pushBox (StackBox, 0.0f, {});
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("33 0 68M 0M", "body");
    b.pop();
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("0 0 33 1M", "header");
    b.pushPositionedSlot ("0Rr 0 36 1M", "footer");
    b.pop();
    b.pop();
    auto* root = b.pop();
    // The header first: the label's slot is inside it.
    root->insertComponent (createHorizontalBoxHeader (colour), "header");
    root->insertComponent (createHorizontalBoxFooter (colour), "footer");
    root->insertComponent (createHorizontalBoxBody (colour), "body");
    root->insertComponent (createDeviceLabel (label, true), "labelSlot");
    return root;
}

// Equal minimum and maximum widths pin the content to the 33 pixels of the header slot, so only
// its height follows the device.
ComponentBox* BoxBuilder::createHorizontalBoxHeader (juce::Colour)
{
    BoxBuilder b;
    setLimits (startTree (b, ConstrainingBox), 33, 97, 33, 2048, false, false);
    b.pushBox (StackBox, 0.0f, {});
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("8 30 18 42", "labelSlot");
    b.pop();
    b.pop();
    return b.pop();
}

// The width is pinned to 36 like the footer slot. The custom slot keeps 17 pixels above and 25
// below, so it is 55 high at the minimum height of 97.
ComponentBox* BoxBuilder::createHorizontalBoxFooter (juce::Colour)
{
    BoxBuilder b;
    setLimits (startTree (b, ConstrainingBox), 36, 97, 36, 2048, false, false);
    b.pushBox (StackBox, 0.0f, {});
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("7 17 19 42M", "customSlot");
    b.pop();
    b.pop();
    return b.pop();
}

ComponentBox* BoxBuilder::createHorizontalBoxBody (juce::Colour)
{
    BoxBuilder b;
    startTree (b, StackBox);
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("10 8 20M 16M", "contentSlot");
    b.pop();
    return b.pop();
}

// The panel is a fixed block of 423 by 54, centred in whatever space it gets. The inverted box
// splits its 54 pixels into two rows of 27, where the slots end at 103 + 97 = 200 and 147 + 53 =
// 200, the full width of the row.
ComponentBox* BoxBuilder::createAutoPlaylist()
{
    BoxBuilder b;
    startTree (b, PositioningBox);
    b.pushPositionedBox ("50%c 50%c 423 54", PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("4 50%c 79 21", "autoPlayMode");
    b.pushPositionedInvertedBox ("113 50%c 200 54", FlatBox, 0.0f, {});
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("0 50%c 91 21", "repeat");
    b.pushPositionedSlot ("103 50%c 97 21", "shuffle");
    b.pop();
    b.pushBox (PositioningBox, 0.0f, {});
    b.pushPositionedSlot ("0 50%c 53 23", "previous");
    b.pushPositionedSlot ("50%c 50%c 53 23", "playPause");
    b.pushPositionedSlot ("147 50%c 53 23", "next");
    b.pop();
    b.pop();
    b.pushPositionedSlot ("343 0 80 21", "fadeLabel");
    b.pushPositionedSlot ("343 21 80 23", "fadeSlider");
    b.pop();
    return b.pop();
}

// Three bands are placed by share of the height: 5% to 40%, 45% to 85% and 90% to 100%. In the
// first, the titles give up the 100 pixels that the artwork takes at the right.
ComponentBox* BoxBuilder::createInfoSummary()
{
    BoxBuilder b;
    startTree (b, PositioningBox);

    b.pushPositionedBox ("10 5% 20M 35%", PositioningBox, 0.0f, {});
    b.pushPositionedBox ("0 0 100M 0M", FlatBox, 0.0f, "titles");
    b.pushInvertedBox (FlatBox, 0.0f, "titles");
    for (auto* name : { "title", "artist", "album" })
        b.pushSlot (name);
    b.pop();
    b.pop();
    b.pushPositionedSlot ("100R 0 100 0M", "artwork");
    b.pop();

    b.pushPositionedBox ("0 45% 0M 40%", DualBox, 0.5f, "mainBox");
    const struct { const char* infos; const char* keys; const char* values; const char* names[5]; } tables[] = {
        { "infos1", "keys1", "values1", { "type", "size", "created", "modified", "lastPlay" } },
        { "infos2", "keys2", "values2", { "sRate", "channels", "bitrate", "id3", "counter" } },
    };
    // Each name yields two slots, such as "typeK" and "typeV". Both columns are filled from the
    // same list, which keeps a key in the same row as its value.
    for (const auto& table : tables)
    {
        b.pushBox (PositioningBox, 0.0f, {});
        b.pushPositionedBox ("15 0 30M 0M", DualBox, 0.7f, table.infos);
        b.pushInvertedBox (FlatBox, 0.0f, table.keys);
        for (auto* name : table.names)
            b.pushSlot (juce::String (name) + "K");
        b.pop();
        b.pushInvertedBox (FlatBox, 0.0f, table.values);
        for (auto* name : table.names)
            b.pushSlot (juce::String (name) + "V");
        b.pop();
        b.pop();
        b.pop();
    }
    b.pop();

    // With exactly two children the ratio applies: of 400 pixels the first slot gets 100 and the
    // second 300.
    b.pushPositionedBox ("10 90% 20M 10%", DualBox, 0.25f, "footerBox");
    b.pushSlot ("locationK");
    b.pushSlot ("locationV");
    b.pop();
    return b.pop();
}
} // namespace orva
